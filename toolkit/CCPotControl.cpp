/*
 * Turns mouse input and value messages into a control value and draws the film strip frame that
 * matches it. A press captures the mouse and prepares the drag. Later moves go to CircularMove,
 * which follows the pointer's angle, or to StepMove, which adds relative steps, depending on the
 * global drag mode. Circular drags share the last angle, the last position and a pin between
 * moves, so PositionFromPoint must run before the pin logic reads the angle.
 */
#include "toolkit/CCPotControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/Cursor.h"
#include "toolkit/KnobDrag.h"
#include "toolkit/SaturatingCast.h"
#include "toolkit/Toolkit.h"

CCPotControl::CCPotControl(std::int32_t id, const CCRect& rect, std::int32_t min, std::int32_t max,
                           std::int32_t stripImageId, std::int32_t value, bool alphaHint, CCPageObject* listener,
                           std::uint16_t groupBits, std::int32_t xOffset)
    : CControl(id, rect, min, max, value, listener, groupBits), m_xOffset(xOffset)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (stripImageId != 0 && cache != nullptr) {
        // With a rect 40 wide and an offset of 4, frames are 36 wide.
        const auto frameWidth = static_cast<std::uint16_t>(rect.Width() - xOffset);
        m_strip = cache->GetImageStripByWidth(stripImageId, frameWidth, alphaHint);
        if (m_strip != nullptr) {
            m_frameCount = m_strip->FrameCount();
        }
    }
}

CCPotControl::~CCPotControl()
{
    // A knob that goes in the middle of a drag must not leave the pointer hidden.
    if (m_captured != 0) {
        ShowCursorIfHidden();
    }
    if (m_strip != nullptr) {
        if (CCBitmapManager* cache = GetBitmapManager()) {
            cache->Release(m_strip);
        }
        m_strip = nullptr;
    }
}

void CCPotControl::OnMoved()
{
    m_labelRect = {m_rect.left + 1, m_rect.bottom - 12, m_rect.right, m_rect.bottom};
}

std::int32_t CCPotControl::CursorAt(const CCPoint&)
{
    if (m_enabled == 0) {
        return 0;
    }
    switch (g_potDragMode) {
    case kPotModeCircular:
        return kCursorKnobCircular;
    case kPotModeLinear:
        return kCursorKnobLinear;
    default:
        return kCursorKnobHorizontal;
    }
}

void CCPotControl::EndInteraction()
{
    // A knob that holds no capture leaves the drag state alone.
    if (m_captured != 0) {
        SetCapture(false);
        EndKnobDrag(KnobDragStart());
    }
}

bool CCPotControl::OnControlMessage(CCMsg* msg)
{
    if (msg == nullptr || msg->m_type != kMsgSetValue) {
        return false;
    }
    // The message carries a normalised value, so it is converted to the control's range before
    // either setter sees it.
    const std::int32_t value = NormalisedToValue(msg->m_floatValue);
    const bool redraw = msg->m_redraw != 0;
    if (msg->m_forced != 0) {
        SetValueForced(value, false, redraw, redraw);
    } else {
        SetValueWithDefaultNotify(value, redraw, redraw);
    }
    return true;
}

bool CCPotControl::IsCentre(const CCPoint& point) const
{
    return m_rect.Width() / 2 == point.x - m_rect.left && m_rect.Height() / 2 == point.y - m_rect.top;
}

float CCPotControl::PositionFromPoint(const CCPoint& point)
{
    // The distance below would be zero at the centre, and the division by it would give no usable
    // angle. This path leaves m_lastAngle as it was.
    if (IsCentre(point)) {
        return static_cast<float>(static_cast<double>(m_value) - m_min) / static_cast<float>(m_range);
    }
    const auto e = static_cast<float>(m_rect.Width() / 2 - (point.x - m_rect.left));
    const auto f = static_cast<float>(m_rect.Height() / 2 - (point.y - m_rect.top));
    const float distance = std::sqrt(e * e + f * f);
    const auto a = static_cast<float>(std::acos(static_cast<double>(e / distance)));
    float angle = 0.0f;
    // With e positive to the left and f positive upwards, the angle starts at zero on the left and
    // grows clockwise. acos cannot tell above from below, so the lower half is mirrored, and split
    // at the bottom, where the scale wraps.
    if (f > 0.0f) {
        angle = a;
    } else if (e <= 0.0f) {
        angle = 6.2831855f - a;
    } else {
        angle = -a;
    }
    // The quarter turn puts 0 at the bottom, 0.25 left, 0.5 at the top and 0.75 right. With the
    // default fields the top gives (0.5 - 0.1) * 1.25 = 0.5.
    const float g = static_cast<float>(static_cast<double>(angle) / 6.283185307) + 0.25f;
    m_lastAngle = g;
    return (g - m_startFraction) * m_positionScale;
}

std::int32_t CCPotControl::ValueOfPosition(float position) const
{
    const float y = static_cast<float>(m_min) + static_cast<float>(m_range) * position;
    return SaturatingRound<std::int32_t>(static_cast<double>(y));
}

void CCPotControl::ApplyStep(std::int64_t step)
{
    // The sum is made in 64 bits, so a step up from INT32_MAX stays there instead of overflowing.
    const std::int64_t next = std::clamp<std::int64_t>(std::int64_t{m_value} + step, INT32_MIN, INT32_MAX);
    SetValue(static_cast<std::int32_t>(next), true, true, true);
}

