/*
 * Checks the setlist tab of the back page: where its slot rows lie, which fields show for the
 * active setlist, and how choices and typed text reach the simulated pedal. The active setlist
 * menu governs the rest, so tests that use the slots or the name first choose a real setlist
 * through it. Derived fixtures set up the pedal differently in their constructors, either with
 * none or with the largest one the page can show. The last test locks the pedal, runs the fades on
 * a fake clock and compares the pixels under the lock overlay with a full redraw.
 */
#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "tests/editor/PageTabFixture.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCTextCtrl.h"

namespace {

constexpr std::int32_t kActiveSetlist = 111;
constexpr std::int32_t kSetlistName = 220;
// Slot s, counted from 0, adds s to each of the three first ids. With 20 slots the ranges adjoin
// without a gap: 221 to 240 for presets, 241 to 260 for programs and 261 to 280 for buttons.
constexpr std::int32_t kFirstEntryPreset = 221;
constexpr std::int32_t kFirstEntryProgram = 241;
constexpr std::int32_t kFirstEntryButton = 261;
// The active setlist menu's values: off, the demo mode (the pedal's first setlist), then setlists.
constexpr std::int32_t kSetlistOff = 0;
constexpr std::int32_t kDemoMode = 1;
constexpr std::int32_t kSecondSetlist = 2;  // the pedal's setlist 1, editable
// The index is the menu's value, so 2 is "Setlist A" and 13 is "Setlist L". The pedal's own index
// is one less, as "Off" has no setlist there.
const std::vector<std::string> kActiveSetlistItems = {"Off",       "Demo Mode", "Setlist A", "Setlist B", "Setlist C",
                                                      "Setlist D", "Setlist E", "Setlist F", "Setlist G", "Setlist H",
                                                      "Setlist I", "Setlist J", "Setlist K", "Setlist L"};

class SetlistTabTest : public PageTabFixture {
protected:
    void SetUp() override
    {
        // The editor has to be open before the tab can be shown, so the base fixture goes first.
        PageTabFixture::SetUp();
        ShowTab(1);
    }

    // As the user picks it from the menu: item n + 1 is the value n.
    void ChooseSetlist(std::int32_t value) { ChooseFromMenu(kActiveSetlist, 1, value + 1); }

