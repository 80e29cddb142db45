/*
 * Keeps a flat list of texts and treats the control's value as an index into it. A press inside
 * the rect opens a pop-up menu built from the list, and the wheel steps the value by one; both end
 * in SetValue. Drawing and GetText read the text back through GetCurrentItemText, which tolerates
 * a value that matches no item. SetItems must keep the item count, the range and the stored texts
 * in step.
 */
#include "toolkit/CCMenuSelector.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/PopupMenuHost.h"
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

}  // namespace

CCMenuSelector::CCMenuSelector(std::int32_t id, const CCRect& rect, std::int32_t backgroundImageId, std::int32_t,
                               std::int32_t, CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, rect, 0, 0, 0, listener, groupBits)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (backgroundImageId != 0 && cache != nullptr) {
        m_background = cache->GetBitmap(backgroundImageId, true);
    }
}

CCMenuSelector::~CCMenuSelector() = default;

void CCMenuSelector::SetItems(const char* const* texts, std::int32_t count)
{
    m_items.clear();
    // The count follows what was stored: a null array holds no items, whatever the count says.
    for (std::int32_t i = 0; texts != nullptr && i < count; ++i) {
        m_items.emplace_back(texts[i] != nullptr ? texts[i] : "");
    }
    m_itemCount = static_cast<std::int32_t>(m_items.size());
    m_min = 0;
    // Three items give the range 0 to 2. An empty list gives -1, which makes Popup return before
    // it builds a menu.
    m_max = m_itemCount - 1;
    m_range = 1;
    m_needsRedraw = 1;
}

const char* CCMenuSelector::GetCurrentItemText()
{
    // SetItems leaves the value alone, so a shorter list can leave it past the end. The count is a
    // public field and is therefore checked along with the vector's real size.
    if (m_value < 0 || m_value >= m_itemCount || static_cast<std::size_t>(m_value) >= m_items.size()) {
        return "";
    }
    return m_items[static_cast<std::size_t>(m_value)].c_str();
}

std::int32_t CCMenuSelector::Popup(CCMouseMsg* msg)
{
    platform::PopupMenuHost* host = platform::GetPopupMenuHost();
    // The lower limit wins: with m_max at 1 over five items, only items 0 and 1 are offered.
    const std::int32_t last = std::min(m_max, m_itemCount - 1);
    if (msg == nullptr || host == nullptr || m_items.empty() || last < 0) {
        return -1;
    }
    platform::PopupMenuTree tree;
    tree.menus.push_back({kTopMenuId, {}});
    std::vector<platform::PopupMenuItem>& items = tree.menus.front().items;
    for (std::int32_t i = 0; i <= last; ++i) {
        items.push_back({m_items[static_cast<std::size_t>(i)], i == m_value, false, 0});
    }
    const platform::PopupAnchor anchor{{m_rect.left, m_rect.top, m_rect.right, m_rect.bottom}, msg->m_globalX,
                                       msg->m_globalY};
    const std::optional<platform::PopupMenuChoice> choice = host->Show(tree, anchor);
    // The host numbers items from 1, so its item 3 is index 2 here. Anything outside the offered
    // items counts as no choice.
    if (!choice || choice->menuId != kTopMenuId || choice->item < 1 || choice->item > last + 1) {
        return -1;
    }
    return choice->item - 1;
}

void CCMenuSelector::OnMoved()
{
    m_textRect = {m_rect.left + m_textInsetX, m_rect.top + m_textInsetY, m_rect.right - m_textInsetX,
                  m_rect.bottom - m_textInsetY};
}

std::int32_t CCMenuSelector::CursorAt(const CCPoint&)
{
    return kCursorPointingHand;
}

bool CCMenuSelector::OnControlMessage(CCMsg* msg)
{
    return TakeSetValue(msg, false);
}

bool CCMenuSelector::OnControlMouse(CCMouseMsg* msg)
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
        // A cancelled menu gives -1 and leaves the value alone, but the press still counts as
        // handled.
        if (choice >= 0) {
            SetValue(choice, true, true, false);
            Invalidate(false);
        }
        return true;
    }
    case kMsgMouseWheel:
        // With fewer than two items there is nowhere to step to, and the limits would give a
        // value that is no index.
        if (m_itemCount > 1) {
            // A range set from outside may put the value at an end of 32 bits: the step stops there.
            constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
            constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
            // Only the sign of the wheel delta matters: from value 2, a delta of 5 steps to 1 and
            // a delta of -5 to 3. The sum is made in 64 bits so that it cannot overflow before the
            // clamp.
            const std::int64_t stepped = static_cast<std::int64_t>(m_value) + (msg->m_id > 0 ? -1 : 1);
            SetValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(stepped, kLowest, kHighest)), true, true,
                     true);
        }
        return true;
    default:
        return false;
    }
}

void CCMenuSelector::DrawContent(CCDrawContext* context)
{
    if (context == nullptr || !IsVisibleAndShown()) {
        return;
    }
    // Cleared only after the visibility check, so a hidden control keeps its request to be
    // redrawn.
    m_needsRedraw = 0;
    if (m_background != nullptr) {
        // The tint object lives until the end of this block, so it is gone before the text is
        // drawn.
        const ScopedTint tint(context, m_hoverTint, ShowsHoverTint());
        DrawImageWithEndCap(context, m_background, m_rect, m_endCapWidth);
    }
    if (m_itemCount > 0) {
        DrawTextWithFont(context, m_font, GetCurrentItemText(), m_textRect, m_textAlign);
    }
}

void CCMenuSelector::GetText(char* buffer, std::size_t length)
{
    CopyTextInto(buffer, length, GetCurrentItemText());
}
