/*
 * Tests the semaphore's timed and unlimited waits, mostly on a fake clock so that no real time has
 * to pass. A waiter thread blocks, the test confirms through the clock that it is blocked, and
 * only then moves time on or signals. Joining the thread before reading the result makes that read
 * free of races.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/Semaphore.h"
#include "platform/fake/FakeClock.h"

namespace {

using platform::WaitResult;

TEST(SemaphoreTest, SignalsBeforeAWaitWakeItOnce)
{
    platform::ScopedFakeClock clock(100);
    platform::Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    EXPECT_EQ(semaphore.Wait(50), WaitResult::kSignalled);
    // The first wait used up both signals: they do not add up, so a second wait finds nothing and
    // returns at once.
    EXPECT_EQ(semaphore.Wait(0), WaitResult::kTimedOut);
}

TEST(SemaphoreTest, ATimedWaitEndsWhenTheClockReachesItsDeadline)
{
    // The wait starts 16 ms before the 32-bit counter wraps, so a 40 ms deadline falls at 24. A
    // plain comparison of now with the deadline would end the wait immediately.
    platform::ScopedFakeClock clock(0xFFFFFFF0u);  // the deadline lies past the wrap
    platform::Semaphore semaphore;
    WaitResult result = WaitResult::kFailed;
    std::thread waiter([&] { result = semaphore.Wait(40); });
    // Without this the clock could move before the wait has taken its start time, and the deadline
    // would lie later than the test assumes.
    ASSERT_TRUE(clock->WaitForBlockedWaiters(1));
    clock->Advance(39);
    ASSERT_TRUE(clock->WaitForBlockedWaiters(1)) << "39 ms in, the wait goes on";
    clock->Advance(1);
    waiter.join();
    EXPECT_EQ(result, WaitResult::kTimedOut);
}

TEST(SemaphoreTest, ASignalFromAnotherThreadEndsAWaitWithoutLimit)
{
    for (bool fakeClock : {true, false}) {
        SCOPED_TRACE(fakeClock ? "virtual time" : "real time");
        // Optional, so the second pass installs no fake clock and runs the same steps on real
        // time.
        std::optional<platform::ScopedFakeClock> clock;
        if (fakeClock) {
            clock.emplace(0);
        }
        platform::Semaphore semaphore;
        WaitResult result = WaitResult::kFailed;
        std::thread waiter([&] { result = semaphore.Wait(platform::kWaitForever); });
        if (clock) {
            ASSERT_TRUE((*clock)->WaitForBlockedWaiters(1));
            (*clock)->Advance(0x7FFFFFFF);
            ASSERT_TRUE((*clock)->WaitForBlockedWaiters(1)) << "no time ends it";
        }
        semaphore.Signal();
        waiter.join();
        EXPECT_EQ(result, WaitResult::kSignalled);
    }
}

TEST(SemaphoreTest, AFakeClockGoingAwayLetsItsWaitersGoOnOnTheClockBefore)
{
    platform::Semaphore semaphore;
    WaitResult result = WaitResult::kFailed;
    // Declared outside the block because the thread must outlive the fake clock it starts waiting
    // on.
    std::thread waiter;
    {
        platform::ScopedFakeClock clock(0);
        waiter = std::thread([&] { result = semaphore.Wait(platform::kWaitForever); });
        ASSERT_TRUE(clock->WaitForBlockedWaiters(1));
    }
    semaphore.Signal();  // on the system clock again
    waiter.join();
    EXPECT_EQ(result, WaitResult::kSignalled);
}

}  // namespace
