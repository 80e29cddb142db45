/*
 * Checks that cursor shapes set through the host land on a GDK window, and that a press, drag and
 * release made with xdotool still reach the window's event handler while the pointer is hidden.
 * The fixture is that handler: it records what arrives in one list, and the tests pump the loop
 * until the wanted kind is in it. Each xdotool command has ended before the pumping starts, so its
 * input is waiting by then.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CursorHost.h"
#include "platform/WindowEvent.h"
#include "platform/gtk/GdkCursorHost.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkStartup.h"
#include "platform/gtk/GtkWindowHost.h"
#include "tests/display/DisplayTestHelpers.h"

namespace {

using platform::WindowEvent;
using platform::WindowEventKind;

TEST(GdkCursorHostTest, ShapesBecomeCursorsOfTheWindow)
{
    if (!gtk_init_check(nullptr, nullptr)) {
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Realizing creates the GdkWindow without showing anything; before it gtk_widget_get_window
    // would give null.
    gtk_widget_realize(window);
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    ASSERT_NE(gdkWindow, nullptr);

    platform::GdkCursorHost host;
    host.SetShape(platform::CursorShape::PointingHand);  // no window yet: nothing
    EXPECT_EQ(gdk_window_get_cursor(gdkWindow), nullptr);

    host.SetWindow(gdkWindow);
    host.SetShape(platform::CursorShape::PointingHand);
    GdkCursor* hand = gdk_window_get_cursor(gdkWindow);
    EXPECT_NE(hand, nullptr);
    host.SetShape(platform::CursorShape::ResizeLeftRight);
    EXPECT_NE(gdk_window_get_cursor(gdkWindow), hand);
    host.SetShape(platform::CursorShape::PointingHand);
    EXPECT_EQ(gdk_window_get_cursor(gdkWindow), hand);  // cached, not made again

    // The host outlives the widget in this test, so it lets go of the GdkWindow before the destroy
    // takes it away.
    host.SetWindow(nullptr);
    gtk_widget_destroy(window);
}

// The page's pointer input as the program wires it: the desktop services (the cursor host among
// them) pointed at the shown main window, and the page listening on the window host.
class DesktopPointerOnDisplay : public ::testing::Test, public platform::WindowEventHandler {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(platform::StartGtk(nullptr, nullptr)); }

    void SetUp() override
    {
        alarm(60);  // a hang fails the run instead of blocking it
        desktop = std::make_unique<platform::GtkDesktop>();
        window = std::make_unique<platform::GtkWindowHost>(loop);
        ASSERT_TRUE(window->Create("Kalmor pointer", 320, 240));
        window->SetResizable(false);
        window->AddEventHandler(this);
        // The coordinates in the drag test rest on this position: the window covers x 50 to 370
        // and y 60 to 300 of the screen.
        window->Move(50, 60);
        window->Show();
        ASSERT_TRUE(PumpLoopUntil(loop, [&] { return window->IsMapped(); }, 3000));
        desktop->ShowCursorsIn(*window);
        // The condition never holds, so this just runs the loop for 100 ms, and the false it
        // returns is expected.
        PumpLoopUntil(loop, [] { return false; }, 100);
    }

    void TearDown() override
    {
        // A failed assertion can end a test between press and release or while the pointer is
        // hidden; both are undone here so the next test starts from a released button and a shown
        // pointer.
        Shell("xdotool mouseup 1");
        platform::GetCursorHost().Show();
        window.reset();
        desktop.reset();
        loop.RunPendingEvents();
        alarm(0);
    }

    // Takes every press, as a knob does.
    bool OnWindowEvent(WindowEvent& event) override
    {
        events.push_back(event);
        return event.kind == WindowEventKind::kMouseDown;
    }

    std::vector<WindowEvent> Of(WindowEventKind kind) const { return EventsOf(events, kind); }

    // Looks through the whole list, so an event left from an earlier drag would satisfy it at
    // once; clear the list before waiting for the same kind again.
    bool PumpUntilSeen(WindowEventKind kind)
    {
        return PumpLoopUntil(loop, [&] { return !Of(kind).empty(); }, 3000);
    }

    platform::GtkEventLoop loop;
    std::unique_ptr<platform::GtkDesktop> desktop;
    std::unique_ptr<platform::GtkWindowHost> window;
    std::vector<WindowEvent> events;
};

TEST_F(DesktopPointerOnDisplay, WhileTheHiddenPointerDragsAKnobItsMovesAndReleaseReachThePage)
{
    Shell("xdotool mousemove 150 160");
    Shell("xdotool mousedown 1");
    ASSERT_TRUE(PumpUntilSeen(WindowEventKind::kMouseDown));
    // The knob hides the pointer on its press.
    platform::GetCursorHost().Hide();
    Shell("xdotool mousemove 150 120");
    EXPECT_TRUE(PumpUntilSeen(WindowEventKind::kMouseDragged)) << "the page hears no move of the drag";
    Shell("xdotool mouseup 1");
    ASSERT_TRUE(PumpUntilSeen(WindowEventKind::kMouseUp)) << "the page hears no release: the drag would never end";
    const WindowEvent up = Of(WindowEventKind::kMouseUp).front();
    // The release was at 150, 120 on the screen and the window is at 50, 60, which gives 100, 60
    // within the window.
    EXPECT_EQ(up.x, 100);
    EXPECT_EQ(up.y, 60);
    const std::vector<WindowEvent> drags = Of(WindowEventKind::kMouseDragged);
    // One move from y 160 to y 120 makes 120 - 160 = -40: upwards is negative.
    EXPECT_EQ(drags.back().dy, -40);
    platform::GetCursorHost().Show();

    // A drag that leaves the window: the grab still sends everything to the page.
    events.clear();
    Shell("xdotool mousemove 200 200");
    Shell("xdotool mousedown 1");
    ASSERT_TRUE(PumpUntilSeen(WindowEventKind::kMouseDown));
    platform::GetCursorHost().Hide();
    Shell("xdotool mousemove 700 500");
    Shell("xdotool mouseup 1");
    ASSERT_TRUE(PumpUntilSeen(WindowEventKind::kMouseUp));
    // Screen coordinates, unlike x and y: 700 is well past the window's right edge at 370.
    EXPECT_EQ(Of(WindowEventKind::kMouseUp).front().globalX, 700);
}

}  // namespace
