/*
 * Stateless helpers that sort window events and build mouse messages: MouseDownType picks the type
 * of a press, which MouseMsgFromEvent can then put into a message.
 */
#include "toolkit/WindowInput.h"

bool IsPointerEvent(platform::WindowEventKind kind)
{
    // The pointer leaving the window does not count here; TranslateKeyOrExit deals with that kind.
    switch (kind) {
    case platform::WindowEventKind::kMouseDown:
    case platform::WindowEventKind::kMouseUp:
    case platform::WindowEventKind::kMouseMoved:
    case platform::WindowEventKind::kMouseDragged:
    case platform::WindowEventKind::kMouseWheel:
        return true;
    default:
        return false;
    }
}

CCMouseMsg MouseMsgFromEvent(std::int16_t type, const platform::WindowEvent& event)
{
    CCMouseMsg msg;
    msg.m_type = type;
    msg.m_x = event.x;
    msg.m_y = event.y;
    msg.m_dx = event.dx;
    msg.m_dy = event.dy;
    msg.m_globalX = event.globalX;
    msg.m_globalY = event.globalY;
    // Nothing reads these; each is set while its key is among the modifiers.
    msg.m_shift = (event.modifiers & platform::kModifierShift) != 0 ? 1 : 0;
    msg.m_control = (event.modifiers & platform::kModifierControl) != 0 ? 1 : 0;
    return msg;
}

std::int16_t MouseDownType(const platform::WindowEvent& event)
{
    const bool primary = event.button == platform::kButtonPrimary;
    // Any count but 1 takes the multi-click result, so a triple click gives the same type as a
    // double click.
    if (event.clickCount == 1) {
        return primary ? kMsgMouseDown : kMsgOtherMouseDown;
    }
    return primary ? kMsgMouseMultiClick : kMsgOtherMultiClick;
}
