/*
 * Shows a value as the visible left part of a bar image over an optional background. The
 * constructor fetches the bitmaps and takes the control's size from them, and DrawContent works
 * out the visible width anew from m_value and m_range on each draw.
 */
#include "toolkit/CCSimpleProgress.h"

#include <algorithm>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/ImagePieces.h"
#include "toolkit/Toolkit.h"

CCSimpleProgress::CCSimpleProgress(std::int32_t id, const CCPoint& origin, std::int32_t backgroundImageId,
                                   std::int32_t barImageId, std::int32_t min, std::int32_t max,
                                   CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, CCRect{}, min, max, 0, listener, groupBits)
{
    if (CCBitmapManager* cache = GetBitmapManager()) {
        if (barImageId != 0) {
            m_bar = cache->GetBitmap(barImageId, false);
        }
        if (backgroundImageId != 0) {
            m_background = cache->GetBitmap(backgroundImageId, true);
        }
    }
    // With neither bitmap the rect stays empty.
    const CCBitmap* sizer = m_background != nullptr ? m_background : m_bar;
    if (sizer != nullptr) {
        SetRect({origin.x, origin.y, origin.x + sizer->Width(), origin.y + sizer->Height()});
    }
}

CCSimpleProgress::~CCSimpleProgress()
{
    if (m_bar != nullptr) {
        if (CCBitmapManager* cache = GetBitmapManager()) {
            cache->Release(m_bar);
        }
        m_bar = nullptr;
    }
}

void CCSimpleProgress::DrawContent(CCDrawContext* context)
{
    if (context == nullptr) {
        return;
    }
    if (m_background != nullptr) {
        context->DrawBitmap(m_background, {m_rect.left, m_rect.top}, {0, 0}, {0, 0});
    }
    // At 0 or below only the background is seen.
    if (m_bar == nullptr || m_value <= 0) {
        return;
    }
    CCPoint offset;
    if (m_background != nullptr) {
        // Half the difference in size on each axis: a bar 180 wide in a background 200 wide starts
        // 10 in.
        offset = {(m_background->Width() - m_bar->Width()) / 2, (m_background->Height() - m_bar->Height()) / 2};
    }
    // Kept within the bar: a value past the maximum, or a range below 1, must not reach beyond it.
    const std::int64_t width =
        std::clamp<std::int64_t>(std::int64_t{m_value} * m_bar->Width() / m_range, 0, m_bar->Width());
    DrawImagePiece(context, m_bar, {m_rect.left + offset.x, m_rect.top + offset.y}, {0, 0},
                   {static_cast<std::int32_t>(width), m_bar->Height()});
}
