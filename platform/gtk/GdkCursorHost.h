#pragma once

#include "platform/CursorHost.h"

typedef struct _GdkCursor GdkCursor;
typedef struct _GdkWindow GdkWindow;

namespace platform {

// Named GDK cursors on the main window's drawing surface. Main thread only.
class GdkCursorHost final : public CursorHost {
public:
    GdkCursorHost() = default;
    ~GdkCursorHost() override;

    GdkCursorHost(const GdkCursorHost&) = delete;
    GdkCursorHost& operator=(const GdkCursorHost&) = delete;

    // The window whose pointer changes; null while there is none. Not owned.
    void SetWindow(GdkWindow* window);
    void SetShape(CursorShape shape) override;

private:
    static constexpr int kShapeCount = 5;

    GdkWindow* m_window = nullptr;
    GdkCursor* m_cursors[kShapeCount] = {};
    int m_shown = -1;
};

}  // namespace platform
