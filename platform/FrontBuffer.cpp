/*
 * Copies clipped rectangles of page pixels into the window's buffer, swapping the first and third
 * bytes of each pixel and setting the fourth to 0xFF. Store works out all the geometry before it
 * takes the lock, so the lock is held only while pixels are written. The rectangle it returns
 * tells the caller what to redraw.
 */
#include "platform/FrontBuffer.h"

#include <algorithm>

namespace platform {

// A negative size becomes zero, which leaves a buffer that Store never writes to. The pixel count
// comes from Stride(), which reads m_width, so m_width must stay declared before m_pixels.
FrontBuffer::FrontBuffer(std::int32_t width, std::int32_t height)
    : m_width(std::max<std::int32_t>(width, 0)),
      m_height(std::max<std::int32_t>(height, 0)),
      m_pixels(Stride() * static_cast<std::size_t>(m_height), 0xFF)
{
}

PixelRect FrontBuffer::Store(const PageImage& page, const PixelRect& source, std::int32_t x, std::int32_t y)
{
    if (page.pixels == nullptr) {
        return {};
    }
    // Clip the source to the page, move the destination with it, then clip that to the buffer and
    // move the source back in step.
    const PixelRect src = source.Intersection({0, 0, page.width, page.height});
    if (src.IsEmpty()) {
        return {};
    }
    // The offset from page to buffer is taken from the unclipped source, in 64 bits so that
    // extreme coordinates cannot overflow. With source.left 10 and x -3, dx is -13: the left edge
    // lands at -3 and is clipped to 0, and the read below starts at page column 0 + 13 = 13.
    const std::int64_t dx = std::int64_t{x} - source.left;
    const std::int64_t dy = std::int64_t{y} - source.top;
    const std::int64_t left = std::max<std::int64_t>(src.left + dx, 0);
    const std::int64_t top = std::max<std::int64_t>(src.top + dy, 0);
    const std::int64_t right = std::min<std::int64_t>(src.right + dx, m_width);
    const std::int64_t bottom = std::min<std::int64_t>(src.bottom + dy, m_height);
    if (right <= left || bottom <= top) {
        return {};
    }
    const PixelRect dst{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                        static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};

    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::int32_t row = dst.top; row < dst.bottom; ++row) {
        const std::uint8_t* in = page.pixels + static_cast<std::size_t>(row - dy) * page.rowBytes +
                                 static_cast<std::size_t>(dst.left - dx) * 4;
        std::uint8_t* out = m_pixels.data() + static_cast<std::size_t>(row) * Stride() +
                            static_cast<std::size_t>(dst.left) * 4;
        for (std::int32_t i = dst.left; i < dst.right; ++i, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 0xFF;
        }
    }
    return dst;
}

}  // namespace platform
