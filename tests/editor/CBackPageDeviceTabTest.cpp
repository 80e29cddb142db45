/*
 * Checks the editor's device tab against a simulated pedal: where its controls lie, what its lists
 * offer, and how values travel both ways. The pedal gets its versions and id before the page
 * opens, and each test starts with the tab shown. A choice on the page is looked up in the pedal's
 * parameters at once, while a change made on the pedal needs a tick before the page is checked,
 * and plugging or unplugging is given thirty. Visibility and enabling are checked after both kinds
 * of change, since either can undo them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/CPrefs.h"
#include "pedal/KalmorProcess.h"
#include "tests/editor/PageTabFixture.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/KnobDrag.h"

namespace {

constexpr std::int32_t kBypassMode = 88;
constexpr std::int32_t kSwitchMode = 89;
constexpr std::int32_t kDeadZone = 90;
constexpr std::int32_t kPresetBypass = 110;
// The slots used in this file all begin with 7; the second number tells the settings apart.
constexpr sim::ParameterSlot kBypassSlot{7, 3, 0, 0};
constexpr sim::ParameterSlot kSwitchModeSlot{7, 4, 0, 0};

class DeviceTabTest : public PageTabFixture {
protected:
    // The base class goes first, and the pedal is then still null in the tests that run without
    // one.
    void BeforeOpen() override
    {
        PageTabFixture::BeforeOpen();
        if (pedal != nullptr) {
            // Shown as two versions of three numbers, the last of each padded to two digits: 2, 0,
            // 5 becomes "2.0.05" and 1, 12, 3 becomes "1.12.03".
            pedal->SetVersion({2, 0, 5, 1, 12, 3});
            pedal->SetDeviceId({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x00, 0x11, 0x22, 0x33});
        }
    }

    void SetUp() override
    {
        PageTabFixture::SetUp();
        // The tests click controls and ask what the user sees, so the tab has to be in front.
        ShowTab(3);
    }

    // As the user picks it from the list: item n + 1 is the value n.
    void Choose(std::int32_t id, std::int32_t value) { ChooseFromMenu(id, 1, value + 1); }

    bool Enabled(std::int32_t id) { return Control(id)->m_enabled != 0; }
};

TEST_F(DeviceTabTest, ControlsLieWhereTheTabPlacesThem)
{
    using artwork::ImageId;
    // In tab-panel coordinates.
    struct Case {
        std::int32_t id;
        CCRect rect;
    };
    const Case cases[] = {
        {9, {172, 33, 272, 48}},
        {kCmdResetSettings, ImageAt(172, 58, artwork::kCommandButton)},
        {kCmdUpdateFirmware, ImageAt(172, 84, artwork::kCommandButton)},
        {kPrefPotControl, {169, 108, 197, 130}},
        {114, {172, 204, 272, 220}},
        {115, {172, 230, 272, 246}},
        {86, {489, 33, 579, 49}},
        {kSwitchMode, {489, 59, 579, 75}},
        {kPresetBypass, {309, 85, 429, 101}},
        {kBypassMode, {489, 85, 579, 101}},
        {91, {489, 111, 529, 127}},
        {93, ImageAt(489, 137, artwork::kSwitch)},
        {109, ImageAt(489, 163, artwork::kValueBox)},
        {87, {355, 227, 387, 261}},
        {kDeadZone, {496, 227, 528, 261}},
        {85, {355, 309, 387, 343}},
        {92, {496, 309, 528, 343}},
    };
    for (const Case& c : cases) {
        CControl* control = Control(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        // The table is relative to the tab panel; InTab moves a rectangle to where the control
        // reports itself.
        EXPECT_EQ(control->GetRect(), InTab(c.rect)) << c.id;
    }
    // Each knob's value box lies centred under it.
    for (std::int32_t knob : {87, kDeadZone, 85, 92}) {
        const CCRect& r = Control(knob)->GetRect();
        ASSERT_NE(Control(knob)->m_textCtrl, nullptr) << knob;
        const artwork::ImageSpec* box = artwork::Find(artwork::kValueBox);
        // Half the difference to the knob's width of 32, less one pixel. A box 40 wide would start
        // at r.left - 4 - 1, that is 5 to the left of the knob.
        const std::int32_t left = r.left + (32 - box->frameWidth) / 2 - 1;
        // The knobs are 34 high, so a box starting at top + 30 overlaps the knob's last 4 rows.
        EXPECT_EQ(Control(knob)->m_textCtrl->GetRect(),
                  (CCRect{left, r.top + 30, left + box->frameWidth, r.top + 30 + box->frameHeight}))
            << knob;
    }

    struct Text {
        const CCPageObject* object;
        CCRect rect;
    };
    const Text texts[] = {
        {Page().m_firmwareVersionText, {172, 422, 271, 438}},
        {Page().m_secondVersionText, {172, 448, 271, 464}},
        {Page().m_editorVersionText, {172, 474, 271, 490}},
        {Page().m_pedalIdText, {100, 504, 320, 520}},
        {TextShowing("tuner A reference (Hz) :"), {353, 158, 489, 183}},
    };
    for (const Text& t : texts) {
        // Covers the text found by its wording too: a changed label fails here instead of crashing
        // on the next line.
        ASSERT_NE(t.object, nullptr);
        EXPECT_EQ(t.object->GetRect(), InTab(t.rect));
    }
    for (const auto& [text, control] : {std::pair{"footswitch A (up) :", 114}, std::pair{"footswitch B (down) :", 115}}) {
        CCStaticTextCtrl* label = TextShowing(text);
        ASSERT_NE(label, nullptr) << text;
        // A label ends 10 pixels before its list: the lists start at 172 in the tab, so the labels
        // end at 162.
        EXPECT_EQ(label->GetRect().right, Control(control)->GetRect().left - 10) << text;
    }
    CCStaticTextCtrl* heading = TextShowing("external footswitches", Control(9)->GetParent());
    ASSERT_NE(heading, nullptr);
    // Just the corner is fixed; the heading's width and height are left open.
    EXPECT_EQ(heading->GetRect().left, kTabOrigin.x + 20);
    EXPECT_EQ(heading->GetRect().top, kTabOrigin.y + 178);
}

TEST_F(DeviceTabTest, TheListsOfferTheirSettings)
{
    struct Case {
        std::int32_t id;
        std::vector<std::string> items;
    };
    // Both footswitches must offer the same six actions in the same order.
    const std::vector<std::string> footswitch = {"Preset Up", "Preset Down",    "Tuner",
                                                 "Tap Tempo", "MIDI momentary", "MIDI latched"};
    const Case cases[] = {
        {114, footswitch},
        {115, footswitch},
        {86, {"Guitar", "4-string Bass", "5-string Bass"}},
        {kSwitchMode, {"Disabled", "On only", "On/off (heel)", "On/off (toe)"}},
        {kBypassMode, {"True Bypass", "Buffered", "Preset Bypass"}},
        {91, {"OFF", "0.5s", "1.0s", "1.5s", "2.0s", "2.5s", "3.0s", "3.5s", "4.0s"}},
    };
    for (const Case& c : cases) {
        menus.Cancel();
        ClickInside(Control(c.id)->GetRect());
        ASSERT_FALSE(menus.Calls().empty());
        std::vector<std::string> texts;
        // The last recorded call is the one this click made; earlier cases have left theirs before
        // it.
        for (const platform::PopupMenuItem& item : menus.Calls().back().tree.menus.at(0).items) {
            texts.push_back(item.text);
        }
        EXPECT_EQ(texts, c.items) << c.id;
    }
}

TEST_F(DeviceTabTest, ThePedalNameTakesFifteenCharactersToThePedal)
{
    Type(9, "Blue Telecaster Rig");
    // Of the 19 characters typed the first 15 stay, so " Rig" is lost. The field must show the
    // same cut as the pedal receives, or the two would disagree.
    EXPECT_EQ(static_cast<CCTextCtrl*>(Control(9))->Text(), std::string("Blue Telecaster"));
    EXPECT_EQ(pedal->Name(), "Blue Telecaster");
}

TEST_F(DeviceTabTest, ThePresetBypassMenuShowsOnlyWithThePresetBypassMode)
{
    // Looks the control up afresh and asks whether the user sees it, not merely whether it exists.
    auto seen = [this] { return SeenByUser(Control(kPresetBypass)); };
    // The pedal was read with its bypass mode "True Bypass".
    ASSERT_EQ(Control(kBypassMode)->GetValue(), 0);
    EXPECT_FALSE(seen());

    // Chosen on the page: 0 "True Bypass", 1 "Buffered", 2 "Preset Bypass".
    for (const auto& [mode, shown] : {std::pair{2, true}, std::pair{1, false}, std::pair{2, true}, std::pair{0, false}}) {
        // Mode 2 comes twice so that the menu is hidden once by "Buffered" and once by "True
        // Bypass", each time from being shown.
        Choose(kBypassMode, mode);
        EXPECT_EQ(pedal->Parameter(kBypassSlot).value, mode);
        EXPECT_EQ(seen(), shown) << "bypass mode " << mode;
    }

    // Changed on the pedal, and read again in full after a reconnection.
    pedal->TurnKnob(kBypassSlot, 2);
    // One tick is enough for a change on the pedal to reach the page.
    Ticks(1);
    EXPECT_TRUE(seen());
    bus->Replug(*pedal);
    // Time for the editor to notice the reconnection and read the pedal anew; the mode set above
    // must survive it.
    Ticks(30);
    EXPECT_TRUE(seen());
    pedal->TurnKnob(kBypassSlot, 1);
    Ticks(1);
    EXPECT_FALSE(seen());
    bus->Replug(*pedal);
    Ticks(30);
    EXPECT_FALSE(seen()) << "the full read shows every control it reads, this one only with the mode";

    // It lists nothing and takes no choice, but holds the pedal's value.
    auto* menu = dynamic_cast<CCMenuSelectorEx*>(Control(kPresetBypass));
    // The cast gives null for any other kind of control, so this also pins the menu's type.
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->m_items.empty());
    EXPECT_EQ(Page().m_presetBypassMenu, menu);
    // The value is kept up to date although the menu is hidden at this point, the mode being 1.
    EXPECT_EQ(menu->GetValue(), pedal->Parameter({7, 20, 0, 0}).value);
}

TEST_F(DeviceTabTest, TheDeadZoneKnobWorksOnlyWithAnOnOffSwitchModeAndAnUnlockedPedal)
{
    // 0 "Disabled", 1 "On only", 2 "On/off (heel)", 3 "On/off (toe)".
    for (const auto& [mode, enabled] :
         {std::pair{0, false}, std::pair{2, true}, std::pair{1, false}, std::pair{3, true}, std::pair{2, true}}) {
        // The order 0, 2, 1, 3, 2 switches the knob on and off in turn and ends with a step
        // between two modes that both enable it.
        Choose(kSwitchMode, mode);
        ASSERT_EQ(pedal->Parameter(kSwitchModeSlot).value, mode);
        EXPECT_EQ(Enabled(kDeadZone), enabled) << "switch mode " << mode;

        // A lock overrides the switch mode, and disables the list that sets the mode as well.
        pedal->SetLocked(true);
        Ticks(1);
        EXPECT_FALSE(Enabled(kDeadZone)) << "locked, switch mode " << mode;
        EXPECT_FALSE(Enabled(kSwitchMode));
        pedal->SetLocked(false);
        Ticks(1);
        // Unlocking must go back to the rule and not simply enable everything: in mode 0 the knob
        // stays disabled while the switch mode list comes back.
        EXPECT_EQ(Enabled(kDeadZone), enabled) << "unlocked, switch mode " << mode;
        EXPECT_TRUE(Enabled(kSwitchMode));

        // A change of the dead zone on the pedal keeps the rule.
        pedal->TurnKnob({7, 5, 0, 0}, 10 + mode);
        Ticks(1);
        EXPECT_EQ(Control(kDeadZone)->GetValue(), 10 + mode);
        EXPECT_EQ(Enabled(kDeadZone), enabled) << "after a pedal-side change, switch mode " << mode;
    }
    // The switch mode changed on the pedal.
    pedal->TurnKnob(kSwitchModeSlot, 0);
    // The mode was 2 when the loop ended, so the knob has to go from enabled to disabled without a
    // choice on the page.
    Ticks(1);
    EXPECT_FALSE(Enabled(kDeadZone));
}

TEST_F(DeviceTabTest, TheKnobsFollowThePedalWithinOneTick)
{
    struct Case {
        std::int32_t id;
        sim::ParameterSlot slot;
    };
    // The dead zone knob is left out here; its following of the pedal is checked with its enabling
    // rule above.
    const Case cases[] = {{85, {7, 0, 0, 0}}, {87, {7, 2, 0, 0}}, {92, {7, 7, 0, 0}}};
    for (const Case& c : cases) {
        pedal->TurnKnob(c.slot, 33);
        Ticks(1);
        EXPECT_EQ(Control(c.id)->GetValue(), 33) << c.id;
        char shown[16];
        Control(c.id)->m_textCtrl->GetText(shown, sizeof shown);
        // Asks just that the value box shows something; the wording for 33 is not fixed here.
        EXPECT_STRNE(shown, "") << c.id;
    }
}

TEST_F(DeviceTabTest, TheVersionTextsShowTheConnectedPedalAndAreEmptiedWhenItGoes)
{
    struct Case {
        CCStaticTextCtrl* text;
        const char* connected;
    };
    // The id is the twelve bytes from BeforeOpen as 24 hex digits. The editor's version is not
    // among the pedal's numbers, yet it is emptied along with them.
    const Case cases[] = {{Page().m_firmwareVersionText, "2.0.05"},
                          {Page().m_secondVersionText, "1.12.03"},
                          {Page().m_editorVersionText, "1.3.01"},
                          {Page().m_pedalIdText, "0123456789ABCDEF00112233"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.text->Text(), c.connected);
    }
    bus->Unplug(*pedal);
    Ticks(30);
    // Stops here if the editor still counts as connected, so that a text left standing is not
    // blamed on the texts' own code.
    ASSERT_FALSE(editor->m_process->m_connected);
    for (const Case& c : cases) {
        EXPECT_EQ(c.text->Text(), "") << c.connected;
    }
    bus->Plug(*pedal);
    Ticks(30);
    for (const Case& c : cases) {
        // The same pedal returns, so the texts must be the same as before, not stay empty.
        EXPECT_EQ(c.text->Text(), c.connected);
    }
}

TEST_F(DeviceTabTest, TheKnobControlButtonShowsAndSwitchesTheKnobDragPreference)
{
    // The stored default: linear drags.
    EXPECT_EQ(Control(kPrefPotControl)->GetValue(), 1);
    EXPECT_EQ(g_potDragMode, kPotModeLinear);
    // A click flips the setting, so the order depends on the start value 1: the first gives 0 and
    // the second 1. That also leaves the global drag mode as it was found.
    for (const auto& [value, mode] : {std::pair{0, kPotModeCircular}, std::pair{1, kPotModeLinear}}) {
        ClickInside(Control(kPrefPotControl)->GetRect());
        EXPECT_EQ(Control(kPrefPotControl)->GetValue(), value);
        // The stored text includes a terminating zero byte: "0" is held as two bytes, and a
        // comparison without the second would fail.
        EXPECT_EQ(StoredText("Pot Control"), std::to_string(value) + '\0');
        EXPECT_EQ(g_potDragMode, mode);
    }
}

// Before any pedal is read.
class DeviceTabWithoutPedalTest : public DeviceTabTest {
protected:
    // Set in the constructor because SetUp, which runs after it, already opens the editor.
    DeviceTabWithoutPedalTest() { withPedal = false; }
};

TEST_F(DeviceTabWithoutPedalTest, ShowsNoPresetBypassMenuAndNoVersions)
{
    // Shows that the tab itself is in view, so the preset bypass menu is missing by its own rule
    // and not because the whole tab is hidden.
    EXPECT_TRUE(SeenByUser(Control(kBypassMode)));
    EXPECT_FALSE(SeenByUser(Control(kPresetBypass)));
    EXPECT_EQ(Page().m_firmwareVersionText->Text(), "");
    EXPECT_EQ(Page().m_pedalIdText->Text(), "");
}

}  // namespace
