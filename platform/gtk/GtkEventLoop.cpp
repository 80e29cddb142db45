/*
 * Runs the application on a GLib main loop and turns termination signals into quit requests. GLib
 * delivers each signal as a main-loop callback, so RequestQuit runs as ordinary code, not inside a
 * signal handler. A request still pending when the modal depth ends is serviced from a one-shot
 * idle source.
 */
#include "platform/gtk/GtkEventLoop.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>

#include "platform/ModalDepth.h"

namespace platform {

namespace {
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
}  // namespace

struct GtkEventLoopCallbacks {
    static gboolean OnSignal(gpointer data)
    {
        static_cast<GtkEventLoop*>(data)->RequestQuit();
        return G_SOURCE_CONTINUE;
    }

    static gboolean OnService(gpointer data)
    {
        auto* loop = static_cast<GtkEventLoop*>(data);
        // Cleared before the service call, so that a request made during it can schedule a new
        // source.
        loop->m_serviceSource = 0;
        loop->ServiceQuitRequest();
        return G_SOURCE_REMOVE;
    }
};

GtkEventLoop::GtkEventLoop() : m_loop(g_main_loop_new(nullptr, FALSE))
{
    for (std::size_t i = 0; i < std::size(kQuitSignals); ++i) {
        m_signalSources[i] = g_unix_signal_add(kQuitSignals[i], GtkEventLoopCallbacks::OnSignal, this);
    }
    m_modalEndObserver = AddModalEndObserver([this] {
        if (QuitRequestPending()) {
            ScheduleQuitService();
        }
    });
}

GtkEventLoop::~GtkEventLoop()
{
    RemoveModalEndObserver(m_modalEndObserver);
    for (unsigned& source : m_signalSources) {
        if (source != 0) {
            g_source_remove(source);
            source = 0;
        }
    }
    if (m_serviceSource != 0) {
        g_source_remove(m_serviceSource);
    }
    g_main_loop_unref(m_loop);
}

void GtkEventLoop::Run()
{
    // A quit asked for before the loop runs makes this call return at once; clearing the flag
    // afterwards lets a later Run() block again.
    if (!m_quitAsked) {
        g_main_loop_run(m_loop);
    }
    m_quitAsked = false;
}

void GtkEventLoop::Quit()
{
    m_quitAsked = true;
    g_main_loop_quit(m_loop);
}

void GtkEventLoop::RunPendingEvents()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void GtkEventLoop::ScheduleQuitService()
{
    if (m_serviceSource == 0) {
        m_serviceSource = g_idle_add(GtkEventLoopCallbacks::OnService, this);
    }
}

}  // namespace platform
