#pragma once

// kalmor-sim run as a separate process on the virtual display, driven through its control channel
// (app/main/SimControlChannel.h) or started as a desktop launches it, for the end-to-end tests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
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

// Polls every `pollMs` until `done` holds; false once the time is up first.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000, int pollMs = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return done();
}

// One run of kalmor-sim whose preferences, support folder and instance lock lie in a home of its
// own.
class SimProcess {
public:
    struct Options {
        // XDG_RUNTIME_DIR, where the instance lock goes; the home's "runtime" when empty.
        std::filesystem::path runtime;
        // KALMOR_SIM_CONTROL: commands on the program's standard input, answers on its output.
        bool controlChannel = true;
        // As a desktop starts it: HOME and the cache folder in the home too, the launcher's
        // DESKTOP_STARTUP_ID (none when empty), and KALMOR_FIRST_FRAME_FD to hear of its first frame.
        bool asLaunched = false;
        std::string startupId;
    };

    explicit SimProcess(const std::filesystem::path& home) : SimProcess(home, Options{}) {}
    SimProcess(const std::filesystem::path& home, Options options) : m_home(home), m_options(std::move(options))
    {
        if (m_options.runtime.empty()) {
            m_options.runtime = m_home / "runtime";
        }
    }
    ~SimProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        for (const int fd : {m_in, m_out, m_frame}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Start()
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const bool ours = entry.rfind("XDG_", 0) == 0 ||
                              (m_options.asLaunched &&
                               (entry.rfind("HOME=", 0) == 0 || entry.rfind("DESKTOP_STARTUP_ID=", 0) == 0));
            if (!ours) {
                env.push_back(entry);
            }
        }
        if (m_options.asLaunched) {
            env.push_back("HOME=" + m_home.string());
        }
        env.push_back("XDG_RUNTIME_DIR=" + m_options.runtime.string());
        env.push_back("XDG_CONFIG_HOME=" + (m_home / "config").string());
        env.push_back("XDG_DATA_HOME=" + (m_home / "data").string());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int toChild[2] = {-1, -1};
        int fromChild[2] = {-1, -1};
        int frame[2] = {-1, -1};
        bool piped = true;
        if (m_options.controlChannel) {
            env.push_back("KALMOR_SIM_CONTROL=1");
            piped = pipe2(toChild, O_CLOEXEC) == 0 && pipe2(fromChild, O_CLOEXEC) == 0;
            posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
            posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        }
        if (m_options.asLaunched) {
            env.push_back("XDG_CACHE_HOME=" + (m_home / "cache").string());
            if (!m_options.startupId.empty()) {
                env.push_back("DESKTOP_STARTUP_ID=" + m_options.startupId);
            }
            // The program says on this descriptor when it has painted its first frame: its
            // start-up has then shown and raised the window.
            env.push_back("KALMOR_FIRST_FRAME_FD=" + std::to_string(kFrameFd));
            piped = piped && pipe2(frame, O_CLOEXEC) == 0;
            posix_spawn_file_actions_adddup2(&actions, frame[1], kFrameFd);
        }
        std::vector<char*> envp;
        for (std::string& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(KALMOR_SIM_PROGRAM), nullptr};
        const bool started =
            piped && posix_spawn(&m_pid, KALMOR_SIM_PROGRAM, &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        for (const int fd : {toChild[0], fromChild[1], frame[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        m_in = toChild[1];
        m_out = fromChild[0];
        m_frame = frame[0];
        if (!started) {
            m_pid = -1;
        }
        return started;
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

    // True once a program started as launched has painted its first frame.
    bool WaitForFirstFrame(int timeoutMs)
    {
        pollfd ready{m_frame, POLLIN, 0};
        char line[8] = {};
        return poll(&ready, 1, timeoutMs) == 1 && read(m_frame, line, sizeof line) > 0;
    }

    void Signal(int signal) const { kill(m_pid, signal); }

    // The exit status, or 128 + the signal that ended it, once the process ends by itself within
    // the time (looked at every `pollMs`); else -1.
    int WaitForExit(int timeoutMs, int pollMs = 20)
    {
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeoutMs, pollMs);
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
    static constexpr int kFrameFd = 9;

    std::filesystem::path m_home;
    Options m_options;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_frame = -1;
    std::string m_buffer;
};

// The control with the tag as the channel reports it.
struct Control {
    long left = 0, top = 0, right = 0, bottom = 0, value = 0;
    bool shown = false, visible = false, enabled = false;
};

inline std::optional<Control> ControlOf(SimProcess& sim, const std::string& tag)
{
    const std::vector<long> n = sim.Numbers("control " + tag);
    if (n.size() != 9) {
        return std::nullopt;
    }
    return Control{n[1], n[2], n[3], n[4], n[5], n[6] != 0, n[7] != 0, n[8] != 0};
}

// The visible X windows titled exactly "Kalmor".
inline std::vector<std::string> KalmorWindows()
{
    std::vector<std::string> ids;
    std::istringstream in(Shell("xdotool search --onlyvisible --name '^Kalmor$' 2>/dev/null"));
    std::string id;
    while (in >> id) {
        ids.push_back(id);
    }
    return ids;
}

// The main window's position as the run in the home saved it, if it did.
inline std::optional<std::uint32_t> SavedWindowPosition(const std::filesystem::path& home)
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

// Each test's kalmor-sim gets a home of its own, removed afterwards; a hang fails the run.
class SimOnDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        alarm(120);
        NewHome();
    }
    void TearDown() override
    {
        std::filesystem::remove_all(home);
        alarm(0);
    }

    // A fresh home in place of the last one.
    void NewHome()
    {
        if (!home.empty()) {
            std::filesystem::remove_all(home);
        }
        static int serial = 0;
        home = std::filesystem::temp_directory_path() /
               ("kalmor-sim-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    }

    std::filesystem::path home;
};
