/*
 * Checks millisecond arithmetic on a 32-bit counter that wraps to zero, then the fake clock and
 * the return to the system clock. ScopedFakeClock takes the place of the clock that GetClock
 * returns until its scope ends, so code asking for the clock sees the fake time.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Clock.h"
#include "platform/fake/FakeClock.h"

namespace {

TEST(ClockTest, DeadlineComparisonSurvivesTheWrap)
{
    struct Case {
        std::uint32_t now;
        std::uint32_t deadline;
        bool reached;
    };
    const Case cases[] = {
        {100, 100, true},
        {99, 100, false},
        {101, 100, true},
        {0xFFFFFFF0u, 0x00000010u, false},  // deadline lies just past the wrap
        {0x00000010u, 0xFFFFFFF0u, true},   // now has wrapped past the deadline
        {0x00000005u, 0x00000010u, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DeadlineReached(c.now, c.deadline), c.reached) << c.now << " vs " << c.deadline;
    }
    // Unsigned subtraction carries across the wrap: 16 ms before it plus 16 ms after it gives
    // 0x20.
    EXPECT_EQ(platform::ElapsedMs(0x00000010u, 0xFFFFFFF0u), 0x20u);
}

TEST(ClockTest, FakeClockMovesOnlyWhenAdvancedOrSlept)
{
    platform::ScopedFakeClock clock(0xFFFFFF00u);
    platform::Clock& current = platform::GetClock();
    EXPECT_EQ(current.NowMs(), 0xFFFFFF00u);

    std::uint32_t seen = 0;
    clock->AddObserver([&](std::uint32_t now) { seen = now; });
    // Starting 0x100 ms before the wrap, a step of 0x200 lands at 0x100.
    clock->Advance(0x200);
    EXPECT_EQ(current.NowMs(), 0x100u);
    EXPECT_EQ(seen, 0x100u);

    current.SleepFor(40);
    EXPECT_EQ(current.NowMs(), 0x128u);
    current.SleepUntil(0x100);  // already past: no move
    EXPECT_EQ(current.NowMs(), 0x128u);
    // The SleepUntil that did not move the time is recorded as well.
    EXPECT_EQ(clock->Sleeps().size(), 2u);
}

TEST(ClockTest, SystemClockIsRestoredAndMonotonic)
{
    {
        platform::ScopedFakeClock clock(5);
        EXPECT_EQ(platform::GetClock().NowMs(), 5u);
    }
    platform::Clock& system = platform::GetClock();
    const std::uint32_t before = system.NowMs();
    system.SleepFor(2);
    EXPECT_GE(platform::ElapsedMs(system.NowMs(), before), 2u);
}

}  // namespace
