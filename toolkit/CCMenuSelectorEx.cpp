/*
 * Keeps a tree of items in which each sub-menu is itself a CCMenuSelectorEx used as a container,
 * and treats the control's value as the id of a leaf. Popup flattens the tree into numbered menus
 * for the host and records which id stands at each menu position, so that the host's answer can be
 * turned back into an id. Drawing, GetText and the check marks find the current item by searching
 * the tree with FindText, and the wheel moves within one list through StepItem. The items own
 * their sub-menus, so removing an item destroys everything below it.
 */
#include "toolkit/CCMenuSelectorEx.h"

#include <cstring>
#include <optional>

#include "platform/PopupMenuHost.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/Cursor.h"
#include "toolkit/HoverTint.h"
#include "toolkit/ImagePieces.h"
#include "toolkit/TextCopy.h"
#include "toolkit/Toolkit.h"

namespace {

constexpr std::int32_t kTopMenuId = 1;
// A map key is the menu id times this plus the item's position: menu 2, item 3 gives 131075. Keys
// of different menus stay apart as long as a menu has fewer than 65536 items.
constexpr std::int64_t kMenuPositionScale = 65536;

bool SameText(const char* current, const std::string& text)
{
    // FindText gives null when no item has the value; comparing a std::string with a null pointer
    // is undefined, so that case is tested first.
    return current != nullptr && text == current;
}

}  // namespace

CCMenuSelectorEx::CCMenuSelectorEx(std::int32_t id, const CCRect& rect, std::int32_t backgroundImageId, std::int32_t,
                                   std::int32_t, CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, rect, 0, 0, 0, listener, groupBits)
{
    LoadBackground(backgroundImageId);
}

CCMenuSelectorEx::CCMenuSelectorEx(std::int32_t id, const CCPoint& origin, std::int32_t backgroundImageId,
                                   std::int32_t, std::int32_t, CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, CCRect{}, 0, 0, 0, listener, groupBits)
{
    LoadBackground(backgroundImageId);
    if (m_background != nullptr) {
        SetRect({origin.x, origin.y, origin.x + m_background->Width(), origin.y + m_background->Height()});
    }
}

CCMenuSelectorEx::~CCMenuSelectorEx() = default;

void CCMenuSelectorEx::LoadBackground(std::int32_t imageId)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (imageId != 0 && cache != nullptr) {
        m_background = cache->GetBitmap(imageId, true);
    }
}

CCMenuSelectorEx* CCMenuSelectorEx::AddItem(const char* text, std::int32_t id, std::int32_t kind, const char* shortText)
{
    MenuItemEx item;
    item.menuText = text != nullptr ? text : "";
    item.id = id;
    if (kind == kMenuItemKindSeparator) {
        item.id = kMenuSeparatorId;
    } else if (kind == kMenuItemKindSubmenu) {
        // The container has no image, listener or area of its own; it only holds items. The parent
        // keeps the id it was given, without the limit applied to leaves.
        item.subMenu = std::make_unique<CCMenuSelectorEx>(0, CCRect{}, 0, 0, 0, nullptr, 0);
    } else if (static_cast<std::uint32_t>(id) > static_cast<std::uint32_t>(kMenuItemMaxId)) {
        // A plain item passed 0xFFFF is stored as 0xEFFF and so cannot be taken for a separator. A
        // negative id becomes a large unsigned number and ends up at the same limit.
        item.id = kMenuItemMaxId;
    }
    if (shortText != nullptr) {
        item.shortText = shortText;
    }
    // Read before the item is moved from. The container is on the heap, so this pointer stays
    // valid when m_items grows, until the item itself is removed.
    CCMenuSelectorEx* container = item.subMenu.get();
    m_items.push_back(std::move(item));
    m_itemCount = static_cast<std::int32_t>(m_items.size());
    // The range covers ids, not positions, so it does not depend on the number of items.
    m_max = kMenuItemMaxId;
    m_needsRedraw = 1;
    return container;
}

CCMenuSelectorEx* CCMenuSelectorEx::ClearItems()
{
    // This also destroys the sub-menu containers, so pointers that AddItem returned for them must
    // not be used afterwards.
    m_items.clear();
    m_itemCount = 0;
    m_needsRedraw = 1;
    return this;
}

