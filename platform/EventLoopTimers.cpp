/*
 * Keeps the process timers behind an atomic pointer, with a default that installs nothing while
 * the pointer is null.
 */
#include "platform/EventLoopTimers.h"

#include <atomic>

namespace platform {

namespace {

// No event loop: nothing can be installed.
class NoEventLoopTimers final : public EventLoopTimers {
public:
    // The callback is never called, so a caller must check for kNoTimer if it depends on the
    // firing.
    TimerHandle Install(std::uint32_t, std::uint32_t, TimerCallback, void*) override { return kNoTimer; }
    void SetNextFire(TimerHandle, std::uint32_t) override {}
    void Remove(TimerHandle) override {}
};

NoEventLoopTimers g_noTimers;
std::atomic<EventLoopTimers*> g_timers{nullptr};

}  // namespace

EventLoopTimers& GetEventLoopTimers()
{
    EventLoopTimers* timers = g_timers.load(std::memory_order_acquire);
    return timers ? *timers : g_noTimers;
}

// Timers already installed are not moved to the new backend.
EventLoopTimers* SetEventLoopTimers(EventLoopTimers* timers)
{
    return g_timers.exchange(timers, std::memory_order_acq_rel);
}

}  // namespace platform
