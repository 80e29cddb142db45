#include "platform/gtk/GdkCursorHost.h"

#include <gdk/gdk.h>

#include "platform/PointerDelta.h"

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
    SetWindow(nullptr);
    for (GdkCursor*& cursor : m_cursors) {
        if (cursor != nullptr) {
            g_object_unref(cursor);
            cursor = nullptr;
        }
    }
    if (m_blank != nullptr) {
        g_object_unref(m_blank);
        m_blank = nullptr;
    }
}

void GdkCursorHost::SetWindow(GdkWindow* window)
{
    Show();
    // Weak: the window may be destroyed from outside, in the middle of a drag or not.
    if (m_window != nullptr) {
        g_object_remove_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
    }
    m_window = window;
    if (m_window != nullptr) {
        g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
    }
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

void GdkCursorHost::Hide()
{
    if (m_window == nullptr || m_hidden) {
        return;
    }
    GdkDisplay* display = gdk_window_get_display(m_window);
    if (m_blank == nullptr) {
        m_blank = gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
    }
    // Without owner events every pointer event is reported to the window, also beyond its edges.
    const GdkGrabStatus status = gdk_seat_grab(gdk_display_get_default_seat(display), m_window,
                                               GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, m_blank, nullptr, nullptr,
                                               nullptr);
    m_hidden = status == GDK_GRAB_SUCCESS;
}

void GdkCursorHost::Show()
{
    if (!m_hidden) {
        return;
    }
    m_hidden = false;
    GdkDisplay* display = m_window != nullptr ? gdk_window_get_display(m_window) : gdk_display_get_default();
    if (display != nullptr) {
        gdk_seat_ungrab(gdk_display_get_default_seat(display));
    }
}

void GdkCursorHost::Warp(std::int32_t x, std::int32_t y)
{
    GdkDisplay* display = m_window != nullptr ? gdk_window_get_display(m_window) : gdk_display_get_default();
    if (display == nullptr) {
        return;
    }
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    if (pointer == nullptr) {
        return;
    }
    gdk_device_warp(pointer, gdk_display_get_default_screen(display), x, y);
    MainPointer().NoteWarp(x, y);
}

}  // namespace platform
