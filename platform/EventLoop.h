#pragma once

#include <functional>

namespace platform {

// The application event loop. Quit requests (a window close request, SIGTERM, SIGINT, SIGHUP) all
// take one road: they wait while the modal depth is above zero and then call the quit handler once.
// The handler does the orderly shut-down and ends the loop with Quit(); without a handler a quit
// request only ends the loop. Main thread only.
class EventLoop {
public:
    virtual ~EventLoop() = default;

    // Runs until Quit(); returns at once when Quit() came first.
    virtual void Run() = 0;
    // Ends Run() after the current event.
    virtual void Quit() = 0;

    void SetQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }
    // Requests that come while one is still waiting fold into it.
    void RequestQuit();
    bool QuitRequestPending() const { return m_quitPending; }

protected:
    // Delivers a waiting request when no modal call runs. Returns true while a request still waits.
    bool ServiceQuitRequest();
    // The backend calls ServiceQuitRequest() soon, outside the caller's stack.
    virtual void ScheduleQuitService() = 0;

private:
    std::function<void()> m_quitHandler;
    bool m_quitPending = false;
};

}  // namespace platform