bool CCPotControl::StepMove(const CCMouseMsg& msg)
{
    const DragDelta delta = TakeDragDelta(msg);
    const std::int64_t absX = std::llabs(delta.dx);
    const std::int64_t absY = std::llabs(delta.dy);
    std::int64_t step = 0;
    // Mostly vertical movement is proportional: a dy of -kPotPixelsPerRange moves the value by
    // about the whole range. A tie between the axes counts as vertical.
    if (g_potDragMode == kPotModeLinear && absY >= absX) {
        const double exact = static_cast<double>(m_range) / -static_cast<double>(kPotPixelsPerRange) * delta.dy;
        step = SaturatingCast<std::int64_t>(exact);
    } else {
        // Horizontal movement gives one unit however far it went. The comparison is strict, so
        // linear mode steps on reaching its constant, the other mode on exceeding its own.
        const std::int64_t threshold =
            g_potDragMode == kPotModeLinear ? kPotLinearHorizontalThreshold - 1 : kPotHorizontalThreshold;
        step = absX > threshold ? (delta.dx > 0 ? 1 : -1) : 0;
    }
    if (step == 0) {
        // Movement too small for a step is kept rather than dropped, and the pointer is not
        // warped.
        StoreDragDelta(delta.dx, delta.dy);
        return true;
    }
    WarpCursorTo(m_pressPoint);
    ApplyStep(step);
    return true;
}

bool CCPotControl::CircularMove(const CCPoint& point)
{
    // At the centre there is no angle to follow: the move changes nothing.
    if (IsCentre(point)) {
        return false;
    }
    const float p = PositionFromPoint(point);
    const float q = m_lastPosition;
    bool decreasing = p <= q;
    // A jump between the two ends of the gap under the knob reverses the plain comparison: going
    // from -0.05 to 1.05 crosses the bottom anticlockwise, so it counts as decreasing.
    if (q < 0.0f && p > 1.0f) {
        decreasing = true;
    } else if (q > 1.0f && p < 0.0f) {
        decreasing = false;
    }
    // Stored before the early returns below, so direction is judged from the latest point even
    // while the value is held.
    m_lastPosition = p;

    const float g = m_lastAngle;
    const bool dead = g > m_endFraction || g < m_startFraction;
    const bool liveLow = !dead && g <= 0.5f;
    const bool liveHigh = !dead && !liveLow;
    // Entering the gap pins the knob to the end it was turned past. Coming back into the half next
    // to that end releases it.
    if (dead && m_pinned == kKnobPinNone) {
        m_pinned = decreasing ? kKnobPinLow : kKnobPinHigh;
    } else if (liveLow && m_pinned == kKnobPinLow) {
        m_pinned = kKnobPinNone;
    } else if (liveHigh && m_pinned == kKnobPinHigh) {
        m_pinned = kKnobPinNone;
    }
    if (m_pinned == kKnobPinHigh) {
        // Pinned high, the pointer may cross the bottom without the value jumping to the minimum:
        // at 0.05 or 0.2 nothing changes, while at 0.3 the pin drops and the value follows again.
        // The low pin mirrors this at 0.75.
        if (g < 0.25f) {
            return false;
        }
        if (liveLow) {
            m_pinned = kKnobPinNone;
        }
    } else if (m_pinned == kKnobPinLow) {
        if (g > 0.75f) {
            return false;
        }
        if (liveHigh) {
            m_pinned = kKnobPinNone;
        }
    }
    SetValue(ValueOfPosition(p), true, true, true);
    return false;
}

bool CCPotControl::OnControlMouse(CCMouseMsg* msg)
{
    if (msg == nullptr || m_enabled == 0) {
        return false;
    }
    const CCPoint point{msg->m_x, msg->m_y};
    switch (msg->m_type) {
    case kMsgMouseDown:
        if (!m_rect.Contains(point)) {
            return false;
        }
        SetCapture(true);
        if (g_potDragMode == kPotModeCircular) {
            // The first move compares against this position, and a pin left from an earlier drag
            // would hold the value.
            m_lastPosition = PositionFromPoint(point);
            m_pinned = kKnobPinNone;
        } else {
            // Global coordinates, because StepMove warps the pointer back to this point after each
            // step.
            m_pressPoint = {msg->m_globalX, msg->m_globalY};
            BeginKnobDrag(m_pressPoint);
        }
        return true;
    case kMsgMouseUp:
        if (m_captured == 0) {
            return false;
        }
        SetCapture(false);
        EndKnobDrag(KnobDragStart());
        return true;
    case kMsgMouseWheel:
        if (!m_rect.Contains(point)) {
            return false;
        }
        // Just the sign of m_id counts, so a larger turn in one message is still one step.
        ApplyStep(msg->m_id > 0 ? 1 : -1);
        return true;
    case kMsgMouseMoved:
        if (m_captured == 0) {
            return false;
        }
        return g_potDragMode == kPotModeCircular ? CircularMove(point) : StepMove(*msg);
    default:
        return false;
    }
}

void CCPotControl::DrawContent(CCDrawContext* context)
{
    // A zero frame count must stop here, since the clamp below would get an upper bound under its
    // lower one.
    if (context == nullptr || m_strip == nullptr || m_frameCount == 0) {
        return;
    }
    // 64 bits: the frame count times the value's offset overflows 32 bits for wide ranges.
    std::int64_t frame = 0;
    if (m_max != m_min) {
        frame = std::int64_t{m_frameCount} * (std::int64_t{m_value} - m_min) / (std::int64_t{m_max} - m_min);
    }
    // The maximum maps one past the last frame: with 64 frames over 0 to 100, value 50 gives frame
    // 32, but 100 gives 64, cut to 63.
    frame = std::clamp<std::int64_t>(frame, 0, m_frameCount - 1);
    context->DrawStripFrame(m_strip, {m_rect.left + m_xOffset, m_rect.top}, static_cast<std::uint16_t>(frame));
}
