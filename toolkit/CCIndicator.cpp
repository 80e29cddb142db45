/*
 * Shows a value as one frame of an image strip. The constructor obtains the strip from the bitmap
 * manager and derives both the rect and the value range from it; messages then set the value,
 * which the draw uses as the frame number. Mouse input is declined.
 */
#include "toolkit/CCIndicator.h"

#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/Toolkit.h"

CCIndicator::CCIndicator(std::int32_t id, const CCPoint& origin, std::int32_t stripImageId, std::uint16_t frameCount,
                         std::int32_t value, bool alphaHint, CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, CCRect{}, 0, 1, value, listener, groupBits)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (stripImageId == 0 || cache == nullptr) {
        return;
    }
    m_strip = cache->GetImageStripByCount(stripImageId, frameCount, alphaHint);
    if (m_strip != nullptr) {
        SetRect({origin.x, origin.y, origin.x + m_strip->FrameWidth(), origin.y + m_strip->Height()});
        // A strip of 4 frames gives the range 0 to 3, so a value within the range is a frame
        // index.
        SetRange(0, m_strip->FrameCount() - 1);
    }
}

CCIndicator::~CCIndicator()
{
    // The strip goes back to the manager that supplied it; with no manager left, the pointer is
    // just dropped.
    if (m_strip != nullptr) {
        if (CCBitmapManager* cache = GetBitmapManager()) {
            cache->Release(m_strip);
        }
        m_strip = nullptr;
    }
}

bool CCIndicator::OnControlMessage(CCMsg* msg)
{
    return TakeSetValue(msg, true);
}

bool CCIndicator::OnControlMouse(CCMouseMsg*)
{
    return false;
}

void CCIndicator::DrawContent(CCDrawContext* context)
{
    if (context != nullptr && IsVisibleAndShown() && m_strip != nullptr) {
        context->DrawStripFrame(m_strip, {m_rect.left, m_rect.top}, static_cast<std::uint16_t>(m_value));
    }
}
