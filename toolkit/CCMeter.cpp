/*
 * Draws a background and over it a slice of a fill image, sized by where the value lies between
 * the minimum and maximum. The constructor loads both images and takes the rect from one of them;
 * messages change the value, and each draw computes the slice afresh from the value, the range and
 * the rect. A disabled meter ignores messages and draws nothing.
 */
#include "toolkit/CCMeter.h"

#include <algorithm>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/ImagePieces.h"
#include "toolkit/Toolkit.h"

CCMeter::CCMeter(std::int32_t id, const CCPoint& origin, std::int32_t backgroundImageId, std::int32_t fillImageId,
                 std::int32_t min, std::int32_t max, std::int32_t value, bool horizontal, CCPageObject* listener,
                 std::uint16_t groupBits)
    : CControl(id, CCRect{}, min, max, value, listener, groupBits), m_horizontal(horizontal ? 1 : 0)
{
    if (CCBitmapManager* cache = GetBitmapManager()) {
        if (backgroundImageId != 0) {
            m_background = cache->GetBitmap(backgroundImageId, true);
        }
        if (fillImageId != 0) {
            m_fillImage = cache->GetBitmap(fillImageId, false);
        }
    }
    const CCBitmap* sizer = m_background != nullptr ? m_background : m_fillImage;
    if (sizer != nullptr) {
        SetRect({origin.x, origin.y, origin.x + sizer->Width(), origin.y + sizer->Height()});
    }
}

CCMeter::~CCMeter()
{
    // Only the fill image, which this class declares, is given back here; m_background belongs to
    // the base class.
    if (m_fillImage != nullptr) {
        if (CCBitmapManager* cache = GetBitmapManager()) {
            cache->Release(m_fillImage);
        }
        m_fillImage = nullptr;
    }
}

bool CCMeter::OnControlMessage(CCMsg* msg)
{
    if (msg == nullptr || m_enabled == 0 || msg->m_type != kMsgSetValue) {
        return false;
    }
    // A normalised value of 0 looks the same as an unset one, so m_intValue is used then: 0.5 is
    // converted through the range, while 0 with an m_intValue of 7 sets 7.
    const std::int32_t value = msg->m_floatValue > 0.0f ? NormalisedToValue(msg->m_floatValue) : msg->m_intValue;
    SetValueWithDefaultNotify(value, msg->m_redraw != 0, false);
    return true;
}

CCRect CCMeter::OpaqueBackgroundRect() const
{
    return m_enabled != 0 ? CControl::OpaqueBackgroundRect() : CCRect{};
}

void CCMeter::DrawContent(CCDrawContext* context)
{
    if (context == nullptr || m_enabled == 0) {
        return;
    }
    if (m_background != nullptr) {
        context->DrawBitmap(m_background, {m_rect.left, m_rect.top}, {0, 0}, {0, 0});
    }
    // An empty range would make the divisions below divide by zero.
    if (m_fillImage == nullptr || m_min == m_max) {
        return;
    }
    // Wide: the value may lie far outside the range before it is first applied.
    const std::int64_t offset = std::int64_t{m_value} - m_min;
    const std::int64_t span = std::int64_t{m_max} - m_min;
    if (m_horizontal != 0) {
        const std::int64_t width = m_rect.Width();
        // At a width of 100 and a range of 0 to 10, value 5 fills 50 columns and value 10 fills
        // 99, as the cap leaves one column free.
        const std::int64_t fill = std::min(offset * width / span, width - 1);
        if (fill <= 0) {
            return;
        }
        const auto columns = static_cast<std::int32_t>(fill);
        if (m_fillDirection == 0) {
            DrawImagePiece(context, m_fillImage, {m_rect.left, m_rect.top}, {0, 0}, {columns, m_rect.Height()});
        } else if (m_fillDirection == 1) {
            DrawImagePiece(context, m_fillImage, {m_rect.right - columns, m_rect.top}, {0, 0},
                           {columns, m_rect.Height()});
        }
        return;
    }
    const std::int64_t height = m_rect.Height();
    const std::int64_t filled = offset * height / span;
    const std::int64_t rest = height - filled;
    // A value above the maximum makes the rest negative, and then no fill is drawn.
    if (rest < 0 || filled <= 0) {
        return;
    }
    const auto rows = static_cast<std::int32_t>(filled);
    const auto skipped = static_cast<std::int32_t>(rest);
    // With a height of 80 and 20 rows filled, 60 are skipped: direction 0 draws at 60 from image
    // row 60, direction 2 at 60 from image row 0.
    const bool fromBottom = m_fillDirection == 0 || m_fillDirection == 2;
    const bool lowerPart = m_fillDirection == 0 || m_fillDirection == 3;
    if (m_fillDirection < 0 || m_fillDirection > 3) {
        return;
    }
    DrawImagePiece(context, m_fillImage, {m_rect.left, fromBottom ? m_rect.top + skipped : m_rect.top},
                   {0, lowerPart ? skipped : 0}, {m_rect.Width(), rows});
}
