#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/ModalDepth.h"
#include "platform/PointerDelta.h"
#include "platform/gtk/GdkCursorHost.h"
#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkPopupMenuHost.h"
#include "platform/gtk/GtkStartup.h"
#include "platform/gtk/GtkWindowHost.h"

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
        host.reset();
        loop.RunPendingEvents();
        alarm(0);
    }

    bool PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs = 3000)
    {
        platform::Clock& clock = platform::GetClock();
        const std::uint32_t deadline = clock.NowMs() + timeoutMs;
        while (!done()) {
            if (platform::DeadlineReached(clock.NowMs(), deadline)) {
                return false;
            }
            loop.RunPendingEvents();
            clock.SleepFor(5);
        }
        return true;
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
    EXPECT_TRUE(platform::MainPointer().WaitingForWarp());
    Pump(50);
    gint x = 0;
    gint y = 0;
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

// What the user does with the menu once it is up, run from the nested loop.
struct MenuUser {
    MenuUser(GtkWidget* menuArea, std::function<void(GtkMenuShell*)> action) : area(menuArea), act(std::move(action)) {}

    GtkWidget* area;
    std::function<void(GtkMenuShell*)> act;
    int modalDepth = -1;
    std::vector<std::string> labels;  // of the top menu, as shown
    std::vector<bool> checked;
    bool firstHasSubmenu = false;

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
        user->act(shell);
        return G_SOURCE_REMOVE;
    }
};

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
    tree.menus = {{1, {{"Bank", false, false, 2}, {"", false, true, 0}, {"Caf\x8E", true, false, 0}, {"Plain", false, false, 0}}},
                  {2, {{"P1", false, false, 0}, {"P2", false, false, 0}}}};
    const platform::PopupAnchor anchor{{20, 30, 80, 46}, 0, 0};

    struct Case {
        const char* name;
        std::function<void(GtkMenuShell*)> act;
        std::optional<platform::PopupMenuChoice> choice;
    };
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
        g_timeout_add(50, &MenuUser::Run, &user);
        EXPECT_EQ(menus.Show(tree, anchor), c.choice) << c.name;
        EXPECT_EQ(user.modalDepth, 1) << c.name;
        EXPECT_EQ(platform::ModalDepth(), 0);
        EXPECT_EQ(user.labels, (std::vector<std::string>{"Bank", "-", "Caf\u00E9", "Plain"})) << c.name;
        EXPECT_EQ(user.checked, (std::vector<bool>{false, false, true, false})) << c.name;
        EXPECT_TRUE(user.firstHasSubmenu);
        EXPECT_EQ(gtk_menu_get_for_attach_widget(host->DrawingArea()), nullptr) << "the menu is gone";
    }
}

TEST_F(ControlPlatformOnDisplay, PopupMenuWithoutAWindowChoosesNothing)
{
    platform::GtkPopupMenuHost menus(*host);
    platform::PopupMenuTree tree;
    tree.menus = {{1, {{"Only", false, false, 0}}}};
    host->Dispose();
    EXPECT_EQ(menus.Show(tree, {}), std::nullopt);
    // A sub-menu that names its own ancestor is left out rather than followed for ever.
    ASSERT_TRUE(host->Create("Kalmor controls", 320, 240));
    host->Show();
    ASSERT_TRUE(PumpUntil([&] { return host->IsMapped(); }));
    tree.menus = {{1, {{"Loop", false, false, 1}, {"Leaf", false, false, 0}}}};
    MenuUser user(host->DrawingArea(), [](GtkMenuShell* top) { gtk_menu_shell_activate_item(top, NthItem(top, 1), TRUE); });
    g_timeout_add(50, &MenuUser::Run, &user);
    EXPECT_EQ(menus.Show(tree, {{10, 10, 20, 20}, 0, 0}), (platform::PopupMenuChoice{1, 2}));
    EXPECT_FALSE(user.firstHasSubmenu);
}

}  // namespace
