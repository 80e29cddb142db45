#include "platform/fake/FakeClock.h"

#include <chrono>

namespace platform {

FakeClock::~FakeClock()
{
    std::unique_lock<std::mutex> own(m_waitMutex);
    m_closing = true;
    WakeAllLocked();
    m_changed.wait(own, [this] { return m_inside == 0; });
}

void FakeClock::WaitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                          std::optional<std::uint32_t> deadlineMs)
{
    (void)condition;  // the waiters wait on the clock's own condition, which every move wakes
    // Taken before the caller's mutex is let go, so that a Notify made under that mutex after
    // the caller checked its state finds this thread waiting (or the generation moved on).
    std::unique_lock<std::mutex> own(m_waitMutex);
    if (m_closing || (deadlineMs && DeadlineReached(NowMs(), *deadlineMs))) {
        return;
    }
    const std::uint64_t generation = m_wakeGeneration;
    ++m_inside;
    ++m_blocked;
    m_changed.notify_all();
    lock.unlock();
    m_wake.wait(own, [&] { return m_wakeGeneration != generation; });
    --m_inside;
    m_changed.notify_all();
    own.unlock();  // the caller's mutex is taken without the clock's, in the order of the way in
    lock.lock();
}

void FakeClock::Notify(std::condition_variable& condition)
{
    // A thread that began waiting before this clock was installed waits on its own condition.
    condition.notify_all();
    std::lock_guard<std::mutex> own(m_waitMutex);
    WakeAllLocked();
}

bool FakeClock::WaitForBlockedWaiters(std::size_t count, std::uint32_t realTimeoutMs)
{
    std::unique_lock<std::mutex> own(m_waitMutex);
    return m_changed.wait_for(own, std::chrono::milliseconds(realTimeoutMs), [&] { return m_blocked >= count; });
}

std::size_t FakeClock::Waiters() const
{
    std::lock_guard<std::mutex> own(m_waitMutex);
    return m_inside;
}

void FakeClock::WakeAllLocked()
{
    ++m_wakeGeneration;
    m_blocked = 0;
    m_wake.notify_all();
    m_changed.notify_all();
}

void FakeClock::SleepUntil(std::uint32_t deadlineMs)
{
    m_sleeps.push_back(deadlineMs);
    if (!DeadlineReached(NowMs(), deadlineMs)) {
        MoveTo(deadlineMs);
    }
}

void FakeClock::Advance(std::uint32_t ms)
{
    MoveTo(NowMs() + ms);
}

void FakeClock::Set(std::uint32_t ms)
{
    MoveTo(ms);
}

void FakeClock::MoveTo(std::uint32_t ms)
{
    m_now.store(ms);
    {
        std::lock_guard<std::mutex> own(m_waitMutex);
        WakeAllLocked();
    }
    // Observers may add observers; index so that growth does not invalidate the walk.
    for (std::size_t i = 0; i < m_observers.size(); ++i) {
        m_observers[i](ms);
    }
}

}  // namespace platform
