/*
 * Stores the pixels first, then picks the redraw route by comparing thread ids. Store has released
 * the buffer's lock by then, so a RedrawNow that reads the buffer straight away does not deadlock.
 */
#include "platform/FrontBufferTarget.h"

namespace platform {

FrontBufferTarget::FrontBufferTarget(std::int32_t width, std::int32_t height)
    : m_buffer(width, height), m_mainThread(std::this_thread::get_id())
{
}

void FrontBufferTarget::FlushRect(const PageImage& page, const PixelRect& source, std::int32_t x, std::int32_t y)
{
    const PixelRect written = m_buffer.Store(page, source, x, y);
    if (written.IsEmpty()) {
        return;
    }
    if (std::this_thread::get_id() == m_mainThread) {
        RedrawNow(written);
    } else {
        PostRedraw(written);
    }
}

}  // namespace platform
