#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/FrontBufferTarget.h"

namespace platform {

// A window in memory: keeps the flushed pixels and records every redraw asked for, with the
// posted ones waiting until the test runs them as the main loop would.
class FakeWindowTarget final : public FrontBufferTarget {
public:
    FakeWindowTarget(std::int32_t width, std::int32_t height) : FrontBufferTarget(width, height) {}

    // Front-buffer bytes B, G, R, X of one pixel.
    std::array<std::uint8_t, 4> PixelAt(std::int32_t x, std::int32_t y) const
    {
        std::array<std::uint8_t, 4> out{};
        Buffer().Read([&](const std::uint8_t* p, std::size_t stride, std::int32_t w, std::int32_t h) {
            if (x >= 0 && y >= 0 && x < w && y < h) {
                const std::uint8_t* at = p + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
                out = {at[0], at[1], at[2], at[3]};
            }
        });
        return out;
    }

    std::vector<PixelRect> Redrawn() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_redrawn;
    }
    std::vector<PixelRect> Posted() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_posted;
    }
    // The main loop's turn: every posted rectangle is redrawn.
    void RunPosted()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_redrawn.insert(m_redrawn.end(), m_posted.begin(), m_posted.end());
        m_posted.clear();
    }

protected:
    void RedrawNow(const PixelRect& rect) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_redrawn.push_back(rect);
    }
    void PostRedraw(const PixelRect& rect) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(rect);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<PixelRect> m_redrawn;
    std::vector<PixelRect> m_posted;
};

}  // namespace platform
