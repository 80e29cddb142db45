#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Clock.h"

namespace platform {

// Virtual time for tests. Time moves only when a test advances it or when code sleeps: a sleep
// jumps straight to its deadline. Observers hear of every move, so fake timers and a simulated
// pedal can act at the right virtual moment.
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::uint32_t startMs = 0) : m_now(startMs) {}

    std::uint32_t NowMs() const override { return m_now.load(); }
    void SleepUntil(std::uint32_t deadlineMs) override;

    void Advance(std::uint32_t ms);
    void Set(std::uint32_t ms);

    // Called with the new time after every move of the clock.
    void AddObserver(std::function<void(std::uint32_t)> observer) { m_observers.push_back(std::move(observer)); }

    // Every deadline code has slept until, in order.
    const std::vector<std::uint32_t>& Sleeps() const { return m_sleeps; }

private:
    void MoveTo(std::uint32_t ms);

    std::atomic<std::uint32_t> m_now;
    std::vector<std::function<void(std::uint32_t)>> m_observers;
    std::vector<std::uint32_t> m_sleeps;
};

// Puts a fake clock in place of the process clock for the lifetime of a test.
class ScopedFakeClock {
public:
    explicit ScopedFakeClock(std::uint32_t startMs = 0) : m_clock(startMs), m_previous(SetClock(&m_clock)) {}
    ~ScopedFakeClock() { SetClock(m_previous); }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

    FakeClock& operator*() { return m_clock; }
    FakeClock* operator->() { return &m_clock; }

private:
    FakeClock m_clock;
    Clock* m_previous;
};

}  // namespace platform
