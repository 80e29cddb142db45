#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The raw pointer movement, taken from successive screen positions (the pointer is never detached
// from the cursor). After the program warps the pointer, motion is dropped until the pointer
// reports the warp target, so the jump and any stale motion queued before it never count as
// movement. A press or a release ends the wait: a new gesture starts from wherever it happens.
class PointerDelta {
public:
    struct Movement {
        std::int32_t dx = 0;
        std::int32_t dy = 0;
    };

    // A motion event at the screen point; nothing when it is dropped.
    std::optional<Movement> Motion(std::int32_t x, std::int32_t y);
    // A press or release at the screen point.
    Movement Button(std::int32_t x, std::int32_t y);
    // The program has moved the pointer to the screen point.
    void NoteWarp(std::int32_t x, std::int32_t y);
    bool WaitingForWarp() const { return m_warpPending; }

private:
    Movement MoveTo(std::int32_t x, std::int32_t y);

    bool m_known = false;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    bool m_warpPending = false;
    std::int32_t m_warpX = 0;
    std::int32_t m_warpY = 0;
};

// The tracker of the program's pointer, shared by the window's input and the cursor warp.
// Main thread only.
PointerDelta& MainPointer();

}  // namespace platform
