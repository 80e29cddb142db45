#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace platform {

// Monotonic milliseconds since some point before the program started. The count is 32 bits
// wide and wraps after about 49.7 days, so times are only ever compared by difference.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t NowMs() const = 0;
    // Returns once NowMs() has reached the deadline (at once when it already has).
    virtual void SleepUntil(std::uint32_t deadlineMs) = 0;

    // Blocks on `condition`, whose mutex the caller holds through `lock`, until Notify wakes it or
    // NowMs() reaches the deadline (without one, only Notify). It may return early for no reason,
    // so the caller checks its own state again.
    virtual void WaitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                           std::optional<std::uint32_t> deadlineMs) = 0;
    // Wakes the threads waiting on `condition`; called with the condition's mutex held.
    virtual void Notify(std::condition_variable& condition) = 0;

    void SleepFor(std::uint32_t ms) { SleepUntil(NowMs() + ms); }
};

// The clock every part of the program uses. Tests put a fake in its place.
Clock& GetClock();
// Replaces the process clock; nullptr puts the system clock back. Returns the previous clock.
Clock* SetClock(Clock* clock);

inline std::uint32_t ElapsedMs(std::uint32_t now, std::uint32_t since) { return now - since; }

// True once `now` is at or past `deadline`, across a wrap of the counter, as long as the two
// lie less than 2^31 ms apart.
inline bool DeadlineReached(std::uint32_t now, std::uint32_t deadline)
{
    return static_cast<std::int32_t>(now - deadline) >= 0;
}

}  // namespace platform
