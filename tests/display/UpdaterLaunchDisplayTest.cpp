#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "kalmor/Settings.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkStartup.h"
#include "platform/gtk/GtkWindowHost.h"
#include "platform/hid/HidrawBackend.h"
#include "platform/posix/InstanceLock.h"
#include "platform/posix/PosixProcessLauncher.h"
#include "tests/display/DisplayTestHelpers.h"

namespace {

namespace fs = std::filesystem;

// The descriptors a program started by this one inherits: standard input, output and error, and
// what the test's own starter left open without close-on-exec.
std::set<int> InheritableDescriptors()
{
    std::set<int> fds;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) {
            fds.insert(fd);
        }
    }
    return fds;
}

// Taken before anything of the program's ran in this process.
const std::set<int> g_inheritedAtStart = InheritableDescriptors();

struct NoWatcher : platform::HidDeviceWatcher {
    void DeviceArrived(const platform::HidDeviceRef&) override {}
    void DeviceRemoved(const platform::HidDeviceRef&) override {}
};

TEST(UpdaterLaunchDisplayTest, TheUpdaterInheritsNothingOfTheDesktopThePedalLinkOrTheLock)
{
    char pattern[] = "/tmp/kalmor-launch-display-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string previousRuntime = runtime != nullptr ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);

    // What the editor holds open while it runs: its lock, GTK's connection and event loop with a
    // window on the screen, the desktop services, and the pedal link's device monitor.
    platform::InstanceLock lock;
    ASSERT_EQ(lock.Acquire("kalmor.lock"), platform::InstanceLock::Result::kAcquired);
    ASSERT_TRUE(platform::StartGtk(nullptr, nullptr));
    platform::GtkDesktop desktop;
    platform::GtkEventLoop loop;
    platform::GtkWindowHost window(loop);
    ASSERT_TRUE(window.Create("Kalmor", 640, 650));
    window.Show();
    PumpLoopUntil(loop, [] { return false; }, 200);
    platform::HidrawBackend link;
    NoWatcher watcher;
    link.Start(settings::kPedalVendorId, 3, watcher);

    ::setenv("KALMOR_TEST_UPDATER_LOG", (folder / "updater.log").c_str(), 1);
    EXPECT_TRUE(platform::PosixProcessLauncher::Instance().RunAndWait(KALMOR_TEST_UPDATER, {"Firmware Updater"}));
    ::unsetenv("KALMOR_TEST_UPDATER_LOG");
    link.Stop();

    std::set<int> inherited;
    std::ifstream in(folder / "updater.log");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("fd ", 0) == 0) {
            inherited.insert(std::stoi(line.substr(3)));
        }
    }
    EXPECT_EQ(inherited, g_inheritedAtStart);
    lock.Release();
    if (runtime != nullptr) {
        ::setenv("XDG_RUNTIME_DIR", previousRuntime.c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    fs::remove_all(folder);
}

}  // namespace
