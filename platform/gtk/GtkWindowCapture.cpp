/*
 * Reads a rectangle of the toplevel's GDK window into a pixbuf and packs its pixels into integers,
 * left to right and top to bottom. A failed read gives the same empty vector as an unmapped window
 * or an empty rectangle.
 */
#include "platform/gtk/GtkWindowCapture.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "platform/gtk/GtkWindowHost.h"

namespace platform {

std::vector<std::uint32_t> CaptureContent(const GtkWindowHost& host, const PixelRect& rect)
{
    GtkWidget* widget = host.NativeWindow();
    if (widget == nullptr || !gtk_widget_get_mapped(widget) || rect.IsEmpty()) {
        return {};
    }
    GdkWindow* window = gtk_widget_get_window(widget);
    GdkDisplay* display = gdk_window_get_display(window);
    // An X error outside a trap ends the program. Inside it, a failed read shows only as a null
    // pixbuf.
    gdk_x11_display_error_trap_push(display);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, rect.left, rect.top, rect.Width(), rect.Height());
    gdk_x11_display_error_trap_pop_ignored(display);
    if (pixbuf == nullptr) {
        return {};
    }
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(rect.Width()) * static_cast<std::size_t>(rect.Height()));
    for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y) {
        for (int x = 0; x < gdk_pixbuf_get_width(pixbuf); ++x) {
            // Rows may be padded, so the row offset uses the stride. Bytes 0x12, 0x34, 0x56 become
            // 0x00123456.
            const guchar* p = pixels + y * stride + x * channels;
            out.push_back((static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2]);
        }
    }
    g_object_unref(pixbuf);
    return out;
}

}  // namespace platform
