#pragma once

#include <cstddef>
#include <deque>
#include <functional>

#include "platform/EventLoop.h"

namespace platform {

// An event loop without a display: work posted to it runs when the test runs the loop. It records
// what is asked of it.
class FakeEventLoop final : public EventLoop {
public:
    // Runs posted work until Quit() or until nothing more can happen (every task left waits).
    void Run() override;
    void Quit() override;

    // A task returns true when it is done and false to be run again later.
    void Post(std::function<bool()> task) { m_tasks.push_back(std::move(task)); }
    // Runs each task present once; returns how many finished.
    std::size_t RunPending();
    std::size_t PendingTasks() const { return m_tasks.size(); }

    int RunCalls() const { return m_runCalls; }
    int QuitCalls() const { return m_quitCalls; }
    // Quit requests that started a wait (those folded into a waiting one do not count).
    int QuitRequests() const { return m_quitRequests; }
    bool Running() const { return m_running; }

protected:
    void ScheduleQuitService() override;

private:
    std::deque<std::function<bool()>> m_tasks;
    bool m_running = false;
    bool m_quitAsked = false;
    int m_runCalls = 0;
    int m_quitCalls = 0;
    int m_quitRequests = 0;
};

}  // namespace platform
