#pragma once

#include <cstdint>

namespace platform {

// The pointer shapes the toolkit shows.
enum class CursorShape {
    Arrow,
    PointingHand,
    OpenHand,
    ResizeLeftRight,
    ResizeUpDown,
};

// The pointer over the main window: its shape, and hiding it for a knob drag. Main thread only.
class CursorHost {
public:
    virtual ~CursorHost() = default;
    virtual void SetShape(CursorShape shape) = 0;
    // Hides the pointer everywhere and sends all pointer input to the main window until Show.
    // The pointer still moves; the window's raw deltas (PointerDelta) carry the movement.
    virtual void Hide() = 0;
    // Undoes Hide; nothing when the pointer is not hidden.
    virtual void Show() = 0;
    // Moves the pointer to the screen point and tells MainPointer(), so the jump is no movement.
    virtual void Warp(std::int32_t x, std::int32_t y) = 0;
};

// The cursor host the program uses; until start-up installs one, calls go nowhere.
CursorHost& GetCursorHost();
// Replaces the process cursor host; nullptr puts the silent default back. Returns the previous one.
CursorHost* SetCursorHost(CursorHost* host);

}  // namespace platform