void CCMenuSelectorEx::CopyItems(const CCMenuSelectorEx* other)
{
    if (other == nullptr) {
        return;
    }
    // By index over the count as it stood, so that copying a menu into itself ends.
    const std::size_t count = other->m_items.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The texts are copied out first: when a menu is copied into itself, AddItem may
        // reallocate the very vector being read.
        const std::string text = other->m_items[i].menuText;
        const std::string shortText = other->m_items[i].shortText;
        const std::int32_t id = other->m_items[i].id;
        if (const CCMenuSelectorEx* sub = other->m_items[i].subMenu.get()) {
            AddItem(text.c_str(), id, kMenuItemKindSubmenu, shortText.c_str())->CopyItems(sub);
        } else {
            AddItem(text.c_str(), id, id == kMenuSeparatorId ? kMenuItemKindSeparator : kMenuItemKindItem,
                    shortText.c_str());
        }
    }
}

void CCMenuSelectorEx::SetTextInsets(std::int32_t dx, std::int32_t dy)
{
    m_textInsetX = dx;
    m_textInsetY = dy;
    m_textRect = {m_textRect.left + dx, m_textRect.top + dy, m_textRect.right - dx, m_textRect.bottom - dy};
}

const char* CCMenuSelectorEx::FindText(std::int32_t id, bool preferShort) const
{
    for (const MenuItemEx& item : m_items) {
        // A sub-menu parent is searched through, but its own id never counts as a match.
        if (item.subMenu != nullptr) {
            if (const char* found = item.subMenu->FindText(id, preferShort)) {
                return found;
            }
        } else if (item.id == id) {
            // The pointer refers to the item's own string and holds only until the items change.
            return preferShort && !item.shortText.empty() ? item.shortText.c_str() : item.menuText.c_str();
        }
    }
    return nullptr;
}

bool CCMenuSelectorEx::StepItem(std::int32_t& id, bool forward) const
{
    const auto count = static_cast<std::ptrdiff_t>(m_items.size());
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const MenuItemEx& item = m_items[static_cast<std::size_t>(i)];
        if (item.subMenu != nullptr) {
            // True means the id was found below, even if it could not move, so the search ends
            // here and the step never leaves that sub-menu.
            if (item.subMenu->StepItem(id, forward)) {
                return true;
            }
            continue;
        }
        if (item.id != id) {
            continue;
        }
        // Separators and sub-menu parents are skipped: with ids 10, separator, 20, a step forward
        // from 10 gives 20. From 20 there is nothing further, so the id stays and the result is
        // still true.
        for (std::ptrdiff_t j = forward ? i + 1 : i - 1; j >= 0 && j < count; j += forward ? 1 : -1) {
            const MenuItemEx& next = m_items[static_cast<std::size_t>(j)];
            if (next.subMenu == nullptr && next.id != kMenuSeparatorId) {
                id = next.id;
                break;
            }
        }
        return true;
    }
    return false;
}

std::int32_t CCMenuSelectorEx::BuildSubmenu(std::int32_t value, std::int32_t& nextMenuId, ItemMap& map,
                                            platform::PopupMenuTree& tree) const
{
    const std::int32_t menuId = nextMenuId++;
    // The menu's place is remembered as an index, because the recursion below appends to
    // tree.menus and may move its elements. For the same reason the items are gathered in a local
    // vector and stored at the end.
    const std::size_t slot = tree.menus.size();
    tree.menus.push_back({menuId, {}});
    // Searches only this container and those below it, so nothing is checked here when the value
    // belongs elsewhere in the tree.
    const char* current = FindText(value, false);
    std::vector<platform::PopupMenuItem> items;
    std::int64_t number = 0;
    for (const MenuItemEx& item : m_items) {
        // Positions count from 1, and separators and sub-menu parents take a number too, which
        // keeps them equal to the item numbers the host reports.
        ++number;
        platform::PopupMenuItem entry{item.menuText, false, false, 0};
        entry.checked = SameText(current, item.menuText) && item.id == value;
        if (item.subMenu != nullptr) {
            entry.submenu = item.subMenu->BuildSubmenu(value, nextMenuId, map, tree);
        } else {
            entry.separator = item.id == kMenuSeparatorId;
            map[menuId * kMenuPositionScale + number] = item.id;
        }
        items.push_back(std::move(entry));
    }
    tree.menus[slot].items = std::move(items);
    return menuId;
}

