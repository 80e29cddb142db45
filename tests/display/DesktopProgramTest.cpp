// How the desktop program starts and ends as a process of its own on the virtual display:
// termination signals at any moment, and a second launch.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/display/SimProcess.h"

namespace {

// Looked at as often as this, so that "while starting" is caught early in the start.
constexpr int kPollMs = 1;

// kalmor-sim as a desktop launches it, its runtime folder one that may not be usable.
SimProcess::Options Launched(const std::filesystem::path& runtime, std::string startupId = "")
{
    SimProcess::Options options;
    options.runtime = runtime;
    options.controlChannel = false;
    options.asLaunched = true;
    options.startupId = std::move(startupId);
    return options;
}

class DesktopProgramOnDisplay : public SimOnDisplay {
protected:
    void SetUp() override
    {
        SimOnDisplay::SetUp();
        alarm(180);
    }
};

TEST_F(DesktopProgramOnDisplay, ATerminationSignalAtAnyMomentEndsTheProgramCleanly)
{
    enum class When { kStarting, kShown };
    const struct {
        const char* name;
        int signal;
        When when;
    } cases[] = {
        {"SIGTERM while starting", SIGTERM, When::kStarting}, {"SIGINT while starting", SIGINT, When::kStarting},
        {"SIGHUP while starting", SIGHUP, When::kStarting},   {"SIGTERM with the window shown", SIGTERM, When::kShown},
        {"SIGINT with the window shown", SIGINT, When::kShown}, {"SIGHUP with the window shown", SIGHUP, When::kShown},
    };
    for (const auto& c : cases) {
        NewHome();
        SimProcess sim(home, Launched(home / "runtime"));
        ASSERT_TRUE(sim.Start()) << c.name;
        if (c.when == When::kStarting) {
            // The lock is taken after the handlers are in place and well before GTK has started.
            ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(home / "runtime" / "kalmor-sim.lock"); }, 10000,
                                kPollMs))
                << c.name;
        } else {
            ASSERT_TRUE(WaitFor([] { return KalmorWindows().size() == 1; }, 10000, kPollMs)) << c.name;
        }
        sim.Signal(c.signal);
        EXPECT_EQ(sim.WaitForExit(20000, kPollMs), 0) << c.name;
        if (c.when == When::kShown) {
            EXPECT_TRUE(SavedWindowPosition(home).has_value()) << c.name << ": the window's position was not saved";
        }
        EXPECT_TRUE(WaitFor([] { return KalmorWindows().empty(); }, 10000, kPollMs)) << c.name;
    }
}

TEST_F(DesktopProgramOnDisplay, ASecondLaunchPresentsTheRunningWindowWhereverTheLockIsHeld)
{
    const struct {
        const char* name;
        const char* runtime;
        const char* startupId;  // of the second launch
    } cases[] = {
        {"the lock in the runtime folder", "runtime", ""},
        {"a runtime folder that cannot be used: the lock in the cache folder", "no-such-folder", ""},
        {"a launcher's startup id with the second launch", "runtime", "launcher/kalmor-sim/1-2-test_TIME4242"},
    };
    for (const auto& c : cases) {
        NewHome();
        SimProcess first(home, Launched(home / c.runtime));
        ASSERT_TRUE(first.Start()) << c.name;
        std::vector<std::string> windows;
        ASSERT_TRUE(WaitFor(
            [&] {
                windows = KalmorWindows();
                return windows.size() == 1;
            },
            10000, kPollMs))
            << c.name;
        const std::string id = windows.front();
        // Out of sight, as a minimised window is, once start-up has shown and raised it.
        ASSERT_TRUE(first.WaitForFirstFrame(20000)) << c.name;
        Shell("xdotool windowunmap " + id);
        ASSERT_TRUE(WaitFor([] { return KalmorWindows().empty(); }, 10000, kPollMs)) << c.name;

        SimProcess second(home, Launched(home / c.runtime, c.startupId));
        ASSERT_TRUE(second.Start()) << c.name;
        EXPECT_EQ(second.WaitForExit(10000, kPollMs), 0) << c.name << ": the second launch did not leave";
        EXPECT_TRUE(WaitFor([&] { return KalmorWindows() == std::vector<std::string>{id}; }, 10000, kPollMs))
            << c.name << ": the running window did not come back";

        first.Signal(SIGTERM);
        EXPECT_EQ(first.WaitForExit(20000, kPollMs), 0) << c.name;
    }
}

}  // namespace
