/*
 * Opens a real GtkWindowHost on an X display, acts as the user through xdotool, and checks what
 * reaches the event handler and what is painted. The fixture puts the window's content at (100,
 * 120), so a screen position minus that offset is the position an event should carry. Input goes
 * through the X server and is delivered when the event loop runs, so the tests send it, pump the
 * loop until the recorder or a pixel shows the result, and then look at the details. Other tests
 * hold the loop back or bypass it, to pin down what may happen without it.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/BlockingOperation.h"
#include "platform/Clock.h"
#include "platform/ModalDepth.h"
#include "platform/PointerDelta.h"
#include "platform/WindowTarget.h"
#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkStartup.h"
#include "platform/gtk/GtkWindowCapture.h"
#include "platform/gtk/GtkWindowHost.h"
#include "tests/display/DisplayTestHelpers.h"

namespace {

using platform::PixelRect;
using platform::WindowEvent;
using platform::WindowEventKind;

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 650;

// A page of one colour, top-down R, G, B, X, with a rectangle of another.
struct Page {
    // Starts as 0xFF throughout, so whatever Fill leaves alone is white.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(static_cast<std::size_t>(kPageWidth) * kPageHeight * 4, 0xFF);

    // Right and bottom are exclusive: {10, 20, 60, 50} colours columns 10 to 59 and rows 20 to 49.
    // Nothing is clipped, so the rectangle has to lie within the page.
    void Fill(const PixelRect& r, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                // Rows follow each other without padding: pixel (10, 20) starts at byte (20 * 640
                // + 10) * 4 = 51240.
                std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kPageWidth + x) * 4];
                p[0] = red;
                p[1] = green;
                p[2] = blue;
                p[3] = 0;
            }
        }
    }
    // Hands out a pointer into `pixels`, with rows of 640 * 4 = 2560 bytes, so the Page has to
    // stay alive and unresized while the image is in use.
    platform::PageImage Image() const
    {
        return {pixels.data(), kPageWidth, kPageHeight, static_cast<std::size_t>(kPageWidth) * 4};
    }
};

// Takes every event but presses; answers hit tests as asked.
struct Recorder : platform::WindowEventHandler {
    std::vector<WindowEvent> events;
    bool dragOnHitTest = false;
    bool OnWindowEvent(WindowEvent& event) override
    {
        // Copied before the answer is written, so a recorded hit test keeps the part it arrived
        // with.
        events.push_back(event);
        if (event.kind == WindowEventKind::kHitTest && dragOnHitTest) {
            event.part = platform::WindowPart::kDrag;
        }
        // False leaves a press to the host, which the drag test needs: the window is moved by the
        // host, not by this handler.
        return event.kind != WindowEventKind::kMouseDown;
    }
    // The result is a copy, so it stays as it was while further events come in.
    std::vector<WindowEvent> Of(WindowEventKind kind) const { return EventsOf(events, kind); }
};

class WindowHostOnDisplay : public ::testing::Test {
protected:
    // GTK is started once for the whole suite, before the first host is made.
    static void SetUpTestSuite() { ASSERT_TRUE(platform::StartGtk(nullptr, nullptr)); }

    void SetUp() override
    {
        // A hang fails the run instead of blocking it.
        alarm(60);
        host = std::make_unique<platform::GtkWindowHost>(loop);
        ASSERT_TRUE(host->Create("Kalmor", kPageWidth, kPageHeight));
        host->SetResizable(false);
        host->SetCloseBox(false);
        // Added before Show, so the recorder also hears what showing the window brings.
        host->AddEventHandler(&recorder);
        host->Move(100, 120);
        host->Show();
        // Input sent before the window is mapped would miss it; the further 100 ms let the events
        // of its appearance pass.
        ASSERT_TRUE(PumpUntil([&] { return host->IsMapped(); }));
        Pump(100);
    }

    // The host goes first, then the events its end left behind run while the loop and recorder
    // still exist. The alarm is lifted last, so it covers a hang in here too.
    void TearDown() override
    {
        host.reset();
        loop.RunPendingEvents();
        alarm(0);
    }

    bool PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs = 3000)
    {
        return PumpLoopUntil(loop, done, timeoutMs);
    }

    // The condition never holds, so the loop runs for the whole time given.
    void Pump(std::uint32_t ms)
    {
        PumpUntil([] { return false; }, ms);
    }

    // Empty when no window has exactly this title, which callers check before using the id in a
    // command.
    std::string WindowId() { return Shell("xdotool search --name '^Kalmor$' | head -n 1"); }

    // xdotool talks to the X server only, so the loop need not run meanwhile.
    static void Xdotool(const std::string& args) { Shell("xdotool " + args); }

    // Takes content coordinates, not screen ones. A failed capture gives 0xFFFFFFFF, which differs
    // from a white pixel, 0xFFFFFF, and so cannot pass for one.
    std::uint32_t ScreenPixel(int x, int y) const
    {
        const std::vector<std::uint32_t> p = platform::CaptureContent(*host, {x, y, x + 1, y + 1});
        return p.empty() ? 0xFFFFFFFFu : p[0];
    }

    // Declared before the host, which is built on it, so that it is destroyed after the host.
    platform::GtkEventLoop loop;
    std::unique_ptr<platform::GtkWindowHost> host;
    Recorder recorder;
};

TEST_F(WindowHostOnDisplay, ShowsTheTitledPageSizedWindowWhereItWasMoved)
{
    const std::string id = WindowId();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(Shell("xdotool getwindowname " + id), "Kalmor");
    EXPECT_NE(Shell("xdotool getwindowgeometry " + id).find("Geometry: 640x650"), std::string::npos);

    const PixelRect content = host->ContentRect();
    // In screen coordinates: 100 + 640 = 740 on the right and 120 + 650 = 770 at the bottom.
    EXPECT_EQ(content, (PixelRect{100, 120, 100 + kPageWidth, 120 + kPageHeight}));
    const PixelRect display = host->MainDisplayBounds();
    // Ties the test to a virtual display of 1280 by 1024.
    EXPECT_EQ(display, (PixelRect{0, 0, 1280, 1024}));
    // No panel on the virtual display takes any of it.
    EXPECT_EQ(host->WorkArea(), display);
}

TEST_F(WindowHostOnDisplay, FlushedRectangleIsPaintedInItsOwnColours)
{
    Page page;
    const PixelRect rect{10, 20, 60, 50};
    page.Fill(rect, 0x20, 0x80, 0xE0);
    host->FlushRect(page.Image(), rect, rect.left, rect.top);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(10, 20) == 0x2080E0u; }));
    // The last pixel inside, as right 60 and bottom 50 are exclusive. Three different channel
    // values would also show a swap of red and blue.
    EXPECT_EQ(ScreenPixel(59, 49), 0x2080E0u);
    // Only the flushed rectangle changes; the rest stays the front buffer's white.
    EXPECT_EQ(ScreenPixel(60, 49), 0xFFFFFFu);
    EXPECT_EQ(ScreenPixel(9, 20), 0xFFFFFFu);
}

TEST_F(WindowHostOnDisplay, FlushFromAnotherThreadIsPostedToTheMainLoop)
{
    Page page;
    const PixelRect rect{200, 300, 240, 340};
    page.Fill(rect, 0x10, 0xC0, 0x30);
    std::thread worker([&] { host->FlushRect(page.Image(), rect, rect.left, rect.top); });
    // Joined before the loop runs again: a flush that waited for the main thread would hang here
    // until the alarm.
    worker.join();
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(220, 320) == 0x10C030u; }));
}

TEST_F(WindowHostOnDisplay, FlushDuringABlockingOperationPaintsWithoutTheLoop)
{
    Page page;
    const PixelRect rect{300, 400, 320, 410};
    page.Fill(rect, 0xC0, 0x10, 0x50);
    platform::ScopedBlockingOperation blocking;
    host->FlushRect(page.Image(), rect, rect.left, rect.top);
    // Read straight after the flush with no pumping between, so the painting has to be done by the
    // time FlushRect returns.
    EXPECT_EQ(ScreenPixel(310, 405), 0xC01050u);
}

TEST_F(WindowHostOnDisplay, SigtermEndsTheLoopThroughTheQuitHandlerOnceNoModalCallRuns)
{
    int quits = 0;
    loop.SetQuitHandler([&] {
        ++quits;
        loop.Quit();
    });
    {
        platform::ModalScope modal;
        // Sent to the test process itself: unless the loop has taken over SIGTERM, this ends the
        // whole test run.
        ASSERT_EQ(kill(getpid(), SIGTERM), 0);
        Pump(150);
        EXPECT_EQ(quits, 0);
    }
    // Returns because the quit handler calls Quit for the signal held back above. Were that signal
    // lost, the alarm would end the run.
    loop.Run();
    EXPECT_EQ(quits, 1);
}

TEST_F(WindowHostOnDisplay, PostedEventsArriveInOrderAfterTheModalCall)
{
    {
        // Pumping within the scope must deliver none of the three events; they have to be kept,
        // not dropped, until it closes.
        platform::ModalScope modal;
        for (std::uint32_t kind = 1; kind <= 3; ++kind) {
            host->PostEvent(0x71787465, kind);
        }
        Pump(100);
        EXPECT_TRUE(recorder.Of(WindowEventKind::kPosted).empty());
    }
    ASSERT_TRUE(PumpUntil([&] { return recorder.Of(WindowEventKind::kPosted).size() == 3; }));
    const std::vector<WindowEvent> posted = recorder.Of(WindowEventKind::kPosted);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(posted[i].postedClass, 0x71787465u);
        // Kinds 1, 2, 3 were posted in that order, so index i must hold i + 1.
        EXPECT_EQ(posted[i].postedKind, i + 1);
    }
}

TEST_F(WindowHostOnDisplay, ClicksAndKeysArriveAsNeutralRecords)
{
    Xdotool("mousemove 150 170");
    Pump(50);
    // Two clicks 80 ms apart at one spot count as a double click, hence the click counts 1 and 2
    // below.
    Xdotool("click --repeat 2 --delay 80 1");
    ASSERT_TRUE(PumpUntil([&] { return recorder.Of(WindowEventKind::kMouseUp).size() == 2; }));
    const std::vector<WindowEvent> downs = recorder.Of(WindowEventKind::kMouseDown);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].clickCount, 1);
    EXPECT_EQ(downs[1].clickCount, 2);
    EXPECT_EQ(downs[0].button, platform::kButtonPrimary);
    // Local position is screen position less the window's: 150 - 100 = 50 and 170 - 120 = 50.
    EXPECT_EQ(downs[0].x, 50);
    EXPECT_EQ(downs[0].y, 50);
    EXPECT_EQ(downs[0].globalX, 150);
    EXPECT_EQ(downs[0].globalY, 170);

    // A layout with é on a key of its own: xdotool would otherwise map a spare key for the moment
    // of the press, and the mapping may be gone again before GDK reads it.
    Shell("setxkbmap fr");
    // Done in a destructor so that a failed ASSERT, which returns early, still puts the layout
    // back for later tests.
    struct RestoreLayout {
        ~RestoreLayout() { Shell("setxkbmap us"); }
    } restore;
    Pump(100);
    Xdotool("key eacute");
    ASSERT_TRUE(PumpUntil([&] { return !recorder.Of(WindowEventKind::kKeyUp).empty(); }));
    const std::vector<WindowEvent> keys = recorder.Of(WindowEventKind::kKeyDown);
    ASSERT_EQ(keys.size(), 1u);
    // The character is a signed byte: -114 is 142, or 0x8E, the code of é in Mac Roman.
    EXPECT_EQ(keys[0].character, -114);
}

TEST_F(WindowHostOnDisplay, PointerLeavingWithTheButtonDownReportsAnExit)
{
    Xdotool("mousemove 400 400");
    Pump(50);
    Xdotool("mousedown 1");
    Pump(50);
    // The content ends at x = 740, so this is well outside, with the button still held.
    Xdotool("mousemove 1000 400");
    ASSERT_TRUE(PumpUntil([&] { return !recorder.Of(WindowEventKind::kMouseExited).empty(); }));
    Xdotool("mouseup 1");
    ASSERT_TRUE(PumpUntil([&] { return !recorder.Of(WindowEventKind::kMouseUp).empty(); }));
    const WindowEvent up = recorder.Of(WindowEventKind::kMouseUp).front();
    // The release still reaches the window that had the press, in its own coordinates.
    EXPECT_EQ(up.x, 900);
    // Local coordinates may exceed the window: 1000 - 100 = 900 across, and 400 - 120 = 280 down.
    EXPECT_EQ(up.y, 280);
    const std::vector<WindowEvent> drags = recorder.Of(WindowEventKind::kMouseDragged);
    ASSERT_FALSE(drags.empty());
    // The pointer went from 400 to 1000 in one jump, so the last drag carries the full 600.
    EXPECT_EQ(drags.back().dx, 600);
}

TEST_F(WindowHostOnDisplay, MotionAfterAWarpGoesOnWhenTheUserMovesOnAtOnce)
{
    Xdotool("mousemove 300 300");
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<WindowEvent> moves = recorder.Of(WindowEventKind::kMouseMoved);
        return !moves.empty() && moves.back().globalX == 300;
    }));
    // The program puts the pointer elsewhere, and the user's next move is queued behind the report
    // of the warp target before the loop runs again.
    GdkDisplay* display = gdk_display_get_default();
    gdk_device_warp(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), gdk_display_get_default_screen(display),
                    400, 400);
    // Tells the pointer tracking about the jump, so that it is not counted as the user's own
    // movement.
    platform::MainPointer().NoteWarp(400, 400);
    gdk_display_sync(display);  // the server has moved the pointer before the user does
    Xdotool("mousemove 410 405");
    // Sleeps without running the loop, so the warp and the user's move are both waiting when it
    // next runs.
    platform::GetClock().SleepFor(50);
    recorder.events.clear();

    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<WindowEvent> moves = recorder.Of(WindowEventKind::kMouseMoved);
        return !moves.empty() && moves.back().globalX == 410;
    })) << "every move after the warp was dropped";
    const WindowEvent moved = recorder.Of(WindowEventKind::kMouseMoved).back();
    // Counted from the warp target: 410 - 400 = 10 and 405 - 400 = 5. Counted from the old
    // position, 300, it would be 110 across.
    EXPECT_EQ(moved.dx, 10);
    EXPECT_EQ(moved.dy, 5);
}

TEST_F(WindowHostOnDisplay, PressAnsweredWithDragMovesTheWindow)
{
    recorder.dragOnHitTest = true;
    Xdotool("mousemove 150 170");
    Pump(50);
    Xdotool("mousedown 1");
    Pump(50);
    Xdotool("mousemove 250 230");
    Pump(100);
    Xdotool("mouseup 1");
    // The pointer moved by (100, 60), which takes the content from (100, 120) to (200, 180).
    EXPECT_TRUE(PumpUntil([&] { return host->ContentRect().left == 200 && host->ContentRect().top == 180; }))
        << "content at " << host->ContentRect().left << "," << host->ContentRect().top;
}

TEST_F(WindowHostOnDisplay, WindowDestroyedFromOutsideIsReportedAndTheHostStays)
{
    const std::string id = WindowId();
    ASSERT_FALSE(id.empty());
    // Destroys the X window without going through the host, which learns of it from the loop.
    Xdotool("windowclose " + id);
    ASSERT_TRUE(PumpUntil([&] { return !recorder.Of(WindowEventKind::kClosed).empty(); }));
    EXPECT_FALSE(host->Exists());
    // Every operation is now harmless.
    host->Move(0, 0);
    host->PostEvent(1, 1);
    // The event just posted must not stay queued, as no window is left to receive it.
    EXPECT_EQ(host->PendingPostedEvents(), 0u);
    EXPECT_EQ(host->ContentRect(), PixelRect{});
}

}  // namespace
