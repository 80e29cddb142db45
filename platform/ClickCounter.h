#pragma once

#include <cstdint>

namespace platform {

// Counts successive presses into clicks: a press of the same button within the double-click time
// of the previous press and within the double-click distance of it (on each axis) continues the
// series, anything else starts a new one at 1.
class ClickCounter {
public:
    void SetLimits(std::uint32_t doubleClickMs, std::int32_t distancePx);
    // Returns the click count of this press.
    std::int32_t Press(std::int32_t button, std::uint32_t timeMs, std::int32_t x, std::int32_t y);
    void Reset() { m_count = 0; }

private:
    std::uint32_t m_doubleClickMs = 400;
    std::int32_t m_distancePx = 5;
    std::int32_t m_count = 0;
    std::int32_t m_button = 0;
    std::uint32_t m_timeMs = 0;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
};

}  // namespace platform
