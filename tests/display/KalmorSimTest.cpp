// kalmor-sim as a user meets it, on the virtual display: driven through its control channel and
// with xdotool, as a separate process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// One run of kalmor-sim with its own home: preferences, support folder and instance lock.
class SimProcess {
public:
    explicit SimProcess(const std::filesystem::path& home) : m_home(home) {}
    ~SimProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_in >= 0) {
            close(m_in);
        }
        if (m_out >= 0) {
            close(m_out);
        }
    }

    bool Start()
    {
        int toChild[2];
        int fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
            return false;
        }
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("XDG_", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("XDG_RUNTIME_DIR=" + (m_home / "runtime").string());
        env.push_back("XDG_CONFIG_HOME=" + (m_home / "config").string());
        env.push_back("XDG_DATA_HOME=" + (m_home / "data").string());
        env.push_back("KALMOR_SIM_CONTROL=1");
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(KALMOR_SIM_PROGRAM), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        const int spawned = posix_spawn(&m_pid, KALMOR_SIM_PROGRAM, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
        if (spawned != 0) {
            m_pid = -1;
        }
        return spawned == 0;
    }

    // One command and its answer line; empty when none came.
    std::string Ask(const std::string& command)
    {
        const std::string line = command + "\n";
        if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return {};
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_buffer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, 100) == 1) {
                char chunk[256];
                const ssize_t n = read(m_out, chunk, sizeof chunk);
                if (n <= 0) {
                    break;
                }
                m_buffer.append(chunk, static_cast<std::size_t>(n));
            }
        }
        const std::size_t at = m_buffer.find('\n');
        if (at == std::string::npos) {
            return {};
        }
        const std::string answer = m_buffer.substr(0, at);
        m_buffer.erase(0, at + 1);
        return answer;
    }

    // The numbers of an answer after its first word.
    std::vector<long> Numbers(const std::string& command)
    {
        std::istringstream in(Ask(command));
        std::string word;
        in >> word;
        std::vector<long> numbers;
        long n = 0;
        while (in >> n) {
            numbers.push_back(n);
        }
        return numbers;
    }

    // The exit status once the process ends by itself within the time, else -1.
    int WaitForExit(int timeoutMs)
    {
        int status = 0;
        const bool ended = WaitFor(
            [&] {
                const pid_t r = waitpid(m_pid, &status, WNOHANG);
                return r == m_pid;
            },
            timeoutMs);
        if (!ended) {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    int Terminate()
    {
        kill(m_pid, SIGTERM);
        return WaitForExit(20000);
    }

    pid_t Pid() const { return m_pid; }

private:
    std::filesystem::path m_home;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

class KalmorSimOnDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        alarm(120);
        static int serial = 0;
        home = std::filesystem::temp_directory_path() /
               ("kalmor-sim-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(home);
        alarm(0);
    }

    // The X windows titled exactly "Kalmor".
    std::vector<std::string> KalmorWindows()
    {
        std::vector<std::string> ids;
        std::istringstream in(Shell("xdotool search --onlyvisible --name '^Kalmor$' 2>/dev/null"));
        std::string id;
        while (in >> id) {
            ids.push_back(id);
        }
        return ids;
    }

    std::optional<std::uint32_t> SavedPosition()
    {
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        platform::KeyFilePreferenceBackend backend;
        platform::PreferenceBackend* previous = platform::SetPreferenceBackend(&backend);
        std::uint32_t word = 0;
        const bool found = ReadPreferenceWord("com.Brevan.Kalmor", "MainWindow_p", word);
        platform::SetPreferenceBackend(previous);
        unsetenv("XDG_CONFIG_HOME");
        return found ? std::optional<std::uint32_t>(word) : std::nullopt;
    }

    std::filesystem::path home;
};

TEST_F(KalmorSimOnDisplay, KeepsWindowAndPedalInStepAndSavesItsPositionWhenTerminated)
{
    SimProcess sim(home);
    ASSERT_TRUE(sim.Start());

    // A window of the page's size titled "Kalmor".
    std::vector<std::string> windows;
    ASSERT_TRUE(WaitFor([&] {
        windows = KalmorWindows();
        return windows.size() == 1;
    }));
    const std::string id = windows.front();
    EXPECT_EQ(Shell("xdotool getwindowname " + id), "Kalmor");
    EXPECT_NE(Shell("xdotool getwindowgeometry " + id).find("Geometry: 640x650"), std::string::npos);

    ASSERT_TRUE(WaitFor([&] { return sim.Ask("connected") == "connected 1"; }));

    const std::vector<long> probe = sim.Numbers("probe");
    ASSERT_EQ(probe.size(), 5u);
    const long left = probe[1];
    const long top = probe[2];
    const long width = probe[3] - probe[1];
    const long bottom = probe[4];
    auto fillOf = [&](long value) { return value * width / 100; };

    // The pedal's own value is on the page once connected.
    const long initial = sim.Numbers("pedal").at(0);
    ASSERT_TRUE(WaitFor([&] { return sim.Numbers("shown").at(0) == initial; }));

    // A knob turned on the pedal shows in the first tick after the turn, on the screen too.
    ASSERT_EQ(sim.Ask("turn 30"), "turned");
    std::vector<long> shown;
    ASSERT_TRUE(WaitFor([&] {
        shown = sim.Numbers("shown");
        return shown.size() == 3 && shown[0] == 30 && shown[2] == fillOf(30);
    })) << "shown " << (shown.empty() ? -1 : shown[0]) << " fill " << (shown.size() < 3 ? -1 : shown[2]);
    EXPECT_EQ(shown[1], 1) << "the change was first drawn in tick " << shown[1];

    // A press on the page writes the value it sets to the pedal.
    const long x = 150;
    const long expected = x * 100 / (width - 1);
    Shell("xdotool mousemove --window " + id + " " + std::to_string(left + x) + " " +
          std::to_string((top + bottom) / 2) + " click 1");
    ASSERT_TRUE(WaitFor([&] { return sim.Numbers("pedal").at(0) == expected; }))
        << "the pedal holds " << sim.Numbers("pedal").at(0) << ", not " << expected;

    // Moved, then terminated: it says goodbye with status 0 and keeps where it was.
    Shell("xdotool windowmove " + id + " 150 90");
    ASSERT_TRUE(WaitFor([&] { return sim.Numbers("position") == std::vector<long>{150, 90}; }));
    EXPECT_EQ(sim.Terminate(), 0);
    EXPECT_EQ(SavedPosition(), std::optional<std::uint32_t>(90u << 16 | 150u));
}

TEST_F(KalmorSimOnDisplay, ASecondLaunchLeavesTheRunningEditorAloneAndTheNextStartRestoresThePosition)
{
    {
        SimProcess first(home);
        ASSERT_TRUE(first.Start());
        ASSERT_TRUE(WaitFor([&] { return first.Ask("connected") == "connected 1"; }));
        const std::vector<long> at = first.Numbers("position");

        SimProcess second(home);
        ASSERT_TRUE(second.Start());
        EXPECT_EQ(second.WaitForExit(10000), 0);
        EXPECT_EQ(KalmorWindows().size(), 1u);
        EXPECT_EQ(first.Numbers("position"), at);

        Shell("xdotool windowmove " + KalmorWindows().at(0) + " 210 140");
        ASSERT_TRUE(WaitFor([&] { return first.Numbers("position") == std::vector<long>{210, 140}; }));
        EXPECT_EQ(first.Terminate(), 0);
    }
    SimProcess next(home);
    ASSERT_TRUE(next.Start());
    ASSERT_TRUE(WaitFor([&] { return next.Ask("connected") == "connected 1"; }));
    EXPECT_EQ(next.Numbers("position"), (std::vector<long>{210, 140}));
    EXPECT_EQ(next.Terminate(), 0);
}

}  // namespace
