/*
 * Hands a valid absolute URI to the desktop's default handler; empty or malformed text and a
 * failed launch both give false.
 */
#include "platform/gtk/GtkUrlOpener.h"

#include <gio/gio.h>

namespace platform {

bool GtkUrlOpener::Open(const std::string& url)
{
    if (url.empty() || !g_uri_is_valid(url.c_str(), G_URI_FLAGS_NONE, nullptr)) {
        return false;
    }
    GError* error = nullptr;
    const gboolean opened = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
    if (error != nullptr) {
        g_error_free(error);
    }
    return opened == TRUE;
}

}  // namespace platform
