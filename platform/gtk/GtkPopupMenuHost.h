#pragma once

#include "platform/PopupMenuHost.h"

namespace platform {

class GtkWindowHost;

// Pop-up menus as GtkMenus with check items, separators and sub-menus, opened below the control's
// rect on the window's page and run in a nested main loop until the menu closes. Main thread only.
class GtkPopupMenuHost final : public PopupMenuHost {
public:
    explicit GtkPopupMenuHost(GtkWindowHost& window) : m_window(window) {}

protected:
    std::optional<PopupMenuChoice> Run(const PopupMenuTree& tree, const PopupAnchor& anchor) override;

private:
    GtkWindowHost& m_window;
};

}  // namespace platform
