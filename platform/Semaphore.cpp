#include "platform/Semaphore.h"

#include <optional>

#include "platform/Clock.h"

namespace platform {

void Semaphore::Signal()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = true;
    GetClock().Notify(m_condition);
}

WaitResult Semaphore::Wait(std::uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    std::optional<std::uint32_t> deadline;
    if (timeoutMs < 0x80000000u) {
        deadline = GetClock().NowMs() + timeoutMs;
    }
    while (!m_signalled) {
        // Fetched each round, so that a wait begun before a test installed its clock follows it.
        Clock& clock = GetClock();
        if (deadline && DeadlineReached(clock.NowMs(), *deadline)) {
            return WaitResult::kTimedOut;
        }
        clock.WaitUntil(m_condition, lock, deadline);
    }
    m_signalled = false;
    return WaitResult::kSignalled;
}

}  // namespace platform
