/*
 * Runs a real helper program through the POSIX launcher and compares what that program recorded
 * about itself with what it was given. The helper writes its arguments and open descriptors to a
 * log named by an environment variable, and further variables set how it ends and how long it
 * sleeps. The tests cover argument passing, descriptor inheritance, what counts as started, and
 * waiting through signals. The last test checks how a helper's path is found and launches nothing.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ProcessLauncher.h"
#include "platform/posix/InstanceLock.h"
#include "platform/posix/PosixProcessLauncher.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/updater/UpdaterRecord.h"

namespace {

namespace fs = std::filesystem;

class ProcessLauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kalmor-launch-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        log = folder / "updater.log";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Bound to the launcher's one shared instance, so the tests hold no launcher state of their
    // own.
    platform::ProcessLauncher& launcher = platform::PosixProcessLauncher::Instance();
    fs::path folder;
    fs::path log;
    // Covers whatever value the variable had outside for the length of each test. A test that
    // reads a log sets its own value on top; that local scope ends before the fixture does, so the
    // values are put back in the right order.
    ScopedEnvironment logVariable{"KALMOR_TEST_UPDATER_LOG", ""};
};

TEST_F(ProcessLauncherTest, ProgramGetsExactlyItsArgumentsAndNoDescriptorOfTheEditor)
{
    const ScopedEnvironment logTo("KALMOR_TEST_UPDATER_LOG", log.string());
    // Taken before the lock and the file below are opened, so it is the baseline of what a child
    // may inherit. Taken later, it could hide a leak by containing it.
    const std::set<int> inheritable = InheritableDescriptors();
    // Descriptors the editor holds while it runs: its instance lock, files being written.
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.string());
    platform::InstanceLock lock;
    ASSERT_EQ(lock.Acquire("kalmor-test.lock"), platform::InstanceLock::Result::kAcquired);
    // Opened with O_CLOEXEC, so the descriptor closes when a child executes its program.
    const int open = ::open((folder / "open").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(open, 0);

    // No shell comes between: quotes, blanks, variables and separators reach the program as given.
    const std::vector<std::string> arguments = {"Firmware Updater", "-path:\"/tmp/a b/$HOME;x`y`.sfu\"",
                                                "-id:vid_1209&pid_8003", "", "*"};
    EXPECT_TRUE(launcher.RunAndWait(KALMOR_TEST_UPDATER, arguments));
    ::close(open);

    const UpdaterRecord recorded = ReadUpdaterRecord(log);
    // The whole list must match, with the empty argument and the lone asterisk still in their
    // places: nothing was dropped, split or expanded.
    EXPECT_EQ(recorded.arguments, arguments);
    EXPECT_EQ(recorded.descriptors, inheritable);
    // Equality with the baseline would also hold if a standard stream were absent from both sets,
    // hence the separate check for 0, 1 and 2.
    EXPECT_TRUE(recorded.descriptors.count(0) && recorded.descriptors.count(1) && recorded.descriptors.count(2));
    // The file is closed by now, but its number still serves to look it up in the record.
    EXPECT_EQ(recorded.descriptors.count(open), 0u);
}

TEST_F(ProcessLauncherTest, AStartedProgramCountsHoweverItEndsAndOneThatCannotStartDoesNot)
{
    const fs::path plain = folder / "plain";
    // A valid script that gets no execute permission below, so the missing mode bits are the only
    // reason it cannot start.
    std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
    ::chmod(plain.c_str(), 0644);
    const fs::path script = folder / "script";
    // Exits with 3 whatever the environment variable says; RunAndWait must still report true,
    // since the result tells whether the program ran and not how it ended.
    std::ofstream(script) << "#!/bin/sh\nexit 3\n";
    ::chmod(script.c_str(), 0755);
    fs::create_symlink(KALMOR_TEST_UPDATER, folder / "link");

    struct Case {
        const char* name;
        std::string path;
        const char* exit;
        bool runnable;
        bool waited;
    };
    const Case cases[] = {
        {"exits 0", KALMOR_TEST_UPDATER, "0", true, true},
        {"exits 1", KALMOR_TEST_UPDATER, "1", true, true},
        {"killed by a signal", KALMOR_TEST_UPDATER, "signal", true, true},
        {"through a link", (folder / "link").string(), "0", true, true},
        {"a script of its own", script.string(), "0", true, true},
        {"missing", (folder / "missing").string(), "0", false, false},
        {"a folder", folder.string(), "0", false, false},
        {"not executable", plain.string(), "0", false, false},
        {"no path", "", "0", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment exit("KALMOR_TEST_UPDATER_EXIT", c.exit);
        // Both calls get the same path, so the check made beforehand and the launch itself must
        // agree in each case.
        EXPECT_EQ(launcher.IsRunnable(c.path), c.runnable);
        EXPECT_EQ(launcher.RunAndWait(c.path, {"Firmware Updater"}), c.waited);
    }
}

// A signal handler receives no context of its own, so the count has to live at file level. It is
// atomic because the handler can interrupt at any point.
std::atomic<int> g_alarms{0};

void CountAlarm(int)
{
    ++g_alarms;
}

TEST_F(ProcessLauncherTest, WaitingGoesOnThroughSignals)
{
    const ScopedEnvironment logTo("KALMOR_TEST_UPDATER_LOG", log.string());
    // Keeps the child alive for 300 ms; with an alarm each 10 ms, the wait is interrupted many
    // times over.
    const ScopedEnvironment sleep("KALMOR_TEST_UPDATER_SLEEP_MS", "300");
    // A handler without SA_RESTART: a signal breaks the wait off with EINTR.
    struct sigaction action {};
    // The structure is zeroed, so sa_flags stays 0 and SA_RESTART is off.
    action.sa_handler = CountAlarm;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
    // First delay and interval are both 0 seconds and 10000 microseconds.
    const itimerval every10ms{{0, 10000}, {0, 10000}};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &every10ms, nullptr), 0);

    const bool waited = launcher.RunAndWait(KALMOR_TEST_UPDATER, {"Firmware Updater"});

    // A zero timer value disarms it. This must come before the old handler is restored: the
    // default action for SIGALRM ends the process, and one late alarm would take the test run with
    // it.
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    EXPECT_TRUE(waited);
    // Without at least one alarm the test would pass and prove nothing about interrupted waits.
    EXPECT_GT(g_alarms.load(), 0);
    // The program ran to its end: it was waited for, not left behind.
    EXPECT_EQ(ReadUpdaterRecord(log).arguments, (std::vector<std::string>{"Firmware Updater"}));
}

TEST(HelperProgramTest, ARelativePathIsTakenFromTheExecutablesFolder)
{
    struct Case {
        const char* overridePath;
        const char* configured;
        const char* executable;
        const char* found;
    };
    // The override wins over the configured path, and either one is then resolved by the same
    // rule: absolute paths stay as they are, relative ones are joined to the executable's folder.
    // The join is purely textual, so "../libexec/updater" keeps its dots in the result.
    const Case cases[] = {
        {"", "kalmor-firmware-updater", "/opt/kalmor/bin/kalmor", "/opt/kalmor/bin/kalmor-firmware-updater"},
        {"", "../libexec/updater", "/opt/kalmor/bin/kalmor", "/opt/kalmor/bin/../libexec/updater"},
        {"", "/usr/lib/kalmor/updater", "/opt/kalmor/bin/kalmor", "/usr/lib/kalmor/updater"},
        {"/home/me/updater", "kalmor-firmware-updater", "/opt/kalmor/bin/kalmor", "/home/me/updater"},
        {"mine/updater", "kalmor-firmware-updater", "/opt/kalmor/bin/kalmor", "/opt/kalmor/bin/mine/updater"},
        // Never from the working directory.
        {"", "kalmor-firmware-updater", "", ""},
        {"", "/usr/lib/kalmor/updater", "", "/usr/lib/kalmor/updater"},
        {"", "", "/opt/kalmor/bin/kalmor", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.overridePath) + " | " + c.configured + " | " + c.executable);
        EXPECT_EQ(platform::ResolveHelperProgram(c.overridePath, c.configured, c.executable), c.found);
    }

    // The process's own: the override from its variable, else beside this test program.
    const std::string here = fs::read_symlink("/proc/self/exe").parent_path().string();
    {
        // The inner block puts the variable back before the second half sets it again, so the two
        // lookups do not affect each other.
        const ScopedEnvironment unset("KALMOR_TEST_HELPER", "");
        EXPECT_EQ(platform::FindHelperProgram("KALMOR_TEST_HELPER", "helper"), here + "/helper");
    }
    const ScopedEnvironment set("KALMOR_TEST_HELPER", "/elsewhere/helper");
    EXPECT_EQ(platform::FindHelperProgram("KALMOR_TEST_HELPER", "helper"), "/elsewhere/helper");
}

}  // namespace
