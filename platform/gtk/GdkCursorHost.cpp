#include "platform/gtk/GdkCursorHost.h"

#include <gdk/gdk.h>

namespace platform {

namespace {

// CSS cursor names, which every GDK backend resolves through the cursor theme.
const char* const kCursorNames[] = {
    "default",    // Arrow
    "pointer",    // PointingHand
    "grab",       // OpenHand
    "ew-resize",  // ResizeLeftRight
    "ns-resize",  // ResizeUpDown
};

}  // namespace

GdkCursorHost::~GdkCursorHost()
{
    for (GdkCursor*& cursor : m_cursors) {
        if (cursor != nullptr) {
            g_object_unref(cursor);
            cursor = nullptr;
        }
    }
}

void GdkCursorHost::SetWindow(GdkWindow* window)
{
    m_window = window;
    m_shown = -1;
}

void GdkCursorHost::SetShape(CursorShape shape)
{
    const int index = static_cast<int>(shape);
    if (m_window == nullptr || index < 0 || index >= kShapeCount || index == m_shown) {
        return;
    }
    if (m_cursors[index] == nullptr) {
        m_cursors[index] = gdk_cursor_new_from_name(gdk_window_get_display(m_window), kCursorNames[index]);
    }
    // A theme without the cursor gives null, which shows the window's default pointer.
    gdk_window_set_cursor(m_window, m_cursors[index]);
    m_shown = index;
}

}  // namespace platform
