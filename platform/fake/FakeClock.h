#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Clock.h"

namespace platform {

// Virtual time for tests. Time moves only when a test advances it or when code sleeps: a sleep
// jumps straight to its deadline. Observers hear of every move, so fake timers and a simulated
// pedal can act at the right virtual moment.
//
// Threads may wait on it (WaitUntil): a move of the clock or a Notify wakes them all, and each
// checks its own state again. Moves, Notify and SleepUntil belong to the test's thread. A test
// that drives such a thread waits with WaitForBlockedWaiters until the thread has dealt with the
// time it was given and waits again. Destroying the clock wakes its waiters and lets them go
// before it returns; it must be put out of place first (ScopedFakeClock does so).
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::uint32_t startMs = 0) : m_now(startMs) {}
    ~FakeClock() override;

    std::uint32_t NowMs() const override { return m_now.load(); }
    void SleepUntil(std::uint32_t deadlineMs) override;
    void WaitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                   std::optional<std::uint32_t> deadlineMs) override;
    void Notify(std::condition_variable& condition) override;

    // Returns true once `count` threads are blocked in WaitUntil with nothing since that would
    // wake them (no move of the clock, no Notify); false when that has not happened within
    // realTimeoutMs of real time, so that a broken thread fails the test instead of hanging it.
    bool WaitForBlockedWaiters(std::size_t count, std::uint32_t realTimeoutMs = 10000);
    // Threads inside WaitUntil, blocked or about to return.
    std::size_t Waiters() const;

    void Advance(std::uint32_t ms);
    void Set(std::uint32_t ms);

    // Called with the new time after every move of the clock.
    void AddObserver(std::function<void(std::uint32_t)> observer) { m_observers.push_back(std::move(observer)); }

    // Every deadline code has slept until, in order.
    const std::vector<std::uint32_t>& Sleeps() const { return m_sleeps; }

private:
    void MoveTo(std::uint32_t ms);
    // Under m_waitMutex: every waiter wakes and none counts as blocked any more.
    void WakeAllLocked();

    std::atomic<std::uint32_t> m_now;
    mutable std::mutex m_waitMutex;
    std::condition_variable m_wake;     // the waiters'
    std::condition_variable m_changed;  // the test's: a waiter came or went
    std::uint64_t m_wakeGeneration = 0;
    std::size_t m_blocked = 0;
    std::size_t m_inside = 0;
    bool m_closing = false;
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
