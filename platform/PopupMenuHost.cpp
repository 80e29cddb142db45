/*
 * Wraps the backend's menu run in a modal scope and holds the installed host, which is not owned
 * here.
 */
#include "platform/PopupMenuHost.h"

#include "platform/ModalDepth.h"

namespace platform {

namespace {
PopupMenuHost* g_host = nullptr;
}

const PopupMenu* PopupMenuTree::Find(std::int32_t id) const
{
    for (const PopupMenu& menu : menus) {
        if (menu.id == id) {
            return &menu;
        }
    }
    return nullptr;
}

std::optional<PopupMenuChoice> PopupMenuHost::Show(const PopupMenuTree& tree, const PopupAnchor& anchor)
{
    if (tree.menus.empty()) {
        return std::nullopt;
    }
    // Lives until Run has returned, so WindowHost drops input and holds back posted events for as
    // long as the menu is up.
    ModalScope modal;
    return Run(tree, anchor);
}

PopupMenuHost* GetPopupMenuHost()
{
    return g_host;
}

PopupMenuHost* SetPopupMenuHost(PopupMenuHost* host)
{
    PopupMenuHost* previous = g_host;
    g_host = host;
    return previous;
}

}  // namespace platform
