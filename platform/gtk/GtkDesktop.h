#pragma once

#include "platform/gtk/GdkCursorHost.h"
#include "platform/gtk/GlibEventLoopTimers.h"
#include "platform/gtk/GtkAlertHost.h"
#include "platform/gtk/GtkFileDialogHost.h"
#include "platform/gtk/GtkUrlOpener.h"
#include "platform/gtk/KeyFilePreferences.h"

namespace platform {

class GtkWindowHost;

// The desktop services of the program on GTK, in place as the process's services for the
// object's lifetime: event-loop timers, alerts, file dialogs, opening addresses, cursors and the
// key-file preferences. GTK must be started first. Main thread only.
class GtkDesktop {
public:
    GtkDesktop();
    ~GtkDesktop();
    GtkDesktop(const GtkDesktop&) = delete;
    GtkDesktop& operator=(const GtkDesktop&) = delete;

    // The pointer shapes and the hidden pointer's grab go to this window's page (its drawing
    // area) from now on; the window must be on the screen.
    void ShowCursorsIn(const GtkWindowHost& window);

private:
    GlibEventLoopTimers m_timers;
    GtkAlertHost m_alerts;
    GtkFileDialogHost m_dialogs;
    GtkUrlOpener m_urls;
    GdkCursorHost m_cursors;
    KeyFilePreferenceBackend m_preferences;
};

}  // namespace platform
