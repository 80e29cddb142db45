#include "platform/fake/FakeClock.h"

namespace platform {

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
    // Observers may add observers; index so that growth does not invalidate the walk.
    for (std::size_t i = 0; i < m_observers.size(); ++i) {
        m_observers[i](ms);
    }
}

}  // namespace platform
