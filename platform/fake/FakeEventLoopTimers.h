#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/EventLoopTimers.h"
#include "platform/fake/FakeClock.h"

namespace platform {

// Event-loop timers on virtual time. A timer fires when the fake clock reaches its due time;
// RunFor walks the clock from one due time to the next, so every callback sees the time it was
// due at, as a running event loop would. Firings are dropped while the modal depth is above zero
// or a blocking operation holds the main thread, and a clock that jumps past several periods of a
// repeating timer fires it once, as the GLib backend does. Installs itself as the process timers
// for its lifetime.
class FakeEventLoopTimers final : public EventLoopTimers {
public:
    explicit FakeEventLoopTimers(FakeClock& clock);
    ~FakeEventLoopTimers() override;

    FakeEventLoopTimers(const FakeEventLoopTimers&) = delete;
    FakeEventLoopTimers& operator=(const FakeEventLoopTimers&) = delete;

    TimerHandle Install(std::uint32_t delayMs, std::uint32_t intervalMs, TimerCallback callback,
                        void* userData) override;
    void SetNextFire(TimerHandle timer, std::uint32_t delayMs) override;
    void Remove(TimerHandle timer) override;

    // Advances the clock by `ms`, stopping at each firing on the way.
    void RunFor(std::uint32_t ms);

    // The next `count` installs fail.
    void FailInstalls(int count) { m_failInstalls = count; }
    std::size_t InstalledCount() const;
    std::uint32_t Installs() const { return m_installs; }
    std::uint32_t DroppedFirings() const { return m_dropped; }

private:
    struct Timer {
        TimerHandle handle;
        std::uint32_t dueMs;
        std::uint32_t intervalMs;
        bool armed;
        TimerCallback callback;
        void* userData;
    };
    struct State;

    void FireDue(std::uint32_t now);
    // The armed timer due first at or before `limit`, or null.
    Timer* NextDue(std::uint32_t now, std::uint32_t limit);
    Timer* Find(TimerHandle timer);

    FakeClock& m_clock;
    std::shared_ptr<State> m_state;
    EventLoopTimers* m_previous;
    std::vector<Timer> m_timers;
    TimerHandle m_nextHandle = 1;
    int m_failInstalls = 0;
    std::uint32_t m_installs = 0;
    std::uint32_t m_dropped = 0;
    bool m_firing = false;
};

}  // namespace platform
