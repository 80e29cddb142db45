// The measure of the start-up benchmark: the smallest GTK program that shows a window of the
// editor's size, a drawing area of 640 x 650 painted white, on the same X11 backend. It writes
// "frame\n" on the descriptor in KALMOR_FIRST_FRAME_FD once the area has first been painted.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>

namespace {

int g_frameFd = -1;

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (g_frameFd >= 0) {
        const char line[] = "frame\n";
        [[maybe_unused]] const ssize_t n = write(g_frameFd, line, sizeof line - 1);
        close(g_frameFd);
        g_frameFd = -1;
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const char* fd = std::getenv("KALMOR_FIRST_FRAME_FD")) {
        g_frameFd = std::atoi(fd);
    }
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        return 1;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Reference");
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, 640, 650);
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
