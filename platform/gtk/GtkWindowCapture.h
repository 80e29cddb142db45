#pragma once

#include <cstdint>
#include <vector>

#include "platform/PixelRect.h"

namespace platform {

class GtkWindowHost;

// Reads back what the window system shows of a rectangle of the window's content, row by row, as
// 0x00RRGGBB values. Empty when the window is not on the screen. For checks against a display.
std::vector<std::uint32_t> CaptureContent(const GtkWindowHost& host, const PixelRect& rect);

}  // namespace platform
