/*
 * Turns presses into click counts by comparing each with the press before it.
 */
#include "platform/ClickCounter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Clock.h"

namespace platform {

void ClickCounter::SetLimits(std::uint32_t doubleClickMs, std::int32_t distancePx)
{
    m_doubleClickMs = doubleClickMs;
    m_distancePx = std::max<std::int32_t>(distancePx, 0);
}

std::int32_t ClickCounter::Press(std::int32_t button, std::uint32_t timeMs, std::int32_t x, std::int32_t y)
{
    // At the default 400 ms, presses at 1000, 1400 and 1801 on one spot count 1, 2, 1: the last
    // gap is 401.
    const bool continues = m_count > 0 && button == m_button && ElapsedMs(timeMs, m_timeMs) <= m_doubleClickMs &&
                           std::abs(x - m_x) <= m_distancePx && std::abs(y - m_y) <= m_distancePx;
    m_count = continues ? m_count + 1 : 1;
    m_button = button;
    m_timeMs = timeMs;
    m_x = x;
    m_y = y;
    return m_count;
}

}  // namespace platform
