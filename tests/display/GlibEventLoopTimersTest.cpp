/*
 * Checks one-shot, repeating, self-removing and modally blocked timers against the real GLib main
 * loop. Each test hands a Counter to the timer as its data, lets RunLoop turn the default context
 * for a while, and then reads the count. As real time passes, repeating timers are held to a lower
 * bound, and exact counts are kept for cases where nothing more may fire.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include <vector>

#include "platform/ModalDepth.h"
#include "platform/gtk/GlibEventLoopTimers.h"

namespace {

// The timers pointer must be set before removeOnFirstFiring is, because Count removes through it.
struct Counter {
    int firings = 0;
    std::vector<platform::TimerHandle> handles;
    platform::GlibEventLoopTimers* timers = nullptr;
    bool removeOnFirstFiring = false;
};

void Count(platform::TimerHandle timer, void* data)
{
    auto* c = static_cast<Counter*>(data);
    ++c->firings;
    c->handles.push_back(timer);
    if (c->removeOnFirstFiring) {
        c->timers->Remove(timer);
    }
}

// Runs the default main context for about `ms` of real time.
void RunLoop(unsigned ms)
{
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_timeout_add(
        ms,
        [](gpointer l) {
            g_main_loop_quit(static_cast<GMainLoop*>(l));
            return G_SOURCE_REMOVE;
        },
        loop);
    // Blocks until the timeout quits the loop; the timeout removes itself, so no source is left
    // holding the pointer released next.
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
}

TEST(GlibEventLoopTimersTest, OneShotFiresOnceAndStaysInstalled)
{
    platform::GlibEventLoopTimers timers;
    Counter c;
    const platform::TimerHandle handle = timers.Install(10, 0, &Count, &c);
    ASSERT_NE(handle, platform::kNoTimer);
    RunLoop(200);
    EXPECT_EQ(c.firings, 1);
    EXPECT_EQ(c.handles, std::vector<platform::TimerHandle>{handle});

    timers.SetNextFire(handle, 10);  // re-armed in place
    RunLoop(200);
    EXPECT_EQ(c.firings, 2);
    timers.Remove(handle);
    timers.SetNextFire(handle, 10);  // removed: ignored
    RunLoop(100);
    EXPECT_EQ(c.firings, 2);
    EXPECT_EQ(timers.Install(10, 0, nullptr, nullptr), platform::kNoTimer);
}

TEST(GlibEventLoopTimersTest, RepeatingTimerKeepsFiringUntilRemoved)
{
    platform::GlibEventLoopTimers timers;
    Counter c;
    const platform::TimerHandle handle = timers.Install(5, 20, &Count, &c);
    RunLoop(300);
    // A first firing at 5 ms and one every 20 ms after leaves room for about 15 in 300 ms; asking
    // for 3 tolerates a slow machine.
    EXPECT_GE(c.firings, 3);
    timers.Remove(handle);
    const int seen = c.firings;
    RunLoop(100);
    EXPECT_EQ(c.firings, seen);
}

TEST(GlibEventLoopTimersTest, ATimerMayRemoveItselfWhileFiring)
{
    platform::GlibEventLoopTimers timers;
    Counter c;
    c.timers = &timers;
    c.removeOnFirstFiring = true;
    timers.Install(5, 5, &Count, &c);
    RunLoop(100);
    // At 5 ms intervals about 20 firings would fit, so a single one shows that the removal from
    // inside the callback held.
    EXPECT_EQ(c.firings, 1);
}

TEST(GlibEventLoopTimersTest, FiringsAreDroppedWhileAModalLoopRuns)
{
    platform::GlibEventLoopTimers timers;
    Counter c;
    timers.Install(5, 10, &Count, &c);
    {
        platform::ModalScope dialog;
        RunLoop(100);
    }
    EXPECT_EQ(c.firings, 0);
    // The timer was not installed again: the same one resumes once the scope has ended.
    RunLoop(100);
    EXPECT_GE(c.firings, 1);
}

}  // namespace
