/*
 * Keeps the state of a knob drag in one global record: where it began, whether the pointer is
 * shown, and movement not yet used. The shown flag pairs each hide with one show, even when begin
 * or end is called twice.
 */
#include "toolkit/KnobDrag.h"

#include "platform/CursorHost.h"
#include "toolkit/CCMsg.h"

std::int32_t g_potDragMode = kPotModeHorizontal;

namespace {

struct KnobDragState {
    CCPoint start;
    bool cursorShown = true;
    DragDelta stored;
    bool justWarped = false;
};

KnobDragState g_drag;

}  // namespace

void BeginKnobDrag(const CCPoint& screen)
{
    g_drag.start = screen;
    if (g_drag.cursorShown) {
        platform::GetCursorHost().Hide();
        g_drag.cursorShown = false;
        g_drag.stored = {};
    }
}

void EndKnobDrag(const CCPoint& screen)
{
    if (g_drag.cursorShown) {
        return;
    }
    // Warping before showing keeps the pointer from appearing at its old place first.
    platform::GetCursorHost().Warp(screen.x, screen.y);
    g_drag.justWarped = true;
    platform::GetCursorHost().Show();
    g_drag.cursorShown = true;
}

void WarpCursorTo(const CCPoint& screen)
{
    platform::GetCursorHost().Warp(screen.x, screen.y);
    g_drag.justWarped = true;
}

void ShowCursorIfHidden()
{
    if (g_drag.cursorShown) {
        return;
    }
    platform::GetCursorHost().Show();
    g_drag.cursorShown = true;
}

bool TakeJustWarped()
{
    const bool warped = g_drag.justWarped;
    g_drag.justWarped = false;
    return warped;
}

DragDelta TakeDragDelta(const CCMouseMsg& msg)
{
    const DragDelta delta{msg.m_dx + g_drag.stored.dx, msg.m_dy + g_drag.stored.dy};
    g_drag.stored = {};
    return delta;
}

void StoreDragDelta(std::int32_t dx, std::int32_t dy)
{
    // Replaces the store instead of adding to it, because the delta from TakeDragDelta already
    // includes the earlier remainder: 2 stored and 1 new give 3 to store.
    g_drag.stored = {dx, dy};
}

CCPoint KnobDragStart()
{
    return g_drag.start;
}
