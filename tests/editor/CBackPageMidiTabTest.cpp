/*
 * Checks the MIDI tab of the back page, from where its controls lie to what they send. The fixture
 * opens the tab, clicks a control to make the fake menu host record the popup menu, and reads the
 * menu's texts from that record. Choosing an item must then change both the control's value and
 * the simulated pedal's parameter. The tests therefore count in two ways: menu items start at 1,
 * while values start at 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/CLFOWaveform.h"
#include "tests/editor/PageTabFixture.h"

namespace {

class MidiTabTest : public PageTabFixture {
protected:
    void SetUp() override
    {
        // The base fixture must be set up first, since switching tabs needs the open editor.
        PageTabFixture::SetUp();
        ShowTab(2);
    }

    // The menus a click on the control opens, as the menu host was given them.
    platform::PopupMenuTree OpenedMenu(std::int32_t id)
    {
        // Ends a menu that an earlier call left open, as this function only looks at menus and
        // never chooses from them.
        menus.Cancel();
        ClickInside(Control(id)->GetRect());
        // When no menu has opened the tree is empty, so a caller's menus.at(0) throws and the test
        // fails there.
        return menus.Calls().empty() ? platform::PopupMenuTree{} : menus.Calls().back().tree;
    }

    static std::vector<std::string> Texts(const platform::PopupMenu* menu)
    {
        std::vector<std::string> texts;
        // A null menu counts as one without items. The conditional yields a temporary copy, which
        // the loop keeps alive until it ends.
        for (const platform::PopupMenuItem& item : menu != nullptr ? menu->items : std::vector<platform::PopupMenuItem>{}) {
            texts.push_back(item.text);
        }
        return texts;
    }
};

TEST_F(MidiTabTest, ControlsAndTheirLabelsLieWhereTheTabPlacesThem)
{
    // In tab-panel coordinates.
    struct Case {
        std::int32_t id;
        CCRect rect;
        const char* label;  // ends 10 px left of the control, 2 px lower
    };
    const Case cases[] = {
        {94, {152, 43, 197, 59}, "midi channel in"},
        {98, {152, 69, 251, 85}, "footswitch controller"},
        {108, ImageAt(152, 95, artwork::kSwitch), "midi clock freerun"},
        {99, {152, 173, 251, 189}, "gate enable"},
        {100, {152, 199, 251, 215}, "compress enable"},
        {101, {152, 225, 251, 241}, "LFO enable"},
        {102, {152, 251, 251, 267}, "volume enable"},
        {103, {152, 277, 251, 293}, "limiter enable"},
        {104, {152, 303, 251, 319}, "chromatic tuner"},
        {95, {452, 43, 497, 59}, "midi channel out"},
        {96, ImageAt(452, 69, artwork::kSwitch), "send program changes"},
        {105, ImageAt(452, 95, artwork::kSwitch), "5-pin midi thru"},
        {106, ImageAt(452, 121, artwork::kSwitch), "send LFO midi clock"},
        {97, {452, 199, 551, 215}, "expression controller"},
        {107, ImageAt(452, 225, artwork::kSwitch), "send only 7-bit controller"},
        {113, {452, 251, 502, 267}, "curve"},
        {116, {452, 329, 551, 345}, "footswitch A controller"},
        {117, {452, 355, 551, 371}, "footswitch B controller"},
    };
    for (const Case& c : cases) {
        CControl* control = Control(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->GetRect(), InTab(c.rect)) << c.id;
        CCStaticTextCtrl* label = TextShowing(std::string(c.label) + " :");
        // Labels are looked up by their text with " :" added. For control 94, at {152,43} in the
        // tab, the label must end at x = 142 and start at y = 45.
        ASSERT_NE(label, nullptr) << c.label;
        EXPECT_EQ(label->GetRect().right, kTabOrigin.x + c.rect.left - 10) << c.label;
        EXPECT_EQ(label->GetRect().top, kTabOrigin.y + c.rect.top + 2) << c.label;
    }

    ASSERT_NE(Page().m_expressionCurveDisplay, nullptr);
    // The curve drawing sits just right of the curve menu, which ends at x = 502.
    EXPECT_EQ(Page().m_expressionCurveDisplay->GetRect(), InTab({506, 226, 576, 266}));
    EXPECT_EQ(Page().m_expressionCurveDisplay->m_mode, CLFOWaveform::kModeCurve);

    struct Heading {
        const char* text;
        CCPoint at;
    };
    const Heading headings[] = {{"midi in", {16, 17}},
                                {"midi out", {336, 17}},
                                {"effect enable controllers", {16, 147}},
                                {"expression pedal", {336, 173}},
                                {"external footswitches", {336, 303}}};
    for (const Heading& h : headings) {
        CCStaticTextCtrl* heading = TextShowing(h.text);
        ASSERT_NE(heading, nullptr) << h.text;
        EXPECT_EQ(heading->GetRect().left, kTabOrigin.x + h.at.x) << h.text;
        EXPECT_EQ(heading->GetRect().top, kTabOrigin.y + h.at.y) << h.text;
    }
}

TEST_F(MidiTabTest, TheChannelMenusOfferOmniOrOffAndTheSixteenChannels)
{
    std::vector<std::string> channels;
    for (int n = 1; n <= 16; ++n) {
        channels.push_back(std::to_string(n));
    }
    for (const auto& [id, first] : {std::pair{94, "Omni"}, std::pair{95, "Off"}}) {
        // The full list has 17 entries, the special one at value 0 and channel n at value n. A
        // maximum of 16 keeps them all, and a lower one cuts the list from the end.
        std::vector<std::string> expected{first};
        expected.insert(expected.end(), channels.begin(), channels.end());
        // The pedal's range decides how many the menu offers.
        expected.resize(static_cast<std::size_t>(Control(id)->GetMax() + 1));
        // The address of the temporary tree's menu is good here because the tree lives until the
        // whole expression has been evaluated.
        EXPECT_EQ(Texts(&OpenedMenu(id).menus.at(0)), expected) << id;
    }
}

// Each case goes through the two menu levels, picks one controller and checks the value on both
// sides. The cases cover the four groups, and menus with and without a leading "Off".
TEST_F(MidiTabTest, ControllerMenusListEveryControllerAndTheChosenOneReachesThePedal)
{
    const std::vector<std::string> groups = {"14-bit controllers (Coarse)", "14-bit controllers (Fine)",
                                             "7-bit controllers (64 - 95)", "7-bit controllers (96 - 127)"};
    struct Case {
        std::int32_t id;
        sim::ParameterSlot slot;
        bool offFirst;
        std::size_t group;     // of `groups`
        std::int32_t item;     // in its sub-menu
        const char* text;      // of that item
        // A menu with "Off" shifts the controllers up by one. Item 8 of group 1 is controller 32 +
        // 7 = 39, so its value is 40; item 32 of group 3 is 127, giving 128 with "Off" and 127
        // without it.
        std::int32_t value;    // the menu's value and the pedal's
    };
    const Case cases[] = {
        {98, {7, 13, 0, 0}, true, 1, 8, "39:Volume", 40},
        {98, {7, 13, 0, 0}, true, 0, 1, "0:Bank Sel", 1},
        {98, {7, 13, 0, 0}, true, 3, 32, "127:Poly Mode", 128},
        {99, {7, 14, 0, 0}, true, 0, 8, "7:Volume", 8},
        {104, {7, 22, 0, 0}, true, 2, 1, "64:Sustain Pedal", 65},
        {97, {7, 12, 0, 0}, false, 3, 32, "127:Poly Mode", 127},
        {116, {7, 31, 0, 0}, false, 0, 4, "3:(undefined)", 3},
        {117, {7, 32, 0, 0}, false, 1, 4, "35:(undefined)", 35},
    };
    for (const Case& c : cases) {
        const platform::PopupMenuTree tree = OpenedMenu(c.id);
        std::vector<std::string> top = groups;
        if (c.offFirst) {
            top.insert(top.begin(), "Off");
        }
        ASSERT_EQ(Texts(&tree.menus.at(0)), top) << c.id;
        // A leading "Off" pushes each group down one place in the top menu.
        const platform::PopupMenuItem& parent = tree.menus[0].items[c.group + (c.offFirst ? 1 : 0)];
        const platform::PopupMenu* sub = tree.Find(parent.submenu);
        ASSERT_NE(sub, nullptr);
        // Four groups of 32 make up the 128 controllers, 0 to 127.
        ASSERT_EQ(sub->items.size(), 32u);
        EXPECT_EQ(sub->items[static_cast<std::size_t>(c.item - 1)].text, c.text) << c.id;

        ChooseFromMenu(c.id, sub->id, c.item);
        EXPECT_EQ(Control(c.id)->GetValue(), c.value) << c.text;
        EXPECT_EQ(pedal->Parameter(c.slot).value, c.value) << c.text;
    }
    // "Off" is the value 0.
    ChooseFromMenu(98, 1, 1);
    // The third case left 128 in this parameter, so the 0 found here must come from choosing
    // "Off".
    EXPECT_EQ(pedal->Parameter({7, 13, 0, 0}).value, 0);
}

TEST_F(MidiTabTest, TheExpressionCurveMenuShapesTheCurveDisplayAndThePedalsCurve)
{
    const std::vector<std::string> texts = Texts(&OpenedMenu(113).menus.at(0));
    // That is 9 "Lo", "Linear", 9 "Hi", 9 "Lo-Hi" and 9 "Hi-Lo". "Lo" counts down from 9 towards
    // "Linear", while the others count up.
    ASSERT_EQ(texts.size(), 37u);
    EXPECT_EQ(texts[0], "Lo 9");
    EXPECT_EQ(texts[8], "Lo 1");
    EXPECT_EQ(texts[9], "Linear");
    EXPECT_EQ(texts[18], "Hi 9");
    EXPECT_EQ(texts[19], "Lo-Hi 1");
    EXPECT_EQ(texts[27], "Lo-Hi 9");
    EXPECT_EQ(texts[28], "Hi-Lo 1");
    EXPECT_EQ(texts[36], "Hi-Lo 9");

    struct Case {
        std::int32_t item;
        std::int16_t shape;  // of the display and on the pedal: the menu's value less 9
    };
    // Item n has the value n - 1 and the shape n - 10: item 1 is "Lo 9" with shape -9, item 10 is
    // "Linear" with 0, item 20 is "Lo-Hi 1" with 10 and item 37 is "Hi-Lo 9" with 27.
    for (const Case c : {Case{10, 0}, Case{1, -9}, Case{37, 27}, Case{20, 10}}) {
        ChooseFromMenu(113, 1, c.item);
        EXPECT_EQ(Control(113)->GetValue(), c.item - 1);
        EXPECT_EQ(Page().m_expressionCurveDisplay->m_curveShape, c.shape) << c.item;
        EXPECT_EQ(pedal->Parameter({7, 28, 0, 0}).value, c.shape) << c.item;
    }
}

}  // namespace
