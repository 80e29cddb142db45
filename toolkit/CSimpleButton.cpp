/*
 * Draws a button from an image strip, choosing the frame by whether the value is zero. One
 * constructor fetches the strip itself by the rect's width and the other leaves that to the base
 * class; drawing needs the strip and does nothing without it.
 */
#include "toolkit/CSimpleButton.h"

#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/HoverTint.h"
#include "toolkit/Toolkit.h"

CSimpleButton::CSimpleButton(std::int32_t id, const CCRect& rect, std::int32_t stripImageId, std::int32_t mode,
                             std::int32_t value, bool alphaHint, CCPageObject* listener, std::uint16_t groupBits)
    : CCOnOffButton(id, rect, mode, value, listener, groupBits)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (stripImageId != 0 && cache != nullptr) {
        m_strip = cache->GetImageStripByWidth(stripImageId, static_cast<std::uint16_t>(rect.Width()), alphaHint);
    }
}

CSimpleButton::CSimpleButton(std::int32_t id, const CCPoint& origin, std::int32_t stripImageId,
                             std::uint16_t frameCount, std::int32_t mode, std::int32_t value, bool alphaHint,
                             CCPageObject* listener, std::uint16_t groupBits)
    : CCOnOffButton(id, origin, stripImageId, frameCount, mode, value, alphaHint, listener, groupBits)
{
}

void CSimpleButton::DrawContent(CCDrawContext* context)
{
    if (context == nullptr || !IsVisibleAndShown() || m_strip == nullptr) {
        return;
    }
    // The tint must be a named local: it lasts until the function returns, so it covers the frame
    // drawn below and is then put back.
    const ScopedTint tint(context, m_hoverTint, ShowsHoverTint());
    context->DrawStripFrame(m_strip, {m_rect.left, m_rect.top}, m_value != 0 ? 1 : 0);
}
