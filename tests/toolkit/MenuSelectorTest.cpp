/*
 * Drives the flat and the nested menu selector with presses and wheel messages, and checks the
 * popup menus they offer, the value that results and what is drawn. The fixture's helpers put a
 * filled selector on the page; a test then tells the fake menu host what to answer, sends a press
 * and reads the recorded call and the selector's value. Texts are checked through a recording font
 * and the background through the image pixels that reach the page. Loops that add a selector per
 * case delete it before the next one, because they all share one rectangle.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "platform/fake/FakePopupMenuHost.h"
#include "platform/fake/RecordingCursorHost.h"
#include "toolkit/CCMenuSelector.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/KnobDrag.h"

namespace {

using controltest::ControlTest;
using controltest::RecordingFont;
using controltest::Source;
using platform::FakePopupMenuHost;
using platform::PopupMenu;
using platform::PopupMenuItem;

constexpr std::int32_t kMenuImage = 601;  // 60 x 16
constexpr std::uint8_t kMenuTag = 1;

// The last field is the number of the sub-menu an entry opens. Menus are numbered from 1, so 0
// stands for none.
PopupMenuItem Item(const char* text, bool checked = false)
{
    return {text, checked, false, 0};
}
// The text defaults to empty, which is what an entry added with a null text shows in the popup.
PopupMenuItem Separator(const char* text = "")
{
    return {text, false, true, 0};
}
PopupMenuItem Parent(const char* text, std::int32_t submenu, bool checked = false)
{
    return {text, checked, false, submenu};
}

class MenuSelectorTest : public ControlTest {
protected:
    std::vector<PackEntry> Images() const override { return {{kMenuImage, 60, 16, kMenuTag}}; }

    // The items go in before the value because they set the limits that SetValue keeps to: with no
    // items the limits are 0 and -1, and a start of 0 ends up as -1. The box is 60 x 16, the size
    // of the image, so the point (30, 35) used by the tests lies inside it.
    CCMenuSelector* AddFlat(std::vector<const char*> items, std::int32_t value)
    {
        auto* menu = Add(new CCMenuSelector(240, {20, 30, 80, 46}, kMenuImage, 0, 0, nullptr, 0));
        menu->SetItems(items.data(), static_cast<std::int32_t>(items.size()));
        menu->SetValue(value, false, false, false);
        menu->m_font = &m_font;
        return menu;
    }

    // Two banks of presets, the second with a nested menu, then a separator and two leaves.
    CCMenuSelectorEx* AddTree(std::int32_t value)
    {
        auto* menu = Add(new CCMenuSelectorEx(250, CCRect{20, 30, 80, 46}, kMenuImage, 0, 0, nullptr, 0));
        CCMenuSelectorEx* a = menu->AddItem("Bank A", 0, kMenuItemKindSubmenu, nullptr);
        a->AddItem("P1", 1, kMenuItemKindItem, "1");
        a->AddItem("P2", 2, kMenuItemKindItem, nullptr);
        a->AddItem(nullptr, 0, kMenuItemKindSeparator, nullptr);
        a->AddItem("P3", 3, kMenuItemKindItem, nullptr);
        CCMenuSelectorEx* b = menu->AddItem("Bank B", 0, kMenuItemKindSubmenu, nullptr);
        b->AddItem("Q1", 10, kMenuItemKindItem, nullptr);
        b->AddItem("Deep", 0, kMenuItemKindSubmenu, nullptr)->AddItem("D1", 20, kMenuItemKindItem, "d");
        menu->AddItem("-", 0, kMenuItemKindSeparator, nullptr);
        menu->AddItem("High", 0x8000, kMenuItemKindItem, nullptr);
        menu->AddItem("Top", 0xEFFF, kMenuItemKindItem, nullptr);
        menu->SetValue(value, false, false, false);
        menu->m_font = &m_font;
        return menu;
    }

    // Needs at least one recorded call, since back() on an empty vector is undefined.
    const std::vector<PopupMenu>& LastMenus() const { return m_menus.Calls().back().tree.menus; }

    // Clears the record first, so only the texts of this repaint count. "(nothing)" means that no
    // text was drawn at all, which differs from a draw with an empty string.
    std::string Drawn()
    {
        m_font.m_drawn.clear();
        Repaint();
        return m_font.m_drawn.empty() ? "(nothing)" : m_font.m_drawn.back().text;
    }

    FakePopupMenuHost m_menus;
    RecordingFont m_font;
    pagetest::Log m_log;
};

TEST_F(MenuSelectorTest, FlatMenuOffersItsTextsWithTheCurrentOneChecked)
{
    CCMenuSelector* menu = AddFlat({"Off", "Slow", "Fast"}, 1);
    // Menus and items are counted from 1 here while the value counts from 0, so item 3 gives the
    // value 2, "Fast".
    m_menus.Choose(1, 3);
    EXPECT_TRUE(Send(kMsgMouseDown, 30, 35));
    ASSERT_EQ(m_menus.Calls().size(), 1u);
    const FakePopupMenuHost::Call& call = m_menus.Calls()[0];
    EXPECT_EQ(call.tree.menus, (std::vector<PopupMenu>{{1, {Item("Off"), Item("Slow", true), Item("Fast")}}}));
    EXPECT_EQ(call.anchor.rect, (platform::PixelRect{20, 30, 80, 46}));
    // The global point follows the press at (30, 35), not a corner of the box: both coordinates
    // are the press plus a fixed offset of 1000 and 500.
    EXPECT_EQ(call.anchor.globalX, 1030);
    EXPECT_EQ(call.anchor.globalY, 535);
    EXPECT_EQ(call.modalDepth, 1);
    EXPECT_EQ(menu->GetValue(), 2);
    EXPECT_EQ(m_root->Values(), std::vector<std::int32_t>{2});
    EXPECT_EQ(m_manager->m_hoveredObject, menu);
    EXPECT_EQ(Drawn(), "Fast");
    // Room for three characters and the terminator, so "Fast" is cut to "Fas".
    char text[4];
    menu->GetText(text, sizeof text);
    EXPECT_STREQ(text, "Fas");
    std::memcpy(text, "ab", 3);
    menu->GetText(text, 0);
    EXPECT_STREQ(text, "ab") << "no room: nothing written";

    struct Case {
        const char* name;
        bool cancel;
        std::int32_t menuId, item;
    };
    // None of these answers names one of the three items, so the value must stay 2. Item 4 is one
    // past the end and item 0 lies before the first.
    const Case nothing[] = {{"cancelled", true, 0, 0}, {"another menu", false, 2, 1}, {"past the items", false, 1, 4},
                            {"no item", false, 1, 0}};
    for (const Case& c : nothing) {
        if (c.cancel) {
            m_menus.Cancel();
        } else {
            m_menus.Choose(c.menuId, c.item);
        }
        EXPECT_TRUE(Send(kMsgMouseDown, 30, 35)) << c.name << ": the press is the menu's all the same";
        EXPECT_EQ(menu->GetValue(), 2) << c.name;
    }
    // Still the single change from the first choice: an answer that picks nothing notifies nobody.
    EXPECT_EQ(m_root->m_changes.size(), 1u);
    EXPECT_FALSE(Send(kMsgMouseDown, 90, 35));
    // One call from the first press and four from the loop. The press at x 90 is right of the box,
    // which ends at 80, and opens nothing.
    EXPECT_EQ(m_menus.Calls().size(), 5u);
}

TEST_F(MenuSelectorTest, FlatMenuOffersOnlyItemsUpToItsMaximum)
{
    CCMenuSelector* menu = AddFlat({"A", "B", "C", "D"}, 1);
    // The range now ends at index 1, so "C" and "D" are left out although the selector still holds
    // four items.
    menu->SetRange(0, 1);
    Send(kMsgMouseDown, 30, 35);
    EXPECT_EQ(LastMenus(), (std::vector<PopupMenu>{{1, {Item("A"), Item("B", true)}}}));

    // A value outside the items: no text and no check mark.
    menu->SetRange(0, 3);
    // Written straight to the field, so that a value outside the range reaches the menu and the
    // drawing code.
    menu->m_value = 7;
    Send(kMsgMouseDown, 30, 35);
    EXPECT_EQ(LastMenus(), (std::vector<PopupMenu>{{1, {Item("A"), Item("B"), Item("C"), Item("D")}}}));
    EXPECT_STREQ(menu->GetCurrentItemText(), "");
    // An empty string is drawn here, as opposed to "(nothing)" for a menu without items.
    EXPECT_EQ(Drawn(), "");
    menu->m_value = -1;
    EXPECT_STREQ(menu->GetCurrentItemText(), "");
}

TEST_F(MenuSelectorTest, FlatMenuWithoutItemsOpensNothing)
{
    CCMenuSelector* menu = AddFlat({}, 0);
    EXPECT_TRUE(Send(kMsgMouseDown, 30, 35));
    EXPECT_TRUE(m_menus.Calls().empty());
    EXPECT_EQ(Drawn(), "(nothing)");
    // A Source names the image tag and the pixel within that image, so this is the top left pixel
    // of the menu image.
    EXPECT_EQ(At(20, 30), (Source{kMenuTag, 0, 0}));  // the background only

    menu->SetItems(nullptr, 5);  // no array: no items, whatever the count
    EXPECT_EQ(menu->m_itemCount, 0);
    Send(kMsgMouseDown, 30, 35);
    EXPECT_TRUE(m_menus.Calls().empty());
    // Filled beforehand, so the empty result shows that GetText wrote a terminator.
    char buffer[4] = "abc";
    menu->GetText(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

TEST_F(MenuSelectorTest, WheelStepsTheFlatMenuAndStopsAtItsEnds)
{
    struct Case {
        std::size_t items;
        std::int32_t start, delta, value;
    };
    // A positive delta steps to the lower value; zero and negative deltas step to the higher one,
    // as {3, 1, 0, 2} shows.
    const Case cases[] = {
        {3, 1, 1, 0},  {3, 0, 1, 0}, {3, 1, -1, 2}, {3, 2, -1, 2}, {3, 1, 0, 2},
        {1, 0, -1, 0}, {1, 0, 1, 0},  // one item: nowhere to go
        {0, 0, -1, -1},               // no items: the limits 0..-1 gave -1 already
    };
    const char* texts[] = {"a", "b", "c"};
    for (const Case& c : cases) {
        CCMenuSelector* menu = AddFlat(std::vector<const char*>(texts, texts + c.items), c.start);
        EXPECT_TRUE(Send(kMsgMouseWheel, 30, 35, c.delta));
        EXPECT_EQ(menu->GetValue(), c.value) << c.items << " items from " << c.start << " by " << c.delta;
        // Frees the rectangle, so the wheel message of the next case reaches the next menu.
        delete menu;
    }

    // A range set from outside (a bound parameter's) may reach the ends of 32 bits: the wheel
    // stops there too.
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    // A plain subtraction of 1 at the lowest value, or addition at the highest, would overflow a
    // signed integer, which is undefined. The last two cases step inwards and show that the ends
    // are not stuck.
    const Case wide[] = {
        {3, kLowest, 1, kLowest}, {3, kHighest, -1, kHighest}, {3, kLowest, -1, kLowest + 1},
        {3, kHighest, 1, kHighest - 1},
    };
    for (const Case& c : wide) {
        CCMenuSelector* menu = AddFlat(std::vector<const char*>(texts, texts + c.items), 0);
        // Set after AddFlat, because filling in the items sets a range of its own.
        menu->SetRange(kLowest, kHighest);
        menu->SetValue(c.start, false, false, false);
        // Makes sure that the extreme start was accepted, otherwise the wheel check would say
        // little.
        ASSERT_EQ(menu->GetValue(), c.start);
        EXPECT_TRUE(Send(kMsgMouseWheel, 30, 35, c.delta));
        EXPECT_EQ(menu->GetValue(), c.value) << "from " << c.start << " by " << c.delta;
        delete menu;
    }
}

TEST_F(MenuSelectorTest, NestedMenuBecomesATreeOfMenusNumberedDepthFirst)
{
    AddTree(20);
    Send(kMsgMouseDown, 30, 35);
    // A sub-menu gets its number when the walk reaches its parent: "Bank A" is 2, "Bank B" is 3
    // and "Deep" inside it is 4. The value 20 checks only "D1"; the parents on the way to it stay
    // unchecked.
    const std::vector<PopupMenu> expected{
        {1, {Parent("Bank A", 2), Parent("Bank B", 3), Separator("-"), Item("High"), Item("Top")}},
        {2, {Item("P1"), Item("P2"), Separator(), Item("P3")}},
        {3, {Item("Q1"), Parent("Deep", 4)}},
        {4, {Item("D1", true)}},
    };
    EXPECT_EQ(LastMenus(), expected);
}

TEST_F(MenuSelectorTest, ChosenItemIdBecomesTheValue)
{
    struct Case {
        std::int32_t menuId, item;
        std::int32_t value;  // -1: no choice
    };
    // Item positions count separators and parents too: "P3" is item 4 of menu 2 because the
    // separator takes position 3. The last two cases name a menu that was not offered and a
    // position past the four entries.
    const Case cases[] = {
        {4, 1, 20},     {2, 4, 3},  {1, 4, 0x8000}, {1, 5, 0xEFFF},
        {2, 3, -1},  // a separator is no choice
        {1, 3, -1},     {1, 1, -1},  // a sub-menu parent
        {9, 1, -1},     {2, 5, -1},
    };
    for (const Case& c : cases) {
        CCMenuSelectorEx* menu = AddTree(1);
        m_menus.Choose(c.menuId, c.item);
        EXPECT_TRUE(Send(kMsgMouseDown, 30, 35));
        // Each menu starts at 1, so a case without a choice must leave 1 behind.
        EXPECT_EQ(menu->GetValue(), c.value < 0 ? 1 : c.value) << c.menuId << ":" << c.item;
        EXPECT_EQ(menu->Popup(nullptr), -1);
        delete menu;
    }
}

TEST_F(MenuSelectorTest, CheckMarksFollowTextAndId)
{
    auto* menu = Add(new CCMenuSelectorEx(250, CCRect{20, 30, 80, 46}, kMenuImage, 0, 0, nullptr, 0));
    menu->AddItem("Same", 5, kMenuItemKindItem, nullptr);
    menu->AddItem("Same", 6, kMenuItemKindItem, nullptr);
    menu->AddItem("Other", 7, kMenuItemKindItem, nullptr);
    // The parent shares both its text and its id with the second leaf, so the cases can tell
    // matching by text from matching by id.
    CCMenuSelectorEx* sub = menu->AddItem("Same", 6, kMenuItemKindSubmenu, nullptr);
    sub->AddItem("Same", 8, kMenuItemKindItem, nullptr);
    sub->AddItem("Same", 6, kMenuItemKindItem, nullptr);

    struct Case {
        bool byId;
        std::int32_t value;
        std::vector<PopupMenu> menus;
    };
    // With value 8 the current text is "Same", found in the sub-menu. Matching by text therefore
    // checks both top leaves, although their ids are 5 and 6, while the parent with id 6 stays
    // unchecked. With value 99 no item is current, so nothing is checked.
    const Case cases[] = {
        // By text at the top: both "Same" leaves; the parent by text and id; below the top by
        // text and id only.
        {false, 6, {{1, {Item("Same", true), Item("Same", true), Item("Other"), Parent("Same", 2, true)}},
                    {2, {Item("Same"), Item("Same", true)}}}},
        {true, 6, {{1, {Item("Same"), Item("Same", true), Item("Other"), Parent("Same", 2, true)}},
                   {2, {Item("Same"), Item("Same", true)}}}},
        {false, 8, {{1, {Item("Same", true), Item("Same", true), Item("Other"), Parent("Same", 2)}},
                    {2, {Item("Same", true), Item("Same")}}}},
        {false, 99, {{1, {Item("Same"), Item("Same"), Item("Other"), Parent("Same", 2)}},
                     {2, {Item("Same"), Item("Same")}}}},
    };
    for (const Case& c : cases) {
        // Matching by id narrows only the leaves of the top menu: for value 6 the leaf with id 5
        // loses its mark and all the other marks stay the same.
        menu->m_matchById = c.byId ? 1 : 0;
        menu->m_value = c.value;
        Send(kMsgMouseDown, 30, 35);
        EXPECT_EQ(LastMenus(), c.menus) << (c.byId ? "by id " : "by text ") << c.value;
    }
}

TEST_F(MenuSelectorTest, WheelStepsWithinTheListThatHoldsTheCurrentItem)
{
    struct Case {
        std::int32_t start, delta, value;
    };
    // A delta of 0 does not go forward here: from 0x8000 that would give 0xEFFF. The flat menu, in
    // contrast, steps up on 0.
    const Case cases[] = {
        {1, -1, 2},          // forward
        {2, -1, 3},          // over the separator
        {3, -1, 3},          // the last of its sub-menu: stays
        {1, 1, 1},           // the first: stays
        {10, -1, 10},        // the next is a sub-menu parent: skipped, nothing after it
        {0x8000, -1, 0xEFFF},
        {0x8000, 1, 0x8000},  // back over the separator and the parents: nothing selectable
        {0x8000, 0, 0x8000},
        {555, -1, 555},       // no item with the id
    };
    for (const Case& c : cases) {
        CCMenuSelectorEx* menu = AddTree(c.start);
        EXPECT_TRUE(Send(kMsgMouseWheel, 30, 35, c.delta));
        EXPECT_EQ(menu->GetValue(), c.value) << c.start << " by " << c.delta;
        delete menu;
    }
    CCMenuSelectorEx* menu = AddTree(20);
    // StepItem takes the id by reference and replaces it on success. The flag selects forward, so
    // false goes from 3 back over the separator to 2.
    std::int32_t id = 3;
    EXPECT_TRUE(menu->StepItem(id, false));
    EXPECT_EQ(id, 2);
    // No item has the id 4, so the step fails and the id must come back unchanged.
    id = 4;
    EXPECT_FALSE(menu->StepItem(id, true));
    EXPECT_EQ(id, 4);
}

TEST_F(MenuSelectorTest, ValueSetByTagShowsTheItemWithThatId)
{
    CCMenuSelectorEx* menu = AddTree(3);
    // "P3" was added without a short text, so the control falls back to the menu text.
    EXPECT_EQ(Drawn(), "P3");
    CCMsg set(kMsgSetValue, 250, 20.0f, true);  // the range is 1: the float is the id
    EXPECT_TRUE(menu->OnMessage(&set));
    EXPECT_EQ(menu->GetValue(), 20);
    EXPECT_EQ(Drawn(), "d");  // the short text in the control
    char text[8];
    menu->GetText(text, sizeof text);
    EXPECT_STREQ(text, "D1");  // the menu text for others
    menu->m_value = 1;
    // "P1" carries the short text "1", which takes its place in the control.
    EXPECT_EQ(Drawn(), "1");
    menu->m_value = 444;
    // An id that no item has draws no text at all, unlike the flat menu, which draws an empty
    // string.
    EXPECT_EQ(Drawn(), "(nothing)");
    menu->GetText(text, sizeof text);
    // The buffer still held "D1", so the empty text must have been written over it.
    EXPECT_STREQ(text, "");
    std::memcpy(text, "keep", 5);
    menu->GetText(text, 0);
    EXPECT_STREQ(text, "keep");
}

TEST_F(MenuSelectorTest, AddedItemsKeepTheirIdsWithinTheLimits)
{
    CCMenuSelectorEx menu(250, CCRect{}, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(menu.GetMax(), 0);
    struct Case {
        std::int32_t id, kind;
        std::int32_t stored;
        bool container;
    };
    // The id of a plain item is held to 0xEFFF, and a negative id ends there too rather than at 0.
    // A separator gets 0xFFFF whatever id is passed, which lies above any item's id. A sub-menu
    // keeps 0xF000 unclamped.
    const Case cases[] = {
        {17, kMenuItemKindItem, 17, false},
        {0xF000, kMenuItemKindItem, 0xEFFF, false},
        {-1, kMenuItemKindItem, 0xEFFF, false},
        {5, kMenuItemKindSeparator, 0xFFFF, false},
        {0xF000, kMenuItemKindSubmenu, 0xF000, true},
        {0x20000, 9, 0xEFFF, false},  // an unknown kind is an item
    };
    for (const Case& c : cases) {
        // AddItem returns the new container only for a sub-menu, so callers can chain AddItem on
        // it; for other kinds it returns null.
        CCMenuSelectorEx* container = menu.AddItem("x", c.id, c.kind, nullptr);
        EXPECT_EQ(container != nullptr, c.container) << c.id;
        EXPECT_EQ(menu.m_items.back().id, c.stored) << c.id;
    }
    EXPECT_EQ(menu.m_itemCount, 6);
    EXPECT_EQ(menu.GetMax(), kMenuItemMaxId);
    // The range stays 1 although the maximum is far higher, so the float of a set message passes
    // through as the id itself.
    EXPECT_EQ(menu.GetRange(), 1);
    EXPECT_EQ(menu.m_needsRedraw, 1);
    EXPECT_EQ(menu.ClearItems(), &menu);
    EXPECT_TRUE(menu.m_items.empty());
    EXPECT_EQ(menu.FindText(17, false), nullptr);
}

TEST_F(MenuSelectorTest, CopiedItemsAreADeepCopy)
{
    CCMenuSelectorEx* original = AddTree(20);
    // Placed below the original without overlapping it, so the presses at y 35 and y 65 each reach
    // one selector.
    auto* copy = Add(new CCMenuSelectorEx(251, CCRect{20, 60, 80, 76}, 0, 0, 0, nullptr, 0));
    copy->CopyItems(original);
    // Gives both selectors the same current item, so that the check marks in the two recorded
    // trees agree as well.
    copy->SetValue(20, false, false, false);
    Send(kMsgMouseDown, 30, 35);
    Send(kMsgMouseDown, 30, 65);
    ASSERT_EQ(m_menus.Calls().size(), 2u);
    EXPECT_EQ(m_menus.Calls()[0].tree.menus, m_menus.Calls()[1].tree.menus);
    EXPECT_STREQ(copy->FindText(1, true), "1");

    original->ClearItems();  // the copy owns its own sub-menus
    EXPECT_STREQ(copy->FindText(20, false), "D1");

    // The source list grows while it is being read, so the copy has to stop at the five entries
    // there at the start.
    copy->CopyItems(copy);  // into itself: the list doubles, once
    EXPECT_EQ(copy->m_itemCount, 10);
    // Entry 5 is the second "Bank A". Its sub-menu still has four entries, so the nested lists
    // were copied but not doubled.
    EXPECT_EQ(copy->m_items[5].subMenu->m_itemCount, 4);
}

TEST_F(MenuSelectorTest, BackgroundKeepsItsEndCapAtTheRightEdge)
{
    struct Case {
        std::int32_t width, endCap;
        std::vector<Source> row;  // across the box and one pixel past it
    };
    // The columns come from a 60 pixel wide image. With a width of 8 and a cap of 3, the first
    // five pixels are columns 0 to 4 and the last three are columns 57 to 59. With a width of 4
    // and a cap of 7, only the last four columns, 56 to 59, fit.
    const Case cases[] = {
        {8, 3, {{1, 0, 2}, {1, 1, 2}, {1, 2, 2}, {1, 3, 2}, {1, 4, 2}, {1, 57, 2}, {1, 58, 2}, {1, 59, 2}, {}}},
        {4, 7, {{1, 56, 2}, {1, 57, 2}, {1, 58, 2}, {1, 59, 2}, {}}},  // a cap wider than the box: no left part
        {5, 5, {{1, 55, 2}, {1, 56, 2}, {1, 57, 2}, {1, 58, 2}, {1, 59, 2}, {}}},  // no left part at all
        {3, 0, {{1, 0, 2}, {1, 1, 2}, {1, 2, 2}, {}}},
    };
    for (const Case& c : cases) {
        auto* menu = Add(new CCMenuSelector(240, {20, 30, 20 + c.width, 46}, kMenuImage, 0, 0, nullptr, 0));
        menu->SetEndCapWidth(c.endCap);
        Repaint();
        // Row 32 is two below the top at 30, hence the 2 in each Source. The end of the range is
        // exclusive, so 21 + width takes in one pixel past the box, which must be empty.
        EXPECT_EQ(Row(32, 20, 21 + c.width), c.row) << c.width << " with a cap of " << c.endCap;
        delete menu;
    }
    // As wide as the image or wider: the whole image, never stretched.
    auto* wide = Add(new CCMenuSelector(240, {20, 30, 100, 46}, kMenuImage, 0, 0, nullptr, 0));
    Repaint();
    EXPECT_EQ(At(79, 45), (Source{kMenuTag, 59, 15}));
    // The box reaches x 100 but the image ends after 60 pixels, so x 80 stays empty.
    EXPECT_EQ(At(80, 45), Source{});
    delete wide;
}

TEST_F(MenuSelectorTest, OpeningAMenuShowsTheHiddenPointerAndEndsTheCapture)
{
    platform::RecordingCursorHost cursor;
    AddFlat({"a", "b"}, 0);
    // Holds the capture from a place away from the menu.
    auto* holder = Add(new pagetest::ProbeControl(m_log, 30, {150, 100, 160, 110}));
    holder->SetCapture(true);
    BeginKnobDrag({5, 5});
    bool checked = false;
    // The expectations run while the menu is open, because the pointer and the capture must be
    // dealt with before the popup appears; after Send returns, that order could no longer be seen.
    m_menus.WhileOpen([&](const FakePopupMenuHost::Call&) {
        EXPECT_FALSE(cursor.Hidden());
        EXPECT_EQ(m_manager->m_capturedObject, nullptr);
        checked = true;
    });
    Send(kMsgMouseDown, 30, 35);
    // Without this flag the test would pass even if the menu never opened and the callback never
    // ran.
    EXPECT_TRUE(checked);
    EXPECT_EQ(holder->m_captured, 0);
    // The drag is started and ended by free functions, so its state is not tied to this fixture
    // and is closed here.
    EndKnobDrag({5, 5});
}

}  // namespace
