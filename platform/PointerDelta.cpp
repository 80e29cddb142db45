/*
 * Motion, Button and NoteWarp all replace one stored point, so a delta is measured from the last
 * accepted report or warp target.
 */
#include "platform/PointerDelta.h"

namespace platform {

PointerDelta::Movement PointerDelta::MoveTo(std::int32_t x, std::int32_t y)
{
    Movement m;
    // The first point has nothing to be measured from, so it yields 0, 0.
    if (m_known) {
        m.dx = x - m_x;
        m.dy = y - m_y;
    }
    m_known = true;
    m_x = x;
    m_y = y;
    return m;
}

std::optional<PointerDelta::Movement> PointerDelta::Motion(std::int32_t x, std::int32_t y)
{
    if (m_warpPending) {
        // With a warp to (100, 100) pending, a report of (40, 100) is dropped and leaves the
        // stored point alone.
        if (x != m_warpX || y != m_warpY) {
            return std::nullopt;
        }
        m_warpPending = false;
    }
    return MoveTo(x, y);
}

PointerDelta::Movement PointerDelta::Button(std::int32_t x, std::int32_t y)
{
    m_warpPending = false;
    return MoveTo(x, y);
}

void PointerDelta::NoteWarp(std::int32_t x, std::int32_t y)
{
    m_warpPending = true;
    m_warpX = x;
    m_warpY = y;
    // The movement ends at the target: the report of the target itself carries no delta.
    m_known = true;
    m_x = x;
    m_y = y;
}

PointerDelta& MainPointer()
{
    static PointerDelta pointer;
    return pointer;
}

}  // namespace platform
