/*
 * Runs posted tasks in passes on the calling thread, requeueing those that are not done.
 */
#include "platform/fake/FakeEventLoop.h"

namespace platform {

void FakeEventLoop::Run()
{
    ++m_runCalls;
    m_running = true;
    // A quit asked by a task takes effect only after the current pass ends.
    while (!m_quitAsked && RunPending() > 0) {
    }
    m_quitAsked = false;
    m_running = false;
}

void FakeEventLoop::Quit()
{
    ++m_quitCalls;
    m_quitAsked = true;
}

std::size_t FakeEventLoop::RunPending()
{
    std::size_t finished = 0;
    // The count is fixed up front, so tasks posted or requeued meanwhile wait for the next pass.
    for (std::size_t n = m_tasks.size(); n > 0 && !m_tasks.empty(); --n) {
        std::function<bool()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        if (task()) {
            ++finished;
        } else {
            m_tasks.push_back(std::move(task));
        }
    }
    return finished;
}

void FakeEventLoop::ScheduleQuitService()
{
    ++m_quitRequests;
    Post([this] { return !ServiceQuitRequest(); });
}

}  // namespace platform
