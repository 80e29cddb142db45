/*
 * Runs a CCTimerSet against a fake clock and a fake event loop, and checks which timer ids reach
 * the page manager and at what time. A test starts timers on the manager's own set, then RunFor
 * lets the simulated time pass; due timers arrive as kMsgTimer in HandleManagerMessage, which logs
 * the id with the clock reading. The clock starts at 1000 ms, so an expected time is 1000 plus the
 * time run before the firing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "PageFixtures.h"
#include "platform/ModalDepth.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeEventLoopTimers.h"
#include "toolkit/CCTimerSet.h"

namespace {

using pagetest::TestManager;

// A manager that logs when each timer message reached its own handling.
class TimerLog : public TestManager {
public:
    explicit TimerLog(platform::FakeClock& clock) : m_clock(clock) {}
    bool HandleManagerMessage(CCMsg* msg) override
    {
        // The hover timer goes on to the base class, so it cannot add entries the tests do not
        // expect.
        if (msg->m_type == kMsgTimer && msg->m_id != kTimerHover) {
            m_firings.push_back({msg->m_id, m_clock.NowMs()});
            if (m_onFiring) {
                m_onFiring(msg);
            }
            return true;
        }
        return TestManager::HandleManagerMessage(msg);
    }
    struct Firing {
        std::int32_t id;
        std::uint32_t atMs;
        bool operator==(const Firing&) const = default;
    };
    std::vector<Firing> m_firings;
    // Runs inside the handling of the message, after the firing has been logged; it lets a test
    // look at the state during dispatch.
    std::function<void(CCMsg*)> m_onFiring;

private:
    platform::FakeClock& m_clock;
};

// Members are destroyed in reverse order, so the manager and its timers go while the fake loop and
// the clock still exist.
class CCTimerSetTest : public testing::Test {
protected:
    platform::ScopedFakeClock m_clock{1000};
    platform::FakeEventLoopTimers m_loop{*m_clock};
    TimerLog m_manager{*m_clock};
    CCTimerSet& Timers() { return *m_manager.GetTimers(); }
};

TEST_F(CCTimerSetTest, OneShotIsReArmedInPlaceAndFiresOnce)
{
    // The result is true only when a timer is newly added, so false covers both a re-arm and a
    // refusal.
    EXPECT_TRUE(Timers().StartOneShot(300, 400));
    m_loop.RunFor(100);
    EXPECT_FALSE(Timers().StartOneShot(300, 400));  // re-armed, not added
    m_loop.RunFor(1000);
    // Re-arming at 1100 replaces the deadline of 1400 with 1100 + 400 = 1500.
    EXPECT_EQ(m_manager.m_firings, (std::vector<TimerLog::Firing>{{300, 1500}}));

    // Spent but still installed: starting it again needs no new timer.
    const std::uint32_t installs = m_loop.Installs();
    EXPECT_FALSE(Timers().StartOneShot(300, 50));
    m_loop.RunFor(100);
    EXPECT_EQ(m_loop.Installs(), installs);
    // The runs so far total 1100 ms, so the restart happens at 2100 and 50 ms later is 2150.
    EXPECT_EQ(m_manager.m_firings.back(), (TimerLog::Firing{300, 2150}));
}

TEST_F(CCTimerSetTest, RepeatingTimerFiresEveryPeriodUntilStopped)
{
    EXPECT_TRUE(Timers().StartRepeating(kTimerEditorTick, 40));
    m_loop.RunFor(130);
    // Stopped at 1130, before the fourth period would end at 1160.
    Timers().Stop(kTimerEditorTick);
    m_loop.RunFor(200);
    const std::vector<TimerLog::Firing> expected = {
        {kTimerEditorTick, 1040}, {kTimerEditorTick, 1080}, {kTimerEditorTick, 1120}};
    EXPECT_EQ(m_manager.m_firings, expected);
    EXPECT_EQ(m_loop.InstalledCount(), 0u);
}

TEST_F(CCTimerSetTest, ReArmingARepeatingTimerKeepsItsInterval)
{
    Timers().StartRepeating(5, 40);
    m_loop.RunFor(30);
    // Re-armed at 1030, so the next firing is at 1130; the 100 is used once and the interval of 40
    // then gives 1170 and 1210.
    EXPECT_FALSE(Timers().StartRepeating(5, 100));  // next in 100, then every 40 again
    m_loop.RunFor(190);
    const std::vector<TimerLog::Firing> expected = {{5, 1130}, {5, 1170}, {5, 1210}};
    EXPECT_EQ(m_manager.m_firings, expected);
}

TEST_F(CCTimerSetTest, TenSlotsAndValidIds)
{
    for (std::int32_t id = 1; id <= kMaxTimers; ++id) {
        EXPECT_TRUE(Timers().StartOneShot(id, 10)) << id;
    }
    EXPECT_FALSE(Timers().StartOneShot(11, 10));  // no free slot
    Timers().Stop(99);                             // never started: nothing changes
    EXPECT_EQ(m_loop.InstalledCount(), static_cast<std::size_t>(kMaxTimers));
    EXPECT_FALSE(Timers().StartOneShot(11, 10));
    Timers().Stop(4);
    EXPECT_TRUE(Timers().StartOneShot(11, 10));

    for (const std::int32_t id : {0, -1, 65536, 70000}) {
        // An empty set, so a refusal can only come from the id and not from a lack of slots.
        CCTimerSet fresh(&m_manager);
        EXPECT_FALSE(fresh.StartRepeating(id, 10)) << id;
        fresh.Stop(id);
    }
    m_loop.RunFor(20);
    // A refused id that was cut to 16 bits and installed would show up here as 0, 4464 or 65535.
    for (const TimerLog::Firing& f : m_manager.m_firings) {
        EXPECT_GE(f.id, 1);
        EXPECT_LE(f.id, 11);
    }
}

TEST_F(CCTimerSetTest, FailedInstallLeavesTheSlotFree)
{
    m_loop.FailInstalls(1);
    EXPECT_FALSE(Timers().StartOneShot(7, 10));
    // An id of 0 marks a free slot; if the failed install left 7 behind, the next start would look
    // like a re-arm.
    EXPECT_EQ(Timers().Slot(0).m_id, 0);
    EXPECT_TRUE(Timers().StartOneShot(7, 10));
    m_loop.RunFor(10);
    EXPECT_EQ(m_manager.m_firings.size(), 1u);
}

TEST_F(CCTimerSetTest, NoEventLoopMeansNoTimer)
{
    // The call hands back the loop that was set before, which is put back before the fixture is
    // torn down.
    platform::EventLoopTimers* fake = platform::SetEventLoopTimers(nullptr);
    EXPECT_FALSE(Timers().StartRepeating(3, 10));
    platform::SetEventLoopTimers(fake);
}

TEST_F(CCTimerSetTest, FiringsAreDroppedWhileAModalLoopRuns)
{
    Timers().StartRepeating(8, 40);
    {
        platform::ModalScope alert;
        m_loop.RunFor(100);
    }
    EXPECT_TRUE(m_manager.m_firings.empty());
    // The periods ending at 1040 and 1080 fall inside the modal scope; they are dropped rather
    // than queued, and the timer stays installed for 1120.
    EXPECT_EQ(m_loop.DroppedFirings(), 2u);
    m_loop.RunFor(40);  // simply fires again next period
    EXPECT_EQ(m_manager.m_firings, (std::vector<TimerLog::Firing>{{8, 1120}}));
}

TEST_F(CCTimerSetTest, FiringIsDispatchedUnderThePageManagerLock)
{
    bool heldElsewhere = false;
    m_manager.m_onFiring = [&](CCMsg*) {
        // The probe needs its own thread, because try_lock by the thread that already holds the
        // mutex proves nothing. Joining inside the callback makes sure the answer is taken while
        // the firing is still being handled.
        std::thread probe([&] {
            heldElsewhere = !m_manager.m_mutex.try_lock();
            if (!heldElsewhere) {
                m_manager.m_mutex.unlock();
            }
        });
        probe.join();
    };
    Timers().StartOneShot(9, 5);
    m_loop.RunFor(5);
    ASSERT_EQ(m_manager.m_firings.size(), 1u);
    EXPECT_TRUE(heldElsewhere);
}

TEST_F(CCTimerSetTest, DestroyingTheManagerRemovesItsTimers)
{
    {
        TimerLog other(*m_clock);
        other.GetTimers()->StartRepeating(1, 10);
        other.GetTimers()->StartOneShot(2, 10);
        EXPECT_EQ(m_loop.InstalledCount(), 2u);
    }
    EXPECT_EQ(m_loop.InstalledCount(), 0u);
    m_loop.RunFor(50);  // nothing fires into the freed manager
}

TEST_F(CCTimerSetTest, ClockJumpFiresARepeatingTimerOnceAndSkipsMissedPeriods)
{
    Timers().StartRepeating(6, 40);
    // One jump from 1000 to 2000 covers 25 periods but yields a single firing, and the next one is
    // due a full period later, at 2040.
    m_clock->Advance(1000);
    EXPECT_EQ(m_manager.m_firings.size(), 1u);
    m_loop.RunFor(40);
    EXPECT_EQ(m_manager.m_firings.size(), 2u);
    EXPECT_EQ(m_manager.m_firings.back().atMs, 2040u);
}

}  // namespace
