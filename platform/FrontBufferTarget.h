#pragma once

#include <thread>

#include "platform/FrontBuffer.h"
#include "platform/WindowTarget.h"

namespace platform {

// The window target of a backend that paints from a front buffer. The copy is made on the
// flushing thread; the redraw is asked for at once on the main thread (the one that made the
// target) and posted to the main loop from any other.
class FrontBufferTarget : public WindowTarget {
public:
    FrontBufferTarget(std::int32_t width, std::int32_t height);

    void FlushRect(const PageImage& page, const PixelRect& source, std::int32_t x, std::int32_t y) final;

    const FrontBuffer& Buffer() const { return m_buffer; }

protected:
    // On the main thread: the rectangle of the window is to be painted again.
    virtual void RedrawNow(const PixelRect& rect) = 0;
    // On any other thread: hand the rectangle to the main loop; must not wait for it.
    virtual void PostRedraw(const PixelRect& rect) = 0;

private:
    FrontBuffer m_buffer;
    std::thread::id m_mainThread;
};

}  // namespace platform
