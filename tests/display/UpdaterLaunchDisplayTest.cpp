#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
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
#include "tests/platform/ScopedEnvironment.h"
#include "tests/updater/UpdaterRecord.h"

namespace {

namespace fs = std::filesystem;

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
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.string());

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

    {
        const ScopedEnvironment log("KALMOR_TEST_UPDATER_LOG", (folder / "updater.log").string());
        EXPECT_TRUE(platform::PosixProcessLauncher::Instance().RunAndWait(KALMOR_TEST_UPDATER, {"Firmware Updater"}));
    }
    link.Stop();

    EXPECT_EQ(ReadUpdaterRecord(folder / "updater.log").descriptors, g_inheritedAtStart);
    lock.Release();
    fs::remove_all(folder);
}

}  // namespace
