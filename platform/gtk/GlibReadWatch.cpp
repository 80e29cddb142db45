/*
 * Calls a function on the default GLib main context whenever a descriptor is readable, until the
 * watch is destroyed. A negative descriptor installs nothing.
 */
#include "platform/gtk/GlibReadWatch.h"

#include <glib-unix.h>
#include <glib.h>

namespace platform {

struct GlibReadWatchCallbacks {
    static gboolean OnReadable(gint, GIOCondition, gpointer data)
    {
        auto* watch = static_cast<GlibReadWatch*>(data);
        if (watch->m_onReadable) {
            watch->m_onReadable();
        }
        // The source stays installed, so input left unread triggers the callback again.
        return G_SOURCE_CONTINUE;
    }
};

GlibReadWatch::GlibReadWatch(int fd, std::function<void()> onReadable) : m_onReadable(std::move(onReadable))
{
    if (fd >= 0) {
        m_source = g_unix_fd_add(fd, G_IO_IN, GlibReadWatchCallbacks::OnReadable, this);
    }
}

GlibReadWatch::~GlibReadWatch()
{
    if (m_source != 0) {
        g_source_remove(m_source);
    }
}

}  // namespace platform
