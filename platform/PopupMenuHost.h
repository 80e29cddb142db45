#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/PixelRect.h"

namespace platform {

// One entry of a pop-up menu. Item numbers count from 1 in the order of the menu's list; every
// entry keeps its number, separators and sub-menu parents included.
struct PopupMenuItem {
    std::string text;  // the program's bytes; the backend makes them displayable
    bool checked = false;
    bool separator = false;
    std::int32_t submenu = 0;  // the id of the menu it opens; 0 for none

    friend bool operator==(const PopupMenuItem&, const PopupMenuItem&) = default;
};

struct PopupMenu {
    std::int32_t id = 0;
    std::vector<PopupMenuItem> items;

    friend bool operator==(const PopupMenu&, const PopupMenu&) = default;
};

// A menu with its sub-menus: the first menu is the one that pops up, the others are reached
// through the items' sub-menu ids.
struct PopupMenuTree {
    std::vector<PopupMenu> menus;

    const PopupMenu* Find(std::int32_t id) const;
};

struct PopupMenuChoice {
    std::int32_t menuId = 0;
    std::int32_t item = 0;

    friend bool operator==(const PopupMenuChoice&, const PopupMenuChoice&) = default;
};

// Where the menu opens: at the control's rect in the page's coordinates; the pointer's screen
// position for backends that open menus at the pointer.
struct PopupAnchor {
    PixelRect rect;
    std::int32_t globalX = 0;
    std::int32_t globalY = 0;
};

// Shows pop-up menus over the main window and waits for the user's choice. Main thread only.
class PopupMenuHost {
public:
    virtual ~PopupMenuHost() = default;
    // Runs the menu with the modal depth raised for as long as it is up; nothing when it is
    // cancelled or cannot be shown.
    std::optional<PopupMenuChoice> Show(const PopupMenuTree& tree, const PopupAnchor& anchor);

protected:
    virtual std::optional<PopupMenuChoice> Run(const PopupMenuTree& tree, const PopupAnchor& anchor) = 0;
};

// The host the program uses; null until start-up installs one (menus then choose nothing).
PopupMenuHost* GetPopupMenuHost();
// Returns the previous host.
PopupMenuHost* SetPopupMenuHost(PopupMenuHost* host);

}  // namespace platform
