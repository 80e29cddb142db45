#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/CControl.h"

namespace platform {
struct PopupMenuTree;
}

class CCMenuSelectorEx;

inline constexpr std::int32_t kMenuItemMaxId = 0xEFFF;
inline constexpr std::int32_t kMenuSeparatorId = 0xFFFF;

// Kinds of CCMenuSelectorEx::AddItem; any other kind counts as an item.
inline constexpr std::int32_t kMenuItemKindItem = 0;
inline constexpr std::int32_t kMenuItemKindSubmenu = 1;
inline constexpr std::int32_t kMenuItemKindSeparator = 2;

// One item of a CCMenuSelectorEx: a selectable leaf, a separator or the parent of a sub-menu.
struct MenuItemEx {
    std::int32_t id = 0;    // the value it stands for; kMenuSeparatorId for a separator
    std::string menuText;   // shown in the pop-up menu
    std::string shortText;  // shown in the control when current; menuText when empty
    std::unique_ptr<CCMenuSelectorEx> subMenu;  // the sub-menu's items; null for leaves and separators
};

// The current choice of a tree of items with ids, sub-menus and separators, shown on an image
// box; a click opens the tree as a pop-up menu and the chosen item's id becomes the value. Its
// range stays 1, so a message's normalised value is the id itself.
class CCMenuSelectorEx : public CControl {
public:
    // The two ignored values are accepted and not used.
    CCMenuSelectorEx(std::int32_t id, const CCRect& rect, std::int32_t backgroundImageId, std::int32_t ignored1,
                     std::int32_t ignored2, CCPageObject* listener, std::uint16_t groupBits);
    // Sized by the background at the origin; empty when it does not load.
    CCMenuSelectorEx(std::int32_t id, const CCPoint& origin, std::int32_t backgroundImageId, std::int32_t ignored1,
                     std::int32_t ignored2, CCPageObject* listener, std::uint16_t groupBits);
    ~CCMenuSelectorEx() override;

    // Appends an item (null text is ""). A separator's id becomes kMenuSeparatorId; an item's id
    // above kMenuItemMaxId, compared without sign, becomes kMenuItemMaxId. For a sub-menu parent
    // returns the container to add the sub-menu's items to; else null.
    CCMenuSelectorEx* AddItem(const char* text, std::int32_t id, std::int32_t kind, const char* shortText);
    CCMenuSelectorEx* ClearItems();
    // Appends a deep copy of the other's items.
    void CopyItems(const CCMenuSelectorEx* other);
    // Shrinks the text rect now; every move computes it from the rect again.
    void SetTextInsets(std::int32_t dx, std::int32_t dy);
    void SetEndCapWidth(std::int32_t width) { m_endCapWidth = width; }
    // The text of the first leaf or separator with the id, depth first; the short text when asked
    // for and there is one. Null when no item has the id.
    const char* FindText(std::int32_t id, bool preferShort) const;
    // Moves the id to the next (or previous) selectable item of the list that holds it; at the
    // list's end it stays. False when no item has the id.
    bool StepItem(std::int32_t& id, bool forward) const;
    // The chosen item's id, or -1.
    std::int32_t Popup(CCMouseMsg* msg);

    void OnMoved() override;
    std::int32_t CursorAt(const CCPoint& point) override;
    bool OnControlMessage(CCMsg* msg) override;
    bool OnControlMouse(CCMouseMsg* msg) override;
    void DrawContent(CCDrawContext* context) override;
    // At most length - 1 bytes, always terminated; nothing when length is 0.
    void GetText(char* buffer, std::size_t length) override;
    bool NeedsRedraw() override { return m_needsRedraw != 0; }

    std::vector<MenuItemEx> m_items;
    std::int32_t m_itemCount = 0;
    CCRect m_textRect;
    std::int32_t m_textInsetX = 0;
    std::int32_t m_textInsetY = 0;
    std::int32_t m_endCapWidth = 3;
    std::uint8_t m_needsRedraw = 0;
    std::uint8_t m_matchById = 0;

private:
    using ItemMap = std::map<std::int64_t, std::int32_t>;

    // Adds this container's menu to the tree under the next id, its sub-menus depth first after
    // it; returns the menu's id.
    std::int32_t BuildSubmenu(std::int32_t value, std::int32_t& nextMenuId, ItemMap& map,
                              platform::PopupMenuTree& tree) const;
    void LoadBackground(std::int32_t imageId);
};
