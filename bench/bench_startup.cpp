// Start-up: the time from exec to the first painted frame of kalmor-sim against the smallest GTK
// program that shows a window of the same size, launched in turns in the same run. Each
// program reports its first paint on a pipe. Without a display the benchmark runs itself under
// xvfb-run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRatio.h"

extern char** environ;

namespace {

constexpr int kLaunches = 12;
constexpr int kFrameWaitMs = 30000;

// A fresh home for one launch: its own preferences, support folder and single-instance lock.
std::filesystem::path FreshHome()
{
    static int serial = 0;
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("kalmor-bench-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    return home;
}

// Seconds from the spawn to the first "frame" line, or a negative number when none came.
double LaunchOnce(const char* program)
{
    const std::filesystem::path home = FreshHome();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return -1.0;
    }
    constexpr int kChildFd = 3;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_", 0) != 0 && entry.rfind("KALMOR_FIRST_FRAME_FD=", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("XDG_RUNTIME_DIR=" + (home / "runtime").string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    env.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    env.push_back("KALMOR_DATA_DIR=" KALMOR_BENCH_DATA_DIR);
    env.push_back("KALMOR_FIRST_FRAME_FD=" + std::to_string(kChildFd));
    env.push_back("NO_AT_BRIDGE=1");
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kChildFd);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    double seconds = -1.0;
    if (spawned == 0) {
        pollfd p{fds[0], POLLIN, 0};
        char buffer[16] = {};
        if (poll(&p, 1, kFrameWaitMs) == 1 && read(fds[0], buffer, sizeof buffer) > 0) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        kill(child, SIGTERM);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    close(fds[0]);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return seconds;
}

// The launches of both programs, taken in turns before the benchmarks report them, so that a
// burst of load on the machine falls on both sides alike instead of on one run of twelve.
struct Launches {
    std::vector<double> sim;
    std::vector<double> reference;
};

Launches& Measured()
{
    static Launches launches = [] {
        Launches l;
        for (int i = 0; i < kLaunches; ++i) {
            l.sim.push_back(LaunchOnce(KALMOR_BENCH_SIM));
            l.reference.push_back(LaunchOnce(KALMOR_BENCH_REFERENCE));
        }
        return l;
    }();
    return launches;
}

void Report(benchmark::State& state, const std::vector<double>& seconds)
{
    std::size_t i = 0;
    for (auto _ : state) {
        if (i >= seconds.size() || seconds[i] < 0) {
            state.SkipWithError("the program reported no frame");
            return;
        }
        state.SetIterationTime(seconds[i++]);
    }
}

void KalmorSimFirstFrame(benchmark::State& state) { Report(state, Measured().sim); }
void GtkWindowFirstFrame(benchmark::State& state) { Report(state, Measured().reference); }

BENCHMARK(KalmorSimFirstFrame)->UseManualTime()->Iterations(kLaunches)->Unit(benchmark::kMillisecond);
BENCHMARK(GtkWindowFirstFrame)->UseManualTime()->Iterations(kLaunches)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if ((display == nullptr || *display == '\0') && std::getenv("KALMOR_BENCH_UNDER_XVFB") == nullptr) {
        setenv("KALMOR_BENCH_UNDER_XVFB", "1", 1);
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                const_cast<char*>("-screen 0 1280x1024x24")};
        for (int i = 0; i < argc; ++i) {
            args.push_back(argv[i]);
        }
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::fprintf(stderr, "bench_startup: no display and no xvfb-run\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // One launch of each first, so that neither pays alone for cold file caches.
    LaunchOnce(KALMOR_BENCH_SIM);
    LaunchOnce(KALMOR_BENCH_REFERENCE);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("KalmorSimFirstFrame/iterations:12/manual_time", "GtkWindowFirstFrame/iterations:12/manual_time",
                        1.5);
    benchmark::Shutdown();
    return 0;
}
