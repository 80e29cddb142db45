/*
 * Turns mouse messages into value changes for an image button and draws the strip frame that
 * matches its state. A press sets m_pressed, the release acts by mode, and both go through
 * SetValue, with hold mode also setting the value on the press itself. m_pressed and m_hovering
 * are shared by the mouse handler, CurrentFrame and DrawContent, so each place that changes them
 * asks for a redraw. EndInteraction closes a press that gets no release, and the strip is borrowed
 * from the bitmap manager and handed back in the destructor.
 */
#include "toolkit/CCOnOffButton.h"

#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/Cursor.h"
#include "toolkit/HoverTint.h"
#include "toolkit/Toolkit.h"

CCOnOffButton::CCOnOffButton(std::int32_t id, const CCPoint& origin, std::int32_t stripImageId,
                             std::uint16_t frameCount, std::int32_t mode, std::int32_t value, bool alphaHint,
                             CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, CCRect{}, 0, 1, value, listener, groupBits), m_mode(mode)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (stripImageId == 0 || cache == nullptr) {
        return;
    }
    m_strip = cache->GetImageStripByCount(stripImageId, frameCount, alphaHint);
    if (m_strip != nullptr) {
        SetRect({origin.x, origin.y, origin.x + m_strip->FrameWidth(), origin.y + m_strip->Height()});
    }
}

CCOnOffButton::CCOnOffButton(std::int32_t id, const CCRect& rect, std::int32_t mode, std::int32_t value,
                             CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, rect, 0, 1, value, listener, groupBits), m_mode(mode)
{
}

CCOnOffButton::~CCOnOffButton()
{
    if (m_strip != nullptr) {
        // With no bitmap manager there is nobody to hand the strip back to, so the pointer is just
        // dropped.
        if (CCBitmapManager* cache = GetBitmapManager()) {
            cache->Release(m_strip);
        }
        m_strip = nullptr;
    }
}

void CCOnOffButton::OnEnabledChanged(bool enabled)
{
    CControl::OnEnabledChanged(enabled);
    if (!enabled) {
        // A disabled button ignores mouse moves, so a hover flag left at 1 would keep the tint and
        // the hover frame on until it was enabled again.
        m_hovering = 0;
        Invalidate(false);
    }
}

void CCOnOffButton::EndInteraction()
{
    if (m_pressed == 0) {
        return;
    }
    // Otherwise the button would stay pressed and take the next release anywhere on the page.
    m_pressed = 0;
    m_hovering = 0;
    if (m_mode == kButtonHold) {
        SetValue(0, true, true, false);
    }
    RequestRedraw();
}

std::int32_t CCOnOffButton::CursorAt(const CCPoint&)
{
    return kCursorPointingHand;
}

bool CCOnOffButton::OnControlMessage(CCMsg* msg)
{
    return TakeSetValue(msg, true);
}

bool CCOnOffButton::TracksHover() const
{
    // In other modes without a tint, hovering would not change the picture, so m_hovering stays 0
    // and mouse moves cause no redraw.
    return m_mode == kButtonPulseHover || HasHoverTint(m_hoverTint);
}

void CCOnOffButton::RequestRedraw()
{
    if (m_strip != nullptr) {
        Invalidate(true);
    }
}

void CCOnOffButton::Release()
{
    // Runs for a release inside the button. Hold mode has no case because OnControlMouse has
    // already set its 0, wherever the release landed.
    switch (m_mode) {
    case kButtonToggle:
        SetValue(m_value == 0 ? 1 : 0, true, true, false);
        break;
    case kButtonPulse:
    case kButtonPulseHover:
        m_hovering = 0;
        // Both calls are needed: the first brings the value to 1, the second back to 0, so the
        // button rests at 0 and the next click can pulse again.
        SetValue(1, true, false, false);
        SetValue(0, false, true, false);
        break;
    case kButtonSetOnly:
        if (m_value == 0) {
            SetValue(1, true, true, false);
        }
        break;
    default:
        break;
    }
}

bool CCOnOffButton::OnControlMouse(CCMouseMsg* msg)
{
    if (msg == nullptr || m_enabled == 0 || !IsVisibleAndShown()) {
        return false;
    }
    const CCPoint point{msg->m_x, msg->m_y};
    switch (msg->m_type) {
    case kMsgMouseDown:
        if (!HitTest(point)) {
            return false;
        }
        m_pressed = 1;
        m_hovering = 0;
        if (m_mode == kButtonHold) {
            SetValue(1, true, true, false);
        }
        RequestRedraw();
        return true;
    case kMsgMouseUp:
        // A release that did not start with a press here is left for other objects.
        if (m_pressed == 0) {
            return false;
        }
        if (m_mode == kButtonHold) {
            SetValue(0, true, true, false);
        }
        if (HitTest(point)) {
            Release();
        }
        m_pressed = 0;
        m_hovering = 0;
        RequestRedraw();
        return true;
    case kMsgMouseMoved:
        if (TracksHover()) {
            const std::uint8_t hovering = HitTest(point) ? 1 : 0;
            if (hovering != m_hovering) {
                m_hovering = hovering;
                RequestRedraw();
            }
        }
        // The move is never taken, even when the hover changed, so that later objects in the tree
        // see it too and can drop their own hover state.
        return false;
    default:
        return false;
    }
}

std::uint16_t CCOnOffButton::CurrentFrame() const
{
    // With a strip of four frames, a pressed button shows frame 3 in each mode, and a hold or
    // pulse button at rest shows frame 2. A single frame serves both states as frame 0. The value
    // modes use frame 0 for on and frame 1 for off.
    const std::int32_t count = m_strip != nullptr ? m_strip->FrameCount() : 0;
    if (m_pressed != 0) {
        return static_cast<std::uint16_t>(count - 1);
    }
    switch (m_mode) {
    case kButtonHold:
    case kButtonPulse:
        return static_cast<std::uint16_t>(count < 2 ? 0 : count - 2);
    case kButtonToggle:
    case kButtonSetOnly:
        return m_value != 0 ? 0 : 1;
    case kButtonPulseHover:
        return m_value != 0 || m_hovering != 0 ? 0 : 1;
    default:
        return 0;
    }
}

void CCOnOffButton::DrawContent(CCDrawContext* context)
{
    if (context == nullptr || !IsVisibleAndShown() || m_strip == nullptr) {
        return;
    }
    const ScopedTint tint(context, m_pressed != 0 || m_hovering != 0 ? m_hoverTint : CCColor{});
    context->DrawStripFrame(m_strip, {m_rect.left, m_rect.top}, CurrentFrame());
}
