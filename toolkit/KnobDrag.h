#pragma once

#include <cstdint>

#include "toolkit/CCGeometry.h"

class CCMouseMsg;

// How every knob is dragged; written by the editor's "Pot Control" preference.
inline constexpr std::int32_t kPotModeCircular = 0;  // follows the pointer's angle around the knob
inline constexpr std::int32_t kPotModeLinear = 1;    // up and down
inline constexpr std::int32_t kPotModeHorizontal = 2;  // one step per horizontal movement
extern std::int32_t g_potDragMode;

inline constexpr std::int32_t kPotPixelsPerRange = 100;           // vertical pixels for the whole range
inline constexpr std::int32_t kPotLinearHorizontalThreshold = 7;  // sideways pixels before a linear step
inline constexpr std::int32_t kPotHorizontalThreshold = 4;        // pixels horizontal mode ignores

struct DragDelta {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
};

// The knob drag's process-wide state: one drag at a time, main thread only. In the linear and
// horizontal modes the pointer is hidden for the drag and put back where it started after every
// step, so the mouse's movement arrives as raw deltas.

// Stores the start point (screen coordinates); hides the pointer when it is shown and clears the
// accumulated delta.
void BeginKnobDrag(const CCPoint& screen);
// When the pointer is hidden: puts it at the point and shows it again.
void EndKnobDrag(const CCPoint& screen);
void WarpCursorTo(const CCPoint& screen);
// Shows a pointer that a drag hid, wherever it is now: everything EndKnobDrag restores but the
// position.
void ShowCursorIfHidden();
// True once after each warp.
bool TakeJustWarped();
// The message's raw delta plus what was stored back; the store is cleared.
DragDelta TakeDragDelta(const CCMouseMsg& msg);
// Keeps a delta too small to act on, to be added to the next one.
void StoreDragDelta(std::int32_t dx, std::int32_t dy);
// Where the current (or last) drag started.
CCPoint KnobDragStart();
