#pragma once

#include "platform/CursorHost.h"

typedef struct _GdkCursor GdkCursor;
typedef struct _GdkWindow GdkWindow;

namespace platform {

// Named GDK cursors on the main window's drawing surface. Hiding is a seat grab on that surface
// with a blank cursor, so the pointer is invisible everywhere and every pointer event comes to
// the page while a knob is dragged. Main thread only.
class GdkCursorHost final : public CursorHost {
public:
    GdkCursorHost() = default;
    ~GdkCursorHost() override;

    GdkCursorHost(const GdkCursorHost&) = delete;
    GdkCursorHost& operator=(const GdkCursorHost&) = delete;

    // The window whose pointer changes and which a hide grabs for: the GdkWindow of the widget
    // that takes the page's pointer input (a grab delivers events to the widget owning the
    // window, and a top-level GtkWindow passes none on). Null while there is none, or once it is
    // destroyed. Not owned. Changing it ends a hide.
    void SetWindow(GdkWindow* window);
    void SetShape(CursorShape shape) override;
    void Hide() override;
    void Show() override;
    void Warp(std::int32_t x, std::int32_t y) override;

    bool IsHidden() const { return m_hidden; }

private:
    static constexpr int kShapeCount = 5;

    GdkWindow* m_window = nullptr;
    GdkCursor* m_cursors[kShapeCount] = {};
    GdkCursor* m_blank = nullptr;
    int m_shown = -1;
    bool m_hidden = false;
};

}  // namespace platform
