#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/PixelRect.h"

namespace platform {

// A drawn page in memory: top-down rows of R, G, B, X bytes.
struct PageImage {
    const std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t rowBytes = 0;
};

// Where finished pixels reach the window.
class WindowTarget {
public:
    virtual ~WindowTarget() = default;
    // Copies the `source` rectangle of the page to (x, y) of the window and has that part of the
    // window redrawn. Safe on any thread; never waits for the main thread.
    virtual void FlushRect(const PageImage& page, const PixelRect& source, std::int32_t x, std::int32_t y) = 0;
};

}  // namespace platform
