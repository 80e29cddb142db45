#pragma once

#include <cstdint>

namespace platform {

using TimerHandle = std::uint64_t;
inline constexpr TimerHandle kNoTimer = 0;
using TimerCallback = void (*)(TimerHandle timer, void* userData);

// Timers of the main thread's event loop. Callbacks run on the main thread between other events.
// While the modal depth is above zero a firing is dropped: a repeating timer simply fires again
// next period. A repeating timer that falls behind skips the periods it missed instead of firing
// in a burst. A one-shot timer stays installed after it fired, until it is removed.
class EventLoopTimers {
public:
    virtual ~EventLoopTimers() = default;

    // First firing `delayMs` from now, then every `intervalMs`, or only once when that is 0.
    // kNoTimer when the timer could not be installed.
    virtual TimerHandle Install(std::uint32_t delayMs, std::uint32_t intervalMs, TimerCallback callback,
                                void* userData) = 0;
    // The next firing `delayMs` from now, whatever kind the timer is; a repeating timer keeps
    // its interval from then on.
    virtual void SetNextFire(TimerHandle timer, std::uint32_t delayMs) = 0;
    virtual void Remove(TimerHandle timer) = 0;
};

// The timers the program uses. Until start-up installs a backend, every Install fails.
EventLoopTimers& GetEventLoopTimers();
// Replaces the process timers; nullptr puts the failing default back. Returns the previous one.
EventLoopTimers* SetEventLoopTimers(EventLoopTimers* timers);

}  // namespace platform
