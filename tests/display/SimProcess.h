#pragma once

// kalmor-sim run as a separate process on the virtual display and driven through its control
// channel (app/main/SimControlChannel.h), for the end-to-end tests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// Polls until `done` holds; false once the time is up first.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000)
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

// Each test's kalmor-sim gets a home of its own, removed afterwards; a hang fails the run.
class SimOnDisplay : public testing::Test {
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

    std::filesystem::path home;
};
