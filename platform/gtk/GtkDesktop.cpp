#include "platform/gtk/GtkDesktop.h"

#include <gtk/gtk.h>

#include "platform/AlertHost.h"
#include "platform/CursorHost.h"
#include "platform/EventLoopTimers.h"
#include "platform/FileDialogHost.h"
#include "platform/PreferenceStore.h"
#include "platform/UrlOpener.h"
#include "platform/gtk/GtkWindowHost.h"

namespace platform {

GtkDesktop::GtkDesktop()
{
    SetEventLoopTimers(&m_timers);
    SetAlertHost(&m_alerts);
    SetFileDialogHost(&m_dialogs);
    SetUrlOpener(&m_urls);
    SetCursorHost(&m_cursors);
    SetPreferenceBackend(&m_preferences);
}

GtkDesktop::~GtkDesktop()
{
    SetPreferenceBackend(nullptr);
    SetCursorHost(nullptr);
    m_cursors.SetWindow(nullptr);
    SetUrlOpener(nullptr);
    SetFileDialogHost(nullptr);
    SetAlertHost(nullptr);
    SetEventLoopTimers(nullptr);
}

void GtkDesktop::ShowCursorsIn(const GtkWindowHost& window)
{
    // The page's own window, not the top-level one: a grab on the top-level would send every move
    // and release of a knob drag to the GtkWindow, which hands none of them on to the page.
    GtkWidget* area = window.DrawingArea();
    m_cursors.SetWindow(area != nullptr ? gtk_widget_get_window(area) : nullptr);
}

}  // namespace platform
