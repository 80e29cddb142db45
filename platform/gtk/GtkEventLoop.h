#pragma once

#include <cstddef>

#include "platform/EventLoop.h"

struct _GMainLoop;

namespace platform {

// The application event loop on GLib's main loop. SIGTERM, SIGINT and SIGHUP become quit requests
// from construction on (GTK need not be started yet) until destruction; one that waits for a modal
// call goes on when the modal depth falls back to zero.
class GtkEventLoop final : public EventLoop {
public:
    GtkEventLoop();
    ~GtkEventLoop() override;
    GtkEventLoop(const GtkEventLoop&) = delete;
    GtkEventLoop& operator=(const GtkEventLoop&) = delete;

    void Run() override;
    void Quit() override;

    // Dispatches whatever is ready, without waiting.
    void RunPendingEvents();
    // Quit() came and no Run() has taken it up yet.
    bool QuitAsked() const { return m_quitAsked; }

protected:
    void ScheduleQuitService() override;

private:
    friend struct GtkEventLoopCallbacks;

    _GMainLoop* m_loop;
    unsigned m_signalSources[3] = {};
    unsigned m_serviceSource = 0;
    std::size_t m_modalEndObserver = 0;
    bool m_quitAsked = false;
};

}  // namespace platform
