/*
 * Hands out the process clock, falling back to the system clock.
 */
#include "platform/Clock.h"

#include <atomic>

#include "platform/posix/SystemClock.h"

namespace platform {

namespace {
std::atomic<Clock*> g_clock{nullptr};
}

Clock& GetClock()
{
    // Loaded once, so a concurrent SetClock cannot change the pointer between test and use.
    Clock* clock = g_clock.load(std::memory_order_acquire);
    return clock ? *clock : SystemClock::Instance();
}

Clock* SetClock(Clock* clock)
{
    return g_clock.exchange(clock, std::memory_order_acq_rel);
}

}  // namespace platform
