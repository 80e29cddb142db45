#pragma once

#include <cstdint>

#include "platform/WindowEvent.h"
#include "toolkit/CCMsg.h"

// The pieces of the window's input translation that the editor and the window base share.

// Presses, releases, moves, drags and the wheel.
bool IsPointerEvent(platform::WindowEventKind kind);
// A mouse message of the type with the event's local and screen positions, its raw delta and its
// shift and control keys; every other field 0.
CCMouseMsg MouseMsgFromEvent(std::int16_t type, const platform::WindowEvent& event);
// The message of a press: a first click or a multi-click, of the primary or another button.
std::int16_t MouseDownType(const platform::WindowEvent& event);

// Keys and the pointer leaving the window: a key press or release goes out as a key message, and a
// pointer that leaves while a press is tracked ends the tracking with a mouse-up. Whether the event
// was one of these; each message goes to `dispatch` (called with a CCMsg*).
template <typename Dispatch>
bool TranslateKeyOrExit(const platform::WindowEvent& event, bool& mouseTracking, Dispatch&& dispatch)
{
    switch (event.kind) {
    case platform::WindowEventKind::kKeyDown:
    case platform::WindowEventKind::kKeyUp: {
        CCMsg key(event.kind == platform::WindowEventKind::kKeyDown ? kMsgKeyDown : kMsgKeyUp, event.character);
        dispatch(&key);
        return true;
    }
    case platform::WindowEventKind::kMouseExited:
        if (mouseTracking) {
            mouseTracking = false;
            CCMouseMsg up;
            up.m_type = kMsgMouseUp;
            dispatch(&up);
        }
        return true;
    default:
        return false;
    }
}
