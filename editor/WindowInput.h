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
