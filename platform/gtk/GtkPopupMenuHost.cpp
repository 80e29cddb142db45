#include "platform/gtk/GtkPopupMenuHost.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/MacRomanText.h"
#include "platform/gtk/GtkWindowHost.h"

namespace platform {

namespace {

struct RunState;

struct ItemData {
    RunState* state;
    PopupMenuChoice choice;
};

struct RunState {
    GMainLoop* loop = nullptr;
    guint quitSource = 0;
    bool over = false;
    std::optional<PopupMenuChoice> choice;
    std::vector<std::unique_ptr<ItemData>> items;
};

void OnItemActivate(GtkMenuItem*, gpointer data)
{
    auto* item = static_cast<ItemData*>(data);
    item->state->choice = item->choice;
}

gboolean QuitLoop(gpointer data)
{
    auto* state = static_cast<RunState*>(data);
    state->quitSource = 0;
    state->over = true;
    g_main_loop_quit(state->loop);
    return G_SOURCE_REMOVE;
}

// The page's window went (destroyed from outside) while the menu was up: no item can be chosen
// any more, and the orphaned menu would keep the nested loop, and so the modal depth, for ever.
void OnAreaDestroyed(GtkWidget*, gpointer data)
{
    auto* state = static_cast<RunState*>(data);
    state->over = true;
    if (state->loop != nullptr) {
        g_main_loop_quit(state->loop);
    }
}

// GTK deactivates the menu before it activates the chosen item: the loop ends only once that
// has run.
void OnDeactivate(GtkMenuShell*, gpointer data)
{
    auto* state = static_cast<RunState*>(data);
    if (state->quitSource == 0 && !state->over) {
        state->quitSource = g_idle_add(&QuitLoop, state);
    }
}

// The program's bytes as a label: Mac Roman shown as its characters, never as broken UTF-8.
gchar* Label(const std::string& text)
{
    return g_utf8_make_valid(MacRomanToUtf8(text).c_str(), -1);
}

// A menu and, depth first, its sub-menus; a sub-menu that is missing or already on the way
// down (a loop in the tree) is left out, its parent item kept so the numbers stay in step.
GtkWidget* BuildMenu(const PopupMenuTree& tree, const PopupMenu& menu, RunState& state,
                     std::vector<std::int32_t>& path)
{
    path.push_back(menu.id);
    GtkWidget* widget = gtk_menu_new();
    std::int32_t number = 0;
    for (const PopupMenuItem& item : menu.items) {
        ++number;
        GtkWidget* entry = nullptr;
        if (item.separator) {
            entry = gtk_separator_menu_item_new();
        } else {
            gchar* label = Label(item.text);
            entry = item.checked ? gtk_check_menu_item_new_with_label(label) : gtk_menu_item_new_with_label(label);
            g_free(label);
            if (item.checked) {
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(entry), TRUE);
            }
            const PopupMenu* sub = item.submenu != 0 ? tree.Find(item.submenu) : nullptr;
            bool onPath = false;
            for (std::int32_t id : path) {
                onPath = onPath || (sub != nullptr && id == sub->id);
            }
            if (sub != nullptr && !onPath) {
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry), BuildMenu(tree, *sub, state, path));
            } else if (item.submenu == 0) {
                // Connected after the check mark is set, which itself activates the item.
                state.items.push_back(std::make_unique<ItemData>(ItemData{&state, {menu.id, number}}));
                g_signal_connect(entry, "activate", G_CALLBACK(&OnItemActivate), state.items.back().get());
            }
        }
        gtk_widget_show(entry);
        gtk_menu_shell_append(GTK_MENU_SHELL(widget), entry);
    }
    path.pop_back();
    return widget;
}

}  // namespace

std::optional<PopupMenuChoice> GtkPopupMenuHost::Run(const PopupMenuTree& tree, const PopupAnchor& anchor)
{
    GtkWidget* area = m_window.DrawingArea();
    if (area == nullptr || !gtk_widget_get_realized(area) || tree.menus.empty()) {
        return std::nullopt;
    }
    RunState state;
    std::vector<std::int32_t> path;
    GtkWidget* menu = BuildMenu(tree, tree.menus.front(), state, path);
    // Our own reference: destroying the page's window takes the attached menu with it.
    g_object_ref_sink(menu);
    gtk_menu_attach_to_widget(GTK_MENU(menu), area, nullptr);
    g_signal_connect(menu, "deactivate", G_CALLBACK(&OnDeactivate), &state);
    GtkWidget* watchedArea = area;
    g_object_add_weak_pointer(G_OBJECT(area), reinterpret_cast<gpointer*>(&watchedArea));
    const gulong areaDestroyed = g_signal_connect(area, "destroy", G_CALLBACK(&OnAreaDestroyed), &state);

    const GdkRectangle rect{anchor.rect.left, anchor.rect.top, std::max(anchor.rect.Width(), 1),
                            std::max(anchor.rect.Height(), 1)};
    gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(area), &rect, GDK_GRAVITY_SOUTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
    // A menu that could not take the pointer closes at once, or never shows.
    if (gtk_widget_get_visible(menu) || state.quitSource != 0) {
        state.loop = g_main_loop_new(nullptr, FALSE);
        if (!state.over) {
            g_main_loop_run(state.loop);
        }
        g_main_loop_unref(state.loop);
    }
    if (state.quitSource != 0) {
        g_source_remove(state.quitSource);
    }
    if (watchedArea != nullptr) {
        g_signal_handler_disconnect(watchedArea, areaDestroyed);
        g_object_remove_weak_pointer(G_OBJECT(watchedArea), reinterpret_cast<gpointer*>(&watchedArea));
    }
    g_signal_handlers_disconnect_by_data(menu, &state);
    gtk_widget_destroy(menu);
    g_object_unref(menu);
    return watchedArea != nullptr ? state.choice : std::nullopt;
}

}  // namespace platform
