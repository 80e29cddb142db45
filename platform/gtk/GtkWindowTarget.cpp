/*
 * Brings the front buffer's pixels to the drawing area. RedrawNow queues a GTK redraw, or paints
 * directly while a blocking operation keeps the main loop from turning. PostRedraw merges its
 * rectangles under m_postedMutex and leaves them to an idle callback, which queues the redraw on
 * the main thread. Both ways of painting end in PaintBuffer, which reads the buffer as it is at
 * that moment.
 */
#include "platform/gtk/GtkWindowTarget.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <bit>

#include "platform/BlockingOperation.h"

namespace platform {

// The front buffer's B, G, R, X bytes are a cairo RGB24 surface only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

// The smallest rectangle around both. An empty one is passed over, since its zero corner would
// stretch the result to the origin. {10, 10, 20, 20} and {30, 5, 40, 15} give {10, 5, 40, 20}.
PixelRect Union(const PixelRect& a, const PixelRect& b)
{
    if (a.IsEmpty()) {
        return b;
    }
    if (b.IsEmpty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Paints the buffer with its top-left corner at (x, y) of the context, within the context's clip.
void PaintBuffer(const FrontBuffer& buffer, cairo_t* cr, double x, double y)
{
    buffer.Read([&](const std::uint8_t* pixels, std::size_t stride, std::int32_t width, std::int32_t height) {
        // cairo only reads a source surface; the cast does not let it write the buffer.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(pixels),
                                                                       CAIRO_FORMAT_RGB24, width, height,
                                                                       static_cast<int>(stride));
        cairo_set_source_surface(cr, surface, x, y);
        cairo_paint(cr);
        // The context holds its own reference to its source. Without another source set, the
        // surface and its pointer into the buffer would outlive this callback.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_surface_destroy(surface);
    });
}

}  // namespace

struct GtkWindowTargetCallbacks {
    static gboolean OnPosted(gpointer data)
    {
        static_cast<GtkWindowTarget*>(data)->TakePosted();
        return G_SOURCE_REMOVE;
    }
};

GtkWindowTarget::GtkWindowTarget(GtkWidget* window, GtkWidget* area, std::int32_t width, std::int32_t height)
    : FrontBufferTarget(width, height), m_window(window), m_area(area)
{
}

GtkWindowTarget::~GtkWindowTarget()
{
    std::lock_guard<std::mutex> lock(m_postedMutex);
    // A source left behind would call TakePosted on a destroyed object.
    if (m_postedSource != 0) {
        g_source_remove(m_postedSource);
    }
}

void GtkWindowTarget::Paint(cairo_t* cr) const { PaintBuffer(Buffer(), cr, 0, 0); }

void GtkWindowTarget::RedrawNow(const PixelRect& rect)
{
    if (InBlockingOperation()) {
        PaintNow(rect);
    } else {
        QueueRedraw(rect);
    }
}

// Makes no GTK call, only guarded changes and the adding of an idle source, which GLib allows from
// any thread.
void GtkWindowTarget::PostRedraw(const PixelRect& rect)
{
    std::lock_guard<std::mutex> lock(m_postedMutex);
    m_posted = Union(m_posted, rect);
    if (m_postedSource == 0) {
        // This priority runs ahead of GTK's layout and redraw, so the posted area can join the
        // next draw.
        m_postedSource = g_idle_add_full(G_PRIORITY_HIGH_IDLE, GtkWindowTargetCallbacks::OnPosted, this, nullptr);
    }
}

void GtkWindowTarget::TakePosted()
{
    PixelRect rect;
    {
        // Rectangle and id are reset together, so a later post starts afresh with its own source.
        std::lock_guard<std::mutex> lock(m_postedMutex);
        rect = m_posted;
        m_posted = {};
        m_postedSource = 0;
    }
    QueueRedraw(rect);
}

void GtkWindowTarget::QueueRedraw(const PixelRect& rect)
{
    if (!rect.IsEmpty()) {
        gtk_widget_queue_draw_area(m_area, rect.left, rect.top, rect.Width(), rect.Height());
    }
}

void GtkWindowTarget::PaintNow(const PixelRect& rect)
{
    GdkWindow* window = gtk_widget_get_window(m_window);
    if (window == nullptr || !gtk_widget_get_mapped(m_window)) {
        QueueRedraw(rect);
        return;
    }
    gint x = 0;
    gint y = 0;
    // Painting goes to the toplevel's GDK window, so the area's offset in it is added. With the
    // area at (26, 60), a rectangle starting at (10, 5) is painted at (36, 65).
    gtk_widget_translate_coordinates(m_area, m_window, 0, 0, &x, &y);
    const cairo_rectangle_int_t area{x + rect.left, y + rect.top, rect.Width(), rect.Height()};
    cairo_region_t* region = cairo_region_create_rectangle(&area);
    GdkDrawingContext* context = gdk_window_begin_draw_frame(window, region);
    if (context != nullptr) {
        cairo_t* cr = gdk_drawing_context_get_cairo_context(context);
        cairo_rectangle(cr, area.x, area.y, area.width, area.height);
        cairo_clip(cr);
        PaintBuffer(Buffer(), cr, x, y);
        gdk_window_end_draw_frame(window, context);
        // The loop is not running to send the drawing requests, so they are pushed out now.
        gdk_display_flush(gdk_window_get_display(window));
    }
    cairo_region_destroy(region);
}

}  // namespace platform