std::int32_t CCMenuSelectorEx::Popup(CCMouseMsg* msg)
{
    platform::PopupMenuHost* host = platform::GetPopupMenuHost();
    if (msg == nullptr || host == nullptr || m_items.empty()) {
        return -1;
    }
    platform::PopupMenuTree tree;
    tree.menus.push_back({kTopMenuId, {}});
    ItemMap map;
    std::int32_t nextMenuId = kTopMenuId + 1;
    const char* current = FindText(m_value, false);
    std::vector<platform::PopupMenuItem> items;
    std::int64_t number = 0;
    for (const MenuItemEx& item : m_items) {
        ++number;
        platform::PopupMenuItem entry{item.menuText, false, false, 0};
        if (item.subMenu != nullptr) {
            entry.submenu = item.subMenu->BuildSubmenu(m_value, nextMenuId, map, tree);
            entry.checked = SameText(current, item.menuText) && item.id == m_value;
        } else {
            entry.separator = item.id == kMenuSeparatorId;
            map[kTopMenuId * kMenuPositionScale + number] = item.id;
            // By default the text decides: if ids 1 and 2 are both called "Off" and the value is
            // 2, both are checked. With m_matchById set, only id 2 is.
            entry.checked = m_matchById != 0 ? item.id == m_value : SameText(current, item.menuText);
        }
        items.push_back(std::move(entry));
    }
    // Sub-menus were appended behind it, so the top menu is still the first.
    tree.menus.front().items = std::move(items);

    const platform::PopupAnchor anchor{{m_rect.left, m_rect.top, m_rect.right, m_rect.bottom}, msg->m_globalX,
                                       msg->m_globalY};
    const std::optional<platform::PopupMenuChoice> choice = host->Show(tree, anchor);
    if (!choice) {
        return -1;
    }
    // Sub-menu parents were never entered in the map, so an answer that names one is not found and
    // gives -1.
    const auto found = map.find(std::int64_t{choice->menuId} * kMenuPositionScale + choice->item);
    // A separator is no choice: its id would be limited to the highest item id.
    if (found == map.end() || found->second == kMenuSeparatorId) {
        return -1;
    }
    return found->second;
}

void CCMenuSelectorEx::OnMoved()
{
    m_textRect = {m_rect.left + m_textInsetX, m_rect.top + m_textInsetY, m_rect.right - m_textInsetX,
                  m_rect.bottom - m_textInsetY};
}

std::int32_t CCMenuSelectorEx::CursorAt(const CCPoint&)
{
    return kCursorPointingHand;
}

bool CCMenuSelectorEx::OnControlMessage(CCMsg* msg)
{
    return TakeSetValue(msg, false);
}

bool CCMenuSelectorEx::OnControlMouse(CCMouseMsg* msg)
{
    if (msg == nullptr || m_enabled == 0 || !IsVisibleAndShown()) {
        return false;
    }
    if (!HitTest({msg->m_x, msg->m_y})) {
        return false;
    }
    switch (msg->m_type) {
    case kMsgMouseDown: {
        if (CCPageManager* manager = GetManager()) {
            manager->SetHovered(this);
        }
        const std::int32_t choice = Popup(msg);
        if (choice >= 0) {
            SetValue(choice, true, true, false);
            Invalidate(false);
        }
        return true;
    }
    case kMsgMouseWheel: {
        std::int32_t id = m_value;
        // A negative delta steps forward. The step works on a copy, and a value that no item has
        // is left unchanged.
        if (StepItem(id, msg->m_id < 0)) {
            SetValue(id, true, true, true);
        }
        return true;
    }
    default:
        return false;
    }
}

void CCMenuSelectorEx::DrawContent(CCDrawContext* context)
{
    if (context == nullptr || !IsVisibleAndShown()) {
        return;
    }
    m_needsRedraw = 0;
    if (m_background != nullptr) {
        const ScopedTint tint(context, m_hoverTint, ShowsHoverTint());
        DrawImageWithEndCap(context, m_background, m_rect, m_endCapWidth);
    }
    if (const char* text = FindText(m_value, true)) {
        DrawTextWithFont(context, m_font, text, m_textRect, m_textAlign);
    }
}

void CCMenuSelectorEx::GetText(char* buffer, std::size_t length)
{
    // Gives the full menu text, whereas the control itself draws the short text where there is
    // one.
    CopyTextInto(buffer, length, FindText(m_value, false));
}
