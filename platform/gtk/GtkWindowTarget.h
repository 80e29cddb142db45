#pragma once

#include <cstdint>
#include <mutex>

#include "platform/FrontBufferTarget.h"

struct _GtkWidget;
struct _cairo;

namespace platform {

// The front buffer of a GTK window and the redraws of its drawing area. Made and destroyed on the
// main thread, which must not destroy it while another thread flushes into it.
class GtkWindowTarget final : public FrontBufferTarget {
public:
    GtkWindowTarget(_GtkWidget* window, _GtkWidget* area, std::int32_t width, std::int32_t height);
    ~GtkWindowTarget() override;
    GtkWindowTarget(const GtkWindowTarget&) = delete;
    GtkWindowTarget& operator=(const GtkWindowTarget&) = delete;

    // The drawing area's draw handler: paints the front buffer within the clip.
    void Paint(_cairo* cr) const;

protected:
    // Queues a redraw; during a blocking operation of the main thread, paints at once.
    void RedrawNow(const PixelRect& rect) override;
    void PostRedraw(const PixelRect& rect) override;

private:
    friend struct GtkWindowTargetCallbacks;

    void QueueRedraw(const PixelRect& rect);
    void PaintNow(const PixelRect& rect);
    void TakePosted();

    _GtkWidget* m_window;
    _GtkWidget* m_area;
    std::mutex m_postedMutex;
    PixelRect m_posted;
    unsigned m_postedSource = 0;
};

}  // namespace platform
