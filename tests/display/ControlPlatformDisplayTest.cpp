/*
 * Runs the GTK backends for the pointer, pop-up menus and edit fields against a real page window
 * and looks at what GTK then reports. An open menu blocks its caller in a nested event loop, so
 * the menu tests first set a 50 ms timer for a MenuUser and then let PressOpensMenu feed GTK a
 * button press. The timer fires inside the nested loop, notes what is on show and acts on it, and
 * the choice comes back through the press. Edit fields get made-up key events sent straight to the
 * entry widget. Several tests also take the window away while a backend still refers to it.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/CBackPage.h"
#include "platform/Clock.h"
#include "platform/ModalDepth.h"
#include "platform/PointerDelta.h"
#include "platform/gtk/GdkCursorHost.h"
#include "platform/gtk/GtkEditFieldHost.h"
#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkPopupMenuHost.h"
#include "platform/gtk/GtkStartup.h"
#include "platform/gtk/GtkWindowHost.h"
#include "tests/display/DisplayTestHelpers.h"
#include "toolkit/CCMenuSelectorEx.h"

namespace {

// A shown page window for the pointer, pop-up menu and edit-field backends.
class ControlPlatformOnDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(platform::StartGtk(nullptr, nullptr)); }

    void SetUp() override
    {
        alarm(60);  // a hang fails the run instead of blocking it
        host = std::make_unique<platform::GtkWindowHost>(loop);
        ASSERT_TRUE(host->Create("Kalmor controls", 320, 240));
        host->Move(50, 60);
        host->Show();
        ASSERT_TRUE(PumpUntil([&] { return host->IsMapped(); }));
        Pump(100);
    }

    void TearDown() override
    {
        // Destroying the window may leave events behind; they are run off here so that they do not
        // linger into the next test. The alarm is cleared last, so a hang in this clean-up is
        // caught too.
        host.reset();
        loop.RunPendingEvents();
        alarm(0);
    }

    bool PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs = 3000)
    {
        return PumpLoopUntil(loop, done, timeoutMs);
    }
    void Pump(std::uint32_t ms) { PumpUntil([] { return false; }, ms); }

    GdkWindow* AreaWindow() const { return gtk_widget_get_window(host->DrawingArea()); }
    static GdkDevice* Pointer() { return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())); }

    platform::GtkEventLoop loop;
    std::unique_ptr<platform::GtkWindowHost> host;
};

TEST_F(ControlPlatformOnDisplay, HiddenPointerIsGrabbedByThePageUntilShownAndWarpsAreNoted)
{
    platform::GdkCursorHost cursor;
    cursor.Hide();  // no window yet: nothing
    EXPECT_FALSE(cursor.IsHidden());
    cursor.SetWindow(AreaWindow());

    cursor.Hide();
    EXPECT_TRUE(cursor.IsHidden());
    EXPECT_TRUE(gdk_display_device_is_grabbed(gdk_display_get_default(), Pointer()));
    cursor.Warp(150, 170);
    // Looked at before the loop has run again: the warp has to be noted at once, as the motion it
    // causes arrives later.
    EXPECT_TRUE(platform::MainPointer().WaitingForWarp());
    Pump(50);
    gint x = 0;
    gint y = 0;
    // Positions here are of the screen, not the window. With the window moved to 50, 60 the point
    // 150, 170 lies about 100, 110 inside it.
    gdk_device_get_position(Pointer(), nullptr, &x, &y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 170);

    cursor.Show();
    EXPECT_FALSE(cursor.IsHidden());
    EXPECT_TRUE(PumpUntil([] { return !gdk_display_device_is_grabbed(gdk_display_get_default(), Pointer()); }));
    cursor.Show();  // shown already: nothing

    // Losing the window ends a hide.
    cursor.Hide();
    EXPECT_TRUE(PumpUntil([] { return gdk_display_device_is_grabbed(gdk_display_get_default(), Pointer()); }));
    cursor.SetWindow(nullptr);
    EXPECT_FALSE(cursor.IsHidden());
    EXPECT_TRUE(PumpUntil([] { return !gdk_display_device_is_grabbed(gdk_display_get_default(), Pointer()); }));
}

TEST_F(ControlPlatformOnDisplay, PointerHiddenWhenThePageWindowGoesCanStillBeShown)
{
    platform::GdkCursorHost cursor;
    cursor.SetWindow(AreaWindow());
    cursor.Hide();
    ASSERT_TRUE(cursor.IsHidden());
    host->Dispose();  // the window is destroyed from outside in the middle of a knob drag
    Pump(50);
    // The cursor host was not told that its window went, yet Show has to end the hide and the grab
    // begun on it.
    cursor.Show();
    EXPECT_FALSE(cursor.IsHidden());
    EXPECT_TRUE(PumpUntil([] { return !gdk_display_device_is_grabbed(gdk_display_get_default(), Pointer()); }));
    Pump(50);
    cursor.SetShape(platform::CursorShape::PointingHand);
    cursor.Warp(120, 130);
    cursor.Hide();
    EXPECT_FALSE(cursor.IsHidden()) << "no window to hide the pointer over";
    cursor.SetWindow(nullptr);
}

// What the user does with the menu once it is up, run from the nested loop.
struct MenuUser {
    MenuUser(GtkWidget* menuArea, std::function<void(GtkMenuShell*)> action) : area(menuArea), act(std::move(action)) {}

    GtkWidget* area;
    std::function<void(GtkMenuShell*)> act;
    // Stays -1 if the timer never ran, which tells that apart from a depth of 0 outside a nested
    // loop.
    int modalDepth = -1;
    std::vector<std::string> labels;  // of the top menu, as shown
    std::vector<bool> checked;
    bool firstHasSubmenu = false;

    // Timer callback with the MenuUser as its data, not owned, so the object has to live until the
    // timer has gone. It comes round again until a menu is attached to the area, then reads that
    // menu, acts once and removes itself.
    static gboolean Run(gpointer data)
    {
        auto* user = static_cast<MenuUser*>(data);
        user->modalDepth = platform::ModalDepth();
        GList* menus = gtk_menu_get_for_attach_widget(user->area);
        if (menus == nullptr) {
            return G_SOURCE_CONTINUE;  // not up yet
        }
        auto* shell = GTK_MENU_SHELL(menus->data);
        GList* items = gtk_container_get_children(GTK_CONTAINER(shell));
        for (GList* i = items; i != nullptr; i = i->next) {
            const gchar* label = GTK_IS_SEPARATOR_MENU_ITEM(i->data) ? "-" : gtk_menu_item_get_label(GTK_MENU_ITEM(i->data));
            user->labels.emplace_back(label != nullptr ? label : "");
            user->checked.push_back(GTK_IS_CHECK_MENU_ITEM(i->data) &&
                                    gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(i->data)));
        }
        user->firstHasSubmenu = items != nullptr && gtk_menu_item_get_submenu(GTK_MENU_ITEM(items->data)) != nullptr;
        g_list_free(items);
        // Last, because the action may close the menu or destroy it with its window, after which
        // the items could not be read.
        user->act(shell);
        return G_SOURCE_REMOVE;
    }
};

// Opens the menu from a press on the page, as a selector does: GTK takes the press as the
// menu's trigger.
struct PressOpensMenu : platform::WindowEventHandler {
    PressOpensMenu(platform::GtkWindowHost& window, platform::PopupMenuHost& host, const platform::PopupMenuTree& menuTree,
                   const platform::PopupAnchor& menuAnchor)
        : window(window), menus(host), tree(menuTree), anchor(menuAnchor)
    {
        window.AddEventHandler(this);
    }
    ~PressOpensMenu() override { window.RemoveEventHandler(this); }

    // Show runs the nested loop and returns when the menu is over, so choice is set before this
    // handler returns, and with it before gtk_main_do_event in Press does.
    bool OnWindowEvent(platform::WindowEvent& event) override
    {
        if (event.kind != platform::WindowEventKind::kMouseDown) {
            return false;
        }
        pressed = true;
        if (instead) {
            instead();
        } else {
            choice = menus.Show(tree, anchor);
        }
        return true;
    }

    std::optional<platform::PopupMenuChoice> Press()
    {
        GtkWidget* area = window.DrawingArea();
        GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
        // gdk_event_free drops a reference to the window, so the event is given one of its own.
        // The point below is 2 pixels inside the anchor's corner: 22, 32 for an anchor at 20, 30.
        event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
        event->button.button = 1;
        event->button.x = anchor.rect.left + 2;
        event->button.y = anchor.rect.top + 2;
        event->button.time = GDK_CURRENT_TIME;
        gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
        gtk_main_do_event(event);
        gdk_event_free(event);
        // An empty choice could also mean that the press never reached the handler; this rules
        // that out.
        EXPECT_TRUE(pressed);
        return choice;
    }

    platform::GtkWindowHost& window;
    platform::PopupMenuHost& menus;
    const platform::PopupMenuTree& tree;
    platform::PopupAnchor anchor;
    bool pressed = false;
    std::optional<platform::PopupMenuChoice> choice;
    // Run on the press in place of showing the tree, as a control that opens its own menu.
    std::function<void()> instead;
};

// n counts from 0 and includes separators; past the end the result is null. The list is freed, but
// the item still belongs to the menu.
GtkWidget* NthItem(GtkMenuShell* shell, guint n)
{
    GList* items = gtk_container_get_children(GTK_CONTAINER(shell));
    auto* item = static_cast<GtkWidget*>(g_list_nth_data(items, n));
    g_list_free(items);
    return item;
}

TEST_F(ControlPlatformOnDisplay, PopupMenuRunsUntilAChoiceOrACancel)
{
    platform::GtkPopupMenuHost menus(*host);
    platform::PopupMenuTree tree;
    // An item gives its text, whether it is checked, whether it is a separator, and the id of its
    // sub-menu, 0 for none. The text is Mac Roman, where 8E is the e with an acute accent that GTK
    // shows as UTF-8.
    tree.menus = {{1, {{"Bank", false, false, 2}, {"", false, true, 0}, {"Caf\x8E", true, false, 0}, {"Plain", false, false, 0}}},
                  {2, {{"P1", false, false, 0}, {"P2", false, false, 0}}}};
    const platform::PopupAnchor anchor{{20, 30, 80, 46}, 0, 0};

    struct Case {
        const char* name;
        std::function<void(GtkMenuShell*)> act;
        std::optional<platform::PopupMenuChoice> choice;
    };
    // A choice is the menu's id and the item's place counted from 1, separators included: NthItem
    // 3 of the top menu, "Plain", is {1, 4}, and NthItem 1 of the sub-menu, "P2", is {2, 2}.
    const Case cases[] = {
        // Activating deactivates the menu first, as a click does: the loop still ends after it.
        {"a top-level item", [](GtkMenuShell* top) { gtk_menu_shell_activate_item(top, NthItem(top, 3), TRUE); },
         platform::PopupMenuChoice{1, 4}},
        {"an item of the sub-menu",
         [](GtkMenuShell* top) {
             GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(NthItem(top, 0)));
             gtk_menu_shell_deactivate(top);
             gtk_widget_activate(NthItem(GTK_MENU_SHELL(sub), 1));
         },
         platform::PopupMenuChoice{2, 2}},
        {"cancelled", [](GtkMenuShell* top) { gtk_menu_shell_cancel(top); }, std::nullopt},
    };
    for (const Case& c : cases) {
        MenuUser user(host->DrawingArea(), c.act);
        // Set before the press, since Press does not return until the menu has ended and a timer
        // set after it would come too late to act on the menu.
        g_timeout_add(50, &MenuUser::Run, &user);
        PressOpensMenu press(*host, menus, tree, anchor);
        EXPECT_EQ(press.Press(), c.choice) << c.name;
        EXPECT_EQ(user.modalDepth, 1) << c.name;
        EXPECT_EQ(platform::ModalDepth(), 0);
        EXPECT_EQ(user.labels, (std::vector<std::string>{"Bank", "-", "Caf\u00E9", "Plain"})) << c.name;
        EXPECT_EQ(user.checked, (std::vector<bool>{false, false, true, false})) << c.name;
        EXPECT_TRUE(user.firstHasSubmenu);
        EXPECT_EQ(gtk_menu_get_for_attach_widget(host->DrawingArea()), nullptr) << "the menu is gone";
    }
}

// The page's nested menus, as their selectors open them: the item the user activates in GTK is the
// one whose id the selector takes.
TEST_F(ControlPlatformOnDisplay, NestedSelectorMenusGiveTheIdOfTheItemActivated)
{
    platform::GtkPopupMenuHost menus(*host);
    // The selectors open their menus through this shared host, so the old one is kept and put back
    // at the end.
    platform::PopupMenuHost* previous = platform::SetPopupMenuHost(&menus);
    struct Case {
        const char* name;
        std::function<void(CCMenuSelectorEx*)> fill;
        int topItem;  // 0-based, as GTK lists them
        int subItem;  // -1: the top item itself
        std::int32_t id;
    };
    // The first top item is OFF and the programs follow in groups of 16: top item 8, sub-item 15
    // is (8 - 1) * 16 + 15 + 1 = 128. Controllers go in groups of 32 from 0, and Off takes id 0,
    // so controller 39, at top item 2 and sub-item 7, has id 40. Without Off nothing is shifted:
    // top item 2, sub-item 0 is 2 * 32 = 64, and its id is 64 too.
    const Case cases[] = {
        {"program OFF", &CBackPage::FillProgramMenu, 0, -1, 0},
        {"program 1", &CBackPage::FillProgramMenu, 1, 0, 1},
        {"program 128", &CBackPage::FillProgramMenu, 8, 15, 128},
        {"controller Off", [](CCMenuSelectorEx* m) { CBackPage::FillControllerMenu(m, true, false, "Off"); }, 0, -1, 0},
        {"controller 39", [](CCMenuSelectorEx* m) { CBackPage::FillControllerMenu(m, true, false, "Off"); }, 2, 7, 40},
        {"controller 127", [](CCMenuSelectorEx* m) { CBackPage::FillControllerMenu(m, true, false, "Off"); }, 4, 31, 128},
        {"controller 64 without Off", [](CCMenuSelectorEx* m) { CBackPage::FillControllerMenu(m, false, false, nullptr); },
         2, 0, 64},
    };
    for (const Case& c : cases) {
        CCMenuSelectorEx selector(2, CCRect{20, 30, 80, 46}, 0, 0, 0, nullptr, 0);
        c.fill(&selector);
        MenuUser user(host->DrawingArea(), [&c](GtkMenuShell* top) {
            GtkWidget* item = NthItem(top, static_cast<guint>(c.topItem));
            if (c.subItem < 0) {
                gtk_menu_shell_activate_item(top, item, TRUE);
                return;
            }
            GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
            ASSERT_NE(sub, nullptr) << c.name;
            gtk_menu_shell_deactivate(top);
            gtk_widget_activate(NthItem(GTK_MENU_SHELL(sub), static_cast<guint>(c.subItem)));
        });
        g_timeout_add(50, &MenuUser::Run, &user);
        const platform::PopupAnchor anchor{{20, 30, 80, 46}, 0, 0};
        PressOpensMenu press(*host, menus, platform::PopupMenuTree{}, anchor);
        // A value that none of the cases expects, so a Popup that was never run shows up as a
        // failure.
        std::int32_t chosen = -2;
        press.instead = [&] {
            CCMouseMsg msg;
            msg.m_x = 22;
            msg.m_y = 32;
            chosen = selector.Popup(&msg);
        };
        press.Press();
        EXPECT_EQ(chosen, c.id) << c.name;
    }
    platform::SetPopupMenuHost(previous);
}

TEST_F(ControlPlatformOnDisplay, PopupMenuWithoutAWindowChoosesNothing)
{
    platform::GtkPopupMenuHost menus(*host);
    platform::PopupMenuTree tree;
    tree.menus = {{1, {{"Only", false, false, 0}}}};
    host->Dispose();
    // No timer is set here to end a menu, so Show has to return by itself when there is no window
    // to open one on.
    EXPECT_EQ(menus.Show(tree, {}), std::nullopt);
    // A sub-menu that names its own ancestor is left out rather than followed for ever.
    ASSERT_TRUE(host->Create("Kalmor controls", 320, 240));
    host->Show();
    ASSERT_TRUE(PumpUntil([&] { return host->IsMapped(); }));
    tree.menus = {{1, {{"Loop", false, false, 1}, {"Leaf", false, false, 0}}}};
    MenuUser user(host->DrawingArea(), [](GtkMenuShell* top) { gtk_menu_shell_activate_item(top, NthItem(top, 1), TRUE); });
    g_timeout_add(50, &MenuUser::Run, &user);
    PressOpensMenu press(*host, menus, tree, {{10, 10, 20, 20}, 0, 0});
    EXPECT_EQ(press.Press(), (platform::PopupMenuChoice{1, 2}));
    EXPECT_FALSE(user.firstHasSubmenu);
}

TEST_F(ControlPlatformOnDisplay, PopupMenuEndsWhenThePageWindowIsDestroyedUnderIt)
{
    platform::GtkPopupMenuHost menus(*host);
    platform::PopupMenuTree tree;
    tree.menus = {{1, {{"One", false, false, 0}, {"Two", false, false, 0}}}};
    GtkWidget* toplevel = gtk_widget_get_toplevel(host->DrawingArea());
    // Destroys the window from within the menu's own nested loop. Show must then end that loop,
    // give no choice and undo the modal depth, or the program would stay modal for good.
    MenuUser user(host->DrawingArea(), [toplevel](GtkMenuShell*) { gtk_widget_destroy(toplevel); });
    g_timeout_add(50, &MenuUser::Run, &user);
    PressOpensMenu press(*host, menus, tree, {{10, 10, 60, 26}, 0, 0});
    EXPECT_EQ(press.Press(), std::nullopt);
    EXPECT_EQ(user.modalDepth, 1);
    EXPECT_EQ(platform::ModalDepth(), 0) << "quit requests and posted messages may go on";
}

// The edit field laid into the overlay, or null.
GtkWidget* FindEntry(GtkWidget* overlay)
{
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(overlay));
    for (GList* c = children; c != nullptr; c = c->next) {
        if (GTK_IS_ENTRY(c->data)) {
            found = GTK_WIDGET(c->data);
        }
    }
    g_list_free(children);
    return found;
}

// A key press as the window system would deliver it to the focused field.
gboolean PressKey(GtkWidget* widget, guint keyval)
{
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->key.keyval = keyval;
    event->key.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    // Sent to the widget directly, so focus plays no part in where the key goes. The result says
    // whether the widget took the key.
    const gboolean handled = gtk_widget_event(widget, event);
    gdk_event_free(event);
    return handled;
}

TEST_F(ControlPlatformOnDisplay, EditFieldLiesOverThePageAndHandsItsKeysOnFirst)
{
    platform::GtkEditFieldHost fields(*host);
    std::vector<std::uint8_t> keys;
    // The handler sees the key before the field does and returns true to keep it: here Return, 13,
    // is kept and anything else goes on to the field.
    std::unique_ptr<platform::EditField> field =
        fields.Open({20, 30, 60, 41}, "Caf\x8E", platform::EditAlignment::kCenter, [&](std::uint8_t c) {
            keys.push_back(c);
            return c == 13;
        });
    ASSERT_NE(field, nullptr);
    Pump(100);
    GtkWidget* entry = FindEntry(host->Overlay());
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "Caf\u00E9");
    EXPECT_FLOAT_EQ(gtk_entry_get_alignment(GTK_ENTRY(entry)), 0.5f);
    EXPECT_TRUE(gtk_widget_is_focus(entry));
    gint x = 0;
    gint y = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(entry, host->DrawingArea(), 0, 0, &x, &y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
    // The box is left, top, right, bottom: 60 - 20 = 40 wide and 41 - 30 = 11 high.
    EXPECT_EQ(gtk_widget_get_allocated_width(entry), 40);
    EXPECT_EQ(gtk_widget_get_allocated_height(entry), 11) << "the field fits the box";

    EXPECT_TRUE(PressKey(entry, GDK_KEY_Return));
    EXPECT_EQ(keys, std::vector<std::uint8_t>{13});
    keys.clear();
    gtk_editable_set_position(GTK_EDITABLE(entry), -1);
    PressKey(entry, GDK_KEY_Escape);
    PressKey(entry, GDK_KEY_x);  // not taken: the field types it
    EXPECT_EQ(keys, (std::vector<std::uint8_t>{27, 'x'}));
    EXPECT_EQ(field->Text(), "Caf\x8Ex");

    gtk_entry_set_text(GTK_ENTRY(entry), "na\u00EFve \u4E2D!");
    // Text comes back as Mac Roman: the i with diaeresis is 95, and U+4E2D, which has no place in
    // that set, is dropped while the space and "!" around it stay.
    EXPECT_EQ(field->Text(), "na\x95ve !");

    field.reset();
    EXPECT_EQ(FindEntry(host->Overlay()), nullptr);
    EXPECT_TRUE(gtk_widget_is_focus(host->DrawingArea())) << "the keys go back to the page";
}

TEST_F(ControlPlatformOnDisplay, NewerEditFieldKeepsTheFocusWhenTheOlderGoes)
{
    platform::GtkEditFieldHost fields(*host);
    auto first = fields.Open({20, 30, 60, 41}, "one", platform::EditAlignment::kLeft, nullptr);
    auto second = fields.Open({20, 50, 60, 61}, "two", platform::EditAlignment::kRight, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Pump(50);
    first.reset();
    GtkWidget* entry = FindEntry(host->Overlay());
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "two");
    // Closing a field hands the focus to the page, as the test above shows, but not when a newer
    // field has it.
    EXPECT_TRUE(gtk_widget_is_focus(entry));
    EXPECT_FALSE(PressKey(entry, GDK_KEY_Return)) << "without a handler every key is the field's";

    // A field whose window went reads as empty and goes quietly.
    host->Dispose();
    // The field object outlives its widget here, so Text and the destructor have to cope with a
    // widget that is gone.
    EXPECT_EQ(second->Text(), "");
    second.reset();
    EXPECT_EQ(fields.Open({0, 0, 10, 10}, "x", platform::EditAlignment::kLeft, nullptr), nullptr);
}

}  // namespace