    // The texts of the menu that a click on the control opens.
    std::vector<std::string> MenuTexts(std::int32_t id)
    {
        menus.Cancel();
        ClickInside(Control(id)->GetRect());
        std::vector<std::string> texts;
        // If no menu was opened the list stays empty, which no expected list here matches.
        if (!menus.Calls().empty()) {
            for (const platform::PopupMenuItem& item : menus.Calls().back().tree.menus.at(0).items) {
                texts.push_back(item.text);
            }
        }
        return texts;
    }
};

TEST_F(SetlistTabTest, ControlsLieWhereTheTabPlacesThem)
{
    struct Case {
        std::int32_t id;
        CCRect rect;
    };
    // Rows are 32 px apart and there are ten to a column, with the right column 276 px further on.
    // Slot 8 is thus at y = 162 + 7 * 32 = 386, and slot 20 at x = 67 + 276 = 343 and y = 162 + 9
    // * 32 = 450 for its program.
    const Case cases[] = {
        {kActiveSetlist, InTab({120, 49, 210, 65})},
        {kSetlistName, InTab({311, 49, 571, 65})},
        {112, InTab(ImageAt(120, 79, artwork::kSwitch))},
        // Slot 1, top of the left column: program, preset, button.
        {kFirstEntryProgram, InTab({67, 162, 97, 178})},
        {kFirstEntryPreset, InTab({107, 162, 283, 178})},
        {kFirstEntryButton, InTab({3, 162, 63, 176})},
        // Slot 8, the first row under the lock overlay.
        {kFirstEntryProgram + 7, InTab({67, 386, 97, 402})},
        // Slot 20, bottom of the right column.
        {kFirstEntryProgram + 19, InTab({343, 450, 373, 466})},
        {kFirstEntryPreset + 19, InTab({383, 450, 559, 466})},
        {kFirstEntryButton + 19, InTab({279, 450, 339, 464})},
    };
    for (const Case& c : cases) {
        CControl* control = Control(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->GetRect(), c.rect) << c.id;
    }

    struct Text {
        const char* text;
        CCRect rect;
    };
    const Text texts[] = {
        {"setlist", InTab({16, 16, 216, 36})},
        {"MIDI program change | preset", InTab({16, 110, 316, 130})},
        {"active setlist :", InTab({11, 49, 111, 63})},
        {"description :", InTab({202, 49, 302, 63})},
        {"display slot \"Lnn\" :", InTab({11, 79, 111, 93})},
    };
    for (const Text& t : texts) {
        CCStaticTextCtrl* label = TextShowing(t.text);
        ASSERT_NE(label, nullptr) << t.text;
        EXPECT_EQ(label->GetRect(), t.rect) << t.text;
    }

    // The model reads the rows' preset menus and fills them; each slot button is named by its slot.
    for (std::int32_t s = 0; s < 20; ++s) {
        EXPECT_EQ(Page().m_setlistPresetMenus[static_cast<std::size_t>(s)], Control(kFirstEntryPreset + s)) << s;
        // Long enough for the longest name, "slot 20", and its terminating zero.
        char label[16];
        Control(kFirstEntryButton + s)->GetText(label, sizeof label);
        EXPECT_EQ(std::string(label), "slot " + std::to_string(s + 1));
    }
    // The setlist panel must be the direct parent of the slot controls.
    EXPECT_EQ(Page().GetSetlistPanel(), Control(kFirstEntryProgram)->GetParent());
}

TEST_F(SetlistTabTest, TheActiveSetlistDecidesWhichFieldsShow)
{
    // The three flags say whether the user sees the object with the menu at "Off", at the demo
    // mode and at one of the editable setlists.
    struct Seen {
        const char* what;
        const CCPageObject* object;
        bool off, demo, setlist;
    };
    const std::vector<Seen> objects = {
        {"active setlist menu", Control(kActiveSetlist), true, true, true},
        {"display slot switch", Control(112), true, true, true},
        {"slot heading", TextShowing("MIDI program change | preset"), false, true, true},
        {"first slot's program", Control(kFirstEntryProgram), false, true, true},
        {"last slot's button", Control(kFirstEntryButton + 11), false, true, true},
        {"setlist name", Control(kSetlistName), false, false, true},
        {"its label", TextShowing("description :"), false, false, true},
    };
    const std::int32_t lastSetlist = Control(kActiveSetlist)->GetMax();
    ASSERT_GE(lastSetlist, 3) << "the pedal has more than one setlist of its own";
    // The walk goes from a setlist to off, to the demo mode and back to a setlist, so fields have
    // to vanish and come back again. Its last stop is the highest value this pedal offers.
    for (std::int32_t value : {kSecondSetlist, kSetlistOff, kDemoMode, lastSetlist}) {
        ChooseSetlist(value);
        ASSERT_EQ(Control(kActiveSetlist)->GetValue(), value);
        for (const Seen& o : objects) {
            const bool expected = value == kSetlistOff ? o.off : value == kDemoMode ? o.demo : o.setlist;
            EXPECT_EQ(SeenByUser(o.object), expected) << o.what << " with the active setlist at " << value;
        }
    }
}

TEST_F(SetlistTabTest, TheActiveSetlistMenuOffersTheSetlistsThePedalHas)
{
    const std::int32_t last = Control(kActiveSetlist)->GetMax();
    const std::vector<std::string> offered = MenuTexts(kActiveSetlist);
    // The menu is the front part of the full list, up to the highest value and including it: a
    // maximum of 13 would give all 14 items.
    EXPECT_EQ(offered, std::vector<std::string>(kActiveSetlistItems.begin(), kActiveSetlistItems.begin() + last + 1));
}

TEST_F(SetlistTabTest, ASlotsProgramMenuOffersOffAndTheProgramsOneTo128AndEachReachesThePedal)
{
    // With the menu at "Off" the slot rows are hidden and could not be clicked.
    ChooseSetlist(kSecondSetlist);
    ASSERT_TRUE(SeenByUser(Control(kFirstEntryProgram)));

    menus.Cancel();
    // The count before the click shows that exactly one menu opens because of it.
    const std::size_t before = menus.Calls().size();
    ClickInside(Control(kFirstEntryProgram)->GetRect());
    ASSERT_EQ(menus.Calls().size(), before + 1);
    // A copy, because the ids in it are still needed below after further menus have been added to
    // the host's calls.
    const platform::PopupMenuTree tree = menus.Calls().back().tree;
    ASSERT_EQ(tree.menus.size(), 9u) << "the menu and its eight sub-menus";
    const std::vector<platform::PopupMenuItem>& top = tree.menus[0].items;
    ASSERT_EQ(top.size(), 9u);
    EXPECT_EQ(top[0].text, "OFF");
    EXPECT_EQ(top[0].submenu, 0);
    // Sub-menu k holds the 16 programs from 16k + 1 on: k = 4 is titled "65 - 80".
    for (std::size_t k = 0; k < 8; ++k) {
        const std::string first = std::to_string(16 * k + 1);
        EXPECT_EQ(top[k + 1].text, first + " - " + std::to_string(16 * k + 16));
        const platform::PopupMenu* sub = tree.Find(top[k + 1].submenu);
        ASSERT_NE(sub, nullptr) << k;
        ASSERT_EQ(sub->items.size(), 16u);
        EXPECT_EQ(sub->items.front().text, first);
        EXPECT_EQ(sub->items.back().text, std::to_string(16 * k + 16));
    }

    // The program chosen is the slot's program in the pedal's setlist, up to the last one.
    struct Case {
        std::int32_t slot;
        std::size_t topItem;  // 0 "OFF", k + 1 the sub-menu of 16k + 1 to 16k + 16
        std::int32_t item;    // in that sub-menu
        std::uint8_t program;
    };
    // The first two cases reach the last program, 128 = 7 * 16 + 16, and the first, 1. The third
    // is item 10 of the sub-menu from 65 on, which is 74. The last one puts slot 0 back from 128
    // to off.
    const Case cases[] = {{0, 8, 16, 128}, {7, 1, 1, 1}, {11, 5, 10, 74}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        // "OFF" is an item of the top menu itself, the first one, so it is chosen by that menu's
        // id and not by a sub-menu's.
        const std::int32_t menuId = c.topItem == 0 ? tree.menus[0].id : top[c.topItem].submenu;
        ChooseFromMenu(kFirstEntryProgram + c.slot, menuId, c.topItem == 0 ? 1 : c.item);
        EXPECT_EQ(Control(kFirstEntryProgram + c.slot)->GetValue(), c.program) << c.slot;
        // The menu's value 2 is the pedal's setlist 1, because the pedal does not count "Off".
        EXPECT_EQ(pedal->Setlists()[1].entries[static_cast<std::size_t>(c.slot)].program, c.program) << c.slot;
    }
    char shown[8];
    Control(kFirstEntryProgram + 11)->GetText(shown, sizeof shown);
    EXPECT_STREQ(shown, "74");
}

TEST_F(SetlistTabTest, TheSetlistNameTakesThirtyTwoCharactersToThePedal)
{
    ChooseSetlist(kSecondSetlist);
    // These are 36 characters, so the last four, " two", must be dropped both in the field and on
    // the pedal.
    const std::string typed = "Friday at the Blue Lantern - set two";
    ASSERT_GT(typed.size(), 32u);
    Type(kSetlistName, typed);
    const std::string kept = typed.substr(0, 32);
    EXPECT_EQ(static_cast<CCTextCtrl*>(Control(kSetlistName))->Text(), kept);
    const std::array<std::uint8_t, 32>& name = pedal->Setlists()[1].name;
    // The name fills all 32 bytes and leaves no room for a terminating zero, so the string is
    // built from the array's bounds.
    EXPECT_EQ(std::string(name.begin(), name.end()), kept);
}

// Before any pedal is read the active setlist is "Off", and the page shows it so.
class SetlistTabWithoutPedalTest : public SetlistTabTest {
protected:
    // Set in the constructor because that runs before SetUp, which opens the editor.
    SetlistTabWithoutPedalTest() { withPedal = false; }
};

TEST_F(SetlistTabWithoutPedalTest, ShowsNoSetlistFieldsBeforeAPedalIsRead)
{
    ASSERT_EQ(Control(kActiveSetlist)->GetValue(), kSetlistOff);
    EXPECT_TRUE(SeenByUser(Control(kActiveSetlist)));
    EXPECT_FALSE(SeenByUser(Control(kSetlistName)));
    EXPECT_FALSE(SeenByUser(TextShowing("description :")));
    EXPECT_FALSE(SeenByUser(TextShowing("MIDI program change | preset")));
    EXPECT_FALSE(SeenByUser(Control(kFirstEntryProgram)));
}

// A pedal with as many setlists and slots as the page can show.
class SetlistTabOfAFullPedalTest : public SetlistTabTest {
protected:
    // The 13 setlists include the one used for the demo mode, so with "Off" the menu has 14 items.
    // Like withPedal, this has to be set before SetUp runs.
    SetlistTabOfAFullPedalTest() { pedalConfig.setlistCount = 13, pedalConfig.setlistSize = 20; }
};

TEST_F(SetlistTabOfAFullPedalTest, OffersEverySetlistAndShowsEverySlot)
{
    EXPECT_EQ(MenuTexts(kActiveSetlist), kActiveSetlistItems);
    // The highest value, "Setlist L". A real setlist is needed for the slot rows to be seen.
    ChooseSetlist(13);
    ASSERT_EQ(Control(kActiveSetlist)->GetValue(), 13);
    for (std::int32_t s = 0; s < 20; ++s) {
        for (std::int32_t id : {kFirstEntryProgram + s, kFirstEntryPreset + s, kFirstEntryButton + s}) {
            EXPECT_TRUE(SeenByUser(Control(id))) << id;
        }
    }
}

// The lock overlay lies over the lower slot rows; while the lock fades them out, none of them
// may paint over it.
TEST_F(SetlistTabOfAFullPedalTest, RowsUnderTheLockOverlayNeverPaintOverIt)
{
    editor->m_windowLive = 1;  // as the main window has it once shown: invalidations and fades run
    ChooseSetlist(kSecondSetlist);
    const CCRect overlay = Page().m_lockOverlay->GetRect();
    // With an empty overlay the pixel comparison at the end would have nothing to compare.
    ASSERT_FALSE(overlay.IsEmpty());
    // Rows 8 to 10 of both columns; the left column's buttons lie left of it.
    for (std::int32_t s : {7, 8, 9, 17, 18, 19}) {
        for (std::int32_t id : {kFirstEntryProgram + s, kFirstEntryPreset + s, kFirstEntryButton + s}) {
            ASSERT_TRUE(SeenByUser(Control(id)));
            // Programs and presets have ids below the first button's and reach under the overlay
            // in both columns. Buttons do so only in the right column, where s is 10 or more.
            ASSERT_EQ(Control(id)->GetRect().Intersects(overlay), id < kFirstEntryButton || s >= 10) << id;
        }
    }

    pedal->SetLocked(true);
    // Lets the editor take notice of the lock, which shows the overlay and disables the slot rows.
    Ticks(1);
    ASSERT_TRUE(SeenByUser(Page().m_lockOverlay));
    ASSERT_FALSE(Control(kFirstEntryProgram + 8)->m_enabled);
    // Every fade runs to its end on the worker, which repaints the rows as they fade.
    for (int step = 0; step < 60; ++step) {
        timers.RunFor(5);
        // Waits until the worker is blocked on the clock again, so its painting for this step is
        // done before time moves on. It also means that no paint is under way when the pixels are
        // read below.
        ASSERT_TRUE(clock->WaitForBlockedWaiters(1));
    }

    // The local name hides the fixture's window, hence the this-> inside. It reads the pixels as
    // they stand in the window, row by row.
    auto window = [this](const CCRect& r) {
        std::vector<std::array<std::uint8_t, 4>> pixels;
        for (std::int32_t y = r.top; y < r.bottom; ++y) {
            for (std::int32_t x = r.left; x < r.right; ++x) {
                pixels.push_back(this->window.Content()->PixelAt(x, y));
            }
        }
        return pixels;
    };
    const auto afterFades = window(overlay);
    {
        // The redraw runs on the test's thread, so it takes the editor's mutex to keep out the
        // worker. The block releases it before the pixels are read.
        std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
        // A redraw of the whole editor paints the overlay over the rows again and so gives the
        // picture to compare with.
        editor->RedrawRect(editor->m_editorRect, nullptr);
    }
    const auto redrawn = window(overlay);
    ASSERT_EQ(afterFades.size(), redrawn.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < redrawn.size(); ++i) {
        // Differences are counted so that a failure reports one number instead of printing
        // thousands of pixels.
        differing += afterFades[i] != redrawn[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "pixels under the overlay that a row painted over it";
}

}  // namespace
