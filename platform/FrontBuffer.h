#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/PixelRect.h"
#include "platform/WindowTarget.h"

namespace platform {

// The window's copy of the page in the byte order the screen takes (B, G, R, X, the layout of a
// cairo RGB24 surface), guarded by a small lock so that a flush from any thread and the paint on
// the main thread never see half a rectangle.
class FrontBuffer {
public:
    FrontBuffer(std::int32_t width, std::int32_t height);

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    std::size_t Stride() const { return static_cast<std::size_t>(m_width) * 4; }

    // Converts the `source` rectangle of the page into the buffer at (x, y), clipped to both.
    // Returns the part of the buffer written (empty when nothing was).
    PixelRect Store(const PageImage& page, const PixelRect& source, std::int32_t x, std::int32_t y);

    // Calls `paint(pixels, stride, width, height)` with the buffer held still.
    template <typename Paint>
    void Read(Paint&& paint) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        paint(static_cast<const std::uint8_t*>(m_pixels.data()), Stride(), m_width, m_height);
    }

private:
    std::int32_t m_width;
    std::int32_t m_height;
    mutable std::mutex m_mutex;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace platform
