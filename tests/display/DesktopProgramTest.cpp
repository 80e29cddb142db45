// How the desktop program starts and ends as a process of its own on the virtual display:
// termination signals at any moment, and a second launch.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/PreferenceWord.h"
#include "platform/PreferenceStore.h"
#include "platform/gtk/KeyFilePreferences.h"
#include "tests/display/DisplayTestHelpers.h"

extern char** environ;

namespace {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// One run of kalmor-sim whose folders all lie in a home of its own; its runtime folder may be one
// that cannot be used.
class SimLaunch {
public:
    SimLaunch(const std::filesystem::path& home, const std::filesystem::path& runtime, std::string startupId = "")
        : m_home(home), m_runtime(runtime), m_startupId(std::move(startupId))
    {
    }
    ~SimLaunch()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_frame >= 0) {
            close(m_frame);
        }
    }

    bool Start()
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const bool ours = entry.rfind("XDG_", 0) == 0 || entry.rfind("HOME=", 0) == 0 ||
                              entry.rfind("DESKTOP_STARTUP_ID=", 0) == 0;
            if (!ours) {
                env.push_back(entry);
            }
        }
        env.push_back("HOME=" + m_home.string());
        env.push_back("XDG_RUNTIME_DIR=" + m_runtime.string());
        env.push_back("XDG_CONFIG_HOME=" + (m_home / "config").string());
        env.push_back("XDG_DATA_HOME=" + (m_home / "data").string());
        env.push_back("XDG_CACHE_HOME=" + (m_home / "cache").string());
        if (!m_startupId.empty()) {
            env.push_back("DESKTOP_STARTUP_ID=" + m_startupId);
        }
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        // The program says on this descriptor when it has painted its first frame: its start-up
        // has then shown and raised the window.
        int frame[2];
        if (pipe2(frame, O_CLOEXEC) != 0) {
            return false;
        }
        std::string frameFd = "KALMOR_FIRST_FRAME_FD=" + std::to_string(kFrameFd);
        envp.push_back(frameFd.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, frame[1], kFrameFd);
        char* argv[] = {const_cast<char*>(KALMOR_SIM_PROGRAM), nullptr};
        const bool started = posix_spawn(&m_pid, KALMOR_SIM_PROGRAM, &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(frame[1]);
        m_frame = frame[0];
        if (!started) {
            m_pid = -1;
        }
        return started;
    }

    // True once the program has painted its first frame.
    bool WaitForFirstFrame(int timeoutMs)
    {
        pollfd ready{m_frame, POLLIN, 0};
        char line[8] = {};
        return poll(&ready, 1, timeoutMs) == 1 && read(m_frame, line, sizeof line) > 0;
    }

    void Signal(int signal) const { kill(m_pid, signal); }

    // The exit status, or 128 + the signal that ended it; -1 when it is still running.
    int WaitForExit(int timeoutMs)
    {
        int status = 0;
        if (!WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeoutMs)) {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    std::filesystem::path m_home;
    std::filesystem::path m_runtime;
    std::string m_startupId;  // as a launcher passes it
    pid_t m_pid = -1;
    int m_frame = -1;
    static constexpr int kFrameFd = 9;
};

class DesktopProgramOnDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        alarm(180);
        NewHome();
    }
    void TearDown() override
    {
        std::filesystem::remove_all(home);
        alarm(0);
    }

    void NewHome()
    {
        if (!home.empty()) {
            std::filesystem::remove_all(home);
        }
        static int serial = 0;
        home = std::filesystem::temp_directory_path() /
               ("kalmor-desktop-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    }

    // The visible X windows titled exactly "Kalmor".
    static std::vector<std::string> KalmorWindows()
    {
        std::vector<std::string> ids;
        std::istringstream in(Shell("xdotool search --onlyvisible --name '^Kalmor$' 2>/dev/null"));
        std::string id;
        while (in >> id) {
            ids.push_back(id);
        }
        return ids;
    }

    bool PositionSaved()
    {
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        platform::KeyFilePreferenceBackend backend;
        platform::PreferenceBackend* previous = platform::SetPreferenceBackend(&backend);
        std::uint32_t word = 0;
        const bool found = ReadPreferenceWord("com.Brevan.Kalmor", "MainWindow_p", word);
        platform::SetPreferenceBackend(previous);
        unsetenv("XDG_CONFIG_HOME");
        return found;
    }

    std::filesystem::path home;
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
        SimLaunch sim(home, home / "runtime");
        ASSERT_TRUE(sim.Start()) << c.name;
        if (c.when == When::kStarting) {
            // The lock is taken after the handlers are in place and well before GTK has started.
            ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(home / "runtime" / "kalmor-sim.lock"); }))
                << c.name;
        } else {
            ASSERT_TRUE(WaitUntil([] { return KalmorWindows().size() == 1; })) << c.name;
        }
        sim.Signal(c.signal);
        EXPECT_EQ(sim.WaitForExit(20000), 0) << c.name;
        if (c.when == When::kShown) {
            EXPECT_TRUE(PositionSaved()) << c.name << ": the window's position was not saved";
        }
        EXPECT_TRUE(WaitUntil([] { return KalmorWindows().empty(); })) << c.name;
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
        SimLaunch first(home, home / c.runtime);
        ASSERT_TRUE(first.Start()) << c.name;
        std::vector<std::string> windows;
        ASSERT_TRUE(WaitUntil([&] {
            windows = KalmorWindows();
            return windows.size() == 1;
        })) << c.name;
        const std::string id = windows.front();
        // Out of sight, as a minimised window is, once start-up has shown and raised it.
        ASSERT_TRUE(first.WaitForFirstFrame(20000)) << c.name;
        Shell("xdotool windowunmap " + id);
        ASSERT_TRUE(WaitUntil([] { return KalmorWindows().empty(); })) << c.name;

        SimLaunch second(home, home / c.runtime, c.startupId);
        ASSERT_TRUE(second.Start()) << c.name;
        EXPECT_EQ(second.WaitForExit(10000), 0) << c.name << ": the second launch did not leave";
        EXPECT_TRUE(WaitUntil([&] { return KalmorWindows() == std::vector<std::string>{id}; }))
            << c.name << ": the running window did not come back";

        first.Signal(SIGTERM);
        EXPECT_EQ(first.WaitForExit(20000), 0) << c.name;
    }
}

}  // namespace
