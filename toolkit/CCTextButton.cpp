/*
 * Turns mouse messages into button values and draws a label whose font follows the button's state.
 * A press inside sets m_pressed, and the release is only acted on while that flag is set. In
 * momentary mode the value follows the press, while in toggle mode it changes at the release
 * alone. EndInteraction closes a press that will get no release, and CurrentFont reads the flags
 * and the value at each draw.
 */
#include "toolkit/CCTextButton.h"

#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/Cursor.h"
#include "toolkit/TextCopy.h"
#include "toolkit/Toolkit.h"

CCTextButton::CCTextButton(std::int32_t id, const CCRect& rect, CCFont* font, CCFont* hoverFont,
                           std::int32_t backgroundImageId, CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, rect, 0, 0, 0, listener, groupBits), m_hoverFont(hoverFont)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (backgroundImageId != 0 && cache != nullptr) {
        m_background = cache->GetBitmap(backgroundImageId, true);
    }
    if (font != nullptr) {
        SetFont(font);
    }
}

void CCTextButton::SetText(const char* text)
{
    m_label = text != nullptr ? text : "";
    Invalidate(true);
}

void CCTextButton::OnEnabledChanged(bool enabled)
{
    CControl::OnEnabledChanged(enabled);
    // A disabled button ignores mouse moves, so no later move could clear the hover flag.
    if (!enabled && m_hovering != 0) {
        m_hovering = 0;
        Invalidate(true);
    }
}

void CCTextButton::EndInteraction()
{
    if (m_pressed == 0) {
        return;
    }
    // Cleared before SetValue, so a listener reacting to the 0 finds the press over, and a nested
    // call returns at the test above.
    m_pressed = 0;
    m_hovering = 0;
    // In toggle mode the press did not touch the value, so only the look has to be put back.
    if (m_toggle != 0) {
        Invalidate(true);
    } else {
        SetValue(0, true, true, false);
    }
}

std::int32_t CCTextButton::CursorAt(const CCPoint&)
{
    return kCursorPointingHand;
}

bool CCTextButton::OnControlMessage(CCMsg* msg)
{
    return TakeSetValue(msg, true);
}

bool CCTextButton::OnControlMouse(CCMouseMsg* msg)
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
        if (m_toggle != 0) {
            Invalidate(true);
        } else {
            SetValue(1, true, true, false);
        }
        return true;
    case kMsgMouseUp: {
        // A release counts only if the press began on this button; it is then handled even when it
        // lands outside.
        if (m_pressed == 0) {
            return false;
        }
        const bool inside = HitTest(point);
        if (m_toggle != 0) {
            if (inside) {
                SetValue(m_value <= 0 ? 1 : 0, true, true, false);
            } else {
                Invalidate(true);
            }
        } else {
            SetValue(0, true, true, false);
            if (inside) {
                // The 1 is notified without a redraw and the 0 after it is drawn without a
                // notification, so the button comes to rest off.
                SetValue(1, true, false, false);
                SetValue(0, false, true, false);
            }
        }
        m_pressed = 0;
        m_hovering = 0;
        return true;
    }
    case kMsgMouseMoved: {
        const std::uint8_t hovering = HitTest(point) ? 1 : 0;
        if (hovering != m_hovering) {
            m_hovering = hovering;
            Invalidate(true);
        }
        // A move is left unhandled even when it changed the hover look.
        return false;
    }
    default:
        return false;
    }
}

CCFont* CCTextButton::CurrentFont()
{
    CCFont* font = GetFont();
    if (m_hovering != 0 && m_hoverFont != nullptr) {
        font = m_hoverFont;
    }
    // Tested after the hover font, so the pressed font wins when both apply.
    if (m_pressedFont != nullptr && (m_value != 0 || (m_toggle != 0 && m_pressed != 0))) {
        font = m_pressedFont;
    }
    return font;
}

void CCTextButton::DrawContent(CCDrawContext* context)
{
    if (context == nullptr) {
        return;
    }
    context->BeginDraw(context->m_clipRect);
    if (m_background != nullptr) {
        context->DrawBitmap(m_background, {m_rect.left, m_rect.top}, {0, 0}, {0, 0});
    }
    DrawTextWithFont(context, CurrentFont(), m_label.c_str(), m_rect, m_textAlign);
    context->EndDraw();
}

void CCTextButton::GetText(char* buffer, std::size_t length)
{
    CopyTextInto(buffer, length, m_label.c_str());
}
