#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "platform/Clock.h"
#include "platform/PointerDelta.h"
#include "platform/gtk/GdkCursorHost.h"
#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkStartup.h"
#include "platform/gtk/GtkWindowHost.h"

namespace {

// A shown page window for the pointer, pop-up menu and edit-field backends.
class ControlPlatformOnDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(platform::StartGtk(nullptr, nullptr)); }

    void SetUp() override
    {
        alarm(60);  // a hang fails the run instead of blocking it
        host = std::make_unique<platform::GtkWindowHost>(loop);
        ASSERT_TRUE(host->Create("Kalmor controls", 320, 240));
        host->Move(50, 60);
        host->Show();
        ASSERT_TRUE(PumpUntil([&] { return host->IsMapped(); }));
        Pump(100);
    }

    void TearDown() override
    {
        host.reset();
        loop.RunPendingEvents();
        alarm(0);
    }

    bool PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs = 3000)
    {
        platform::Clock& clock = platform::GetClock();
        const std::uint32_t deadline = clock.NowMs() + timeoutMs;
        while (!done()) {
            if (platform::DeadlineReached(clock.NowMs(), deadline)) {
                return false;
            }
            loop.RunPendingEvents();
            clock.SleepFor(5);
        }
        return true;
    }
    void Pump(std::uint32_t ms) { PumpUntil([] { return false; }, ms); }

    GdkWindow* AreaWindow() const { return gtk_widget_get_window(host->DrawingArea()); }
    static GdkDevice* Pointer() { return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())); }

    platform::GtkEventLoop loop;
    std::unique_ptr<platform::GtkWindowHost> host;
};

TEST_F(ControlPlatformOnDisplay, HiddenPointerIsGrabbedByThePageUntilShownAndWarpsAreNoted)
{
    platform::GdkCursorHost cursor;
    cursor.Hide();  // no window yet: nothing
    EXPECT_FALSE(cursor.IsHidden());
    cursor.SetWindow(AreaWindow());

    cursor.Hide();
    EXPECT_TRUE(cursor.IsHidden());
    EXPECT_TRUE(gdk_display_device_is_grabbed(gdk_display_get_default(), Pointer()));
    cursor.Warp(150, 170);
    EXPECT_TRUE(platform::MainPointer().WaitingForWarp());
    Pump(50);
    gint x = 0;
    gint y = 0;
    gdk_device_get_position(Pointer(), nullptr, &x, &y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 170);

    cursor.Show();
    EXPECT_FALSE(cursor.IsHidden());
    EXPECT_TRUE(PumpUntil([] { return !gdk_display_device_is_grabbed(gdk_display_get_default(), Pointer()); }));
    cursor.Show();  // shown already: nothing

    // Losing the window ends a hide.
    cursor.Hide();
    EXPECT_TRUE(PumpUntil([] { return gdk_display_device_is_grabbed(gdk_display_get_default(), Pointer()); }));
    cursor.SetWindow(nullptr);
    EXPECT_FALSE(cursor.IsHidden());
    EXPECT_TRUE(PumpUntil([] { return !gdk_display_device_is_grabbed(gdk_display_get_default(), Pointer()); }));
}

}  // namespace
