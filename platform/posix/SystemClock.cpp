/*
 * Turns the steady clock into a 32-bit millisecond count and waits against deadlines in that same
 * count.
 */
#include "platform/posix/SystemClock.h"

#include <chrono>
#include <thread>

namespace platform {

SystemClock& SystemClock::Instance()
{
    static SystemClock clock;
    return clock;
}

std::uint32_t SystemClock::NowMs() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count starts again at 0 after 4294967296 ms, about
    // 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SystemClock::SleepUntil(std::uint32_t deadlineMs)
{
    const std::uint32_t now = NowMs();
    if (DeadlineReached(now, deadlineMs)) {
        return;
    }
    // The remaining time is computed from the 32-bit difference, so a wrap in between is harmless.
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs - now));
}

void SystemClock::WaitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                            std::optional<std::uint32_t> deadlineMs)
{
    if (!deadlineMs) {
        condition.wait(lock);
        return;
    }
    const std::uint32_t now = NowMs();
    if (DeadlineReached(now, *deadlineMs)) {
        return;
    }
    // A notification or spurious wake can end this early, so callers test their condition again.
    // The unsigned difference holds across a wrap: from 4294967290 to 4 is 10.
    condition.wait_for(lock, std::chrono::milliseconds(*deadlineMs - now));
}

void SystemClock::Notify(std::condition_variable& condition)
{
    condition.notify_all();
}

}  // namespace platform
