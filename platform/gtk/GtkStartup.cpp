/*
 * Restricts GDK to X11 before initialising GTK, and tries again on later calls after a failure.
 */
#include "platform/gtk/GtkStartup.h"

#include <gtk/gtk.h>

namespace platform {

bool StartGtk(int* argc, char*** argv)
{
    static bool started = false;
    if (!started) {
        gdk_set_allowed_backends("x11");
        started = gtk_init_check(argc, argv) == TRUE;
    }
    return started;
}

}  // namespace platform
