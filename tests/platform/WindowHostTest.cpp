/*
 * Drives the window host through its fake, with handlers that log each event they are given.
 * Events go to the newest handler first, input is held off during modal calls, and posted events
 * wait in a queue that a task on the event loop drains. The fake loop runs only when a test tells
 * it to, so a test can look at the state between posting and delivery. Later tests check the
 * fake's own records and the path of flushed pixels into the window's content.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ModalDepth.h"
#include "platform/WindowHost.h"
#include "platform/WindowTarget.h"
#include "platform/fake/FakeEventLoop.h"
#include "platform/fake/FakeWindowHost.h"

namespace {

using platform::FakeEventLoop;
using platform::FakeWindowHost;
using platform::WindowEvent;
using platform::WindowEventKind;
using platform::WindowPart;

// Records what reaches it under its name; answers as it is told.
struct Handler : platform::WindowEventHandler {
    // Keeps a reference to the log, not a copy: several handlers can write to one list, which
    // shows their relative order. The log must outlive them.
    Handler(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}

    // The entry is written first, so it is there even if the callback removes the handler. The
    // callback runs before takes is read and can therefore decide the answer for the very event it
    // was given.
    bool OnWindowEvent(WindowEvent& event) override
    {
        log.push_back(name + ":" + std::to_string(static_cast<int>(event.kind)));
        if (onEvent) {
            onEvent(event);
        }
        if (event.kind == WindowEventKind::kHitTest) {
            // Set after the callback, so hitAnswer has the last word on a hit test.
            event.part = hitAnswer;
        }
        return takes;
    }

    std::vector<std::string>& log;
    std::string name;
    bool takes = false;
    WindowPart hitAnswer = WindowPart::kNoHit;
    std::function<void(WindowEvent&)> onEvent;
};

// Builds the same text as Handler writes, so expected logs can name event kinds instead of
// numbers.
std::string Entry(const char* name, WindowEventKind kind) { return std::string(name) + ":" + std::to_string(static_cast<int>(kind)); }

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.Create("Kalmor", 640, 650)); }

    static WindowEvent Of(WindowEventKind kind)
    {
        WindowEvent e;
        e.kind = kind;
        return e;
    }

    FakeEventLoop loop;
    // The host is built on the loop, so the loop must be declared first; it is then also destroyed
    // last.
    FakeWindowHost host{loop};
    std::vector<std::string> log;
};

TEST_F(WindowHostTest, NewestHandlerIsAskedFirstAndATakenEventGoesNoFurther)
{
    Handler base(log, "base");
    Handler editor(log, "editor");
    host.AddEventHandler(&base);
    host.AddEventHandler(&editor);

    // Nobody takes the event, so it passes through both handlers and Deliver reports false.
    EXPECT_FALSE(host.Deliver(Of(WindowEventKind::kMouseMoved)));
    editor.takes = true;
    EXPECT_TRUE(host.Deliver(Of(WindowEventKind::kKeyDown)));
    host.RemoveEventHandler(&editor);
    host.Deliver(Of(WindowEventKind::kKeyUp));

    // The key-down event has only the editor's entry, because it was taken there. Key-up has only
    // the base's, since the editor was removed by then.
    const std::vector<std::string> expected = {
        Entry("editor", WindowEventKind::kMouseMoved), Entry("base", WindowEventKind::kMouseMoved),
        Entry("editor", WindowEventKind::kKeyDown), Entry("base", WindowEventKind::kKeyUp)};
    EXPECT_EQ(log, expected);
}

TEST_F(WindowHostTest, HandlerRemovedWhileAnEventTravelsIsNotAskedAgain)
{
    Handler base(log, "base");
    Handler editor(log, "editor");
    host.AddEventHandler(&base);
    host.AddEventHandler(&editor);
    // The editor closes on this event and takes the base window's handler with it.
    editor.onEvent = [&](WindowEvent&) {
        // Both removals happen while the host is still going through its handlers, so the host
        // must not rely on a handler list fixed at the start of the delivery.
        host.RemoveEventHandler(&editor);
        host.RemoveEventHandler(&base);
    };
    host.Deliver(Of(WindowEventKind::kMouseMoved));
    EXPECT_EQ(log, std::vector<std::string>{Entry("editor", WindowEventKind::kMouseMoved)});
}

TEST_F(WindowHostTest, UntakenPressBecomesAHitTestThatMayStartADrag)
{
    struct Case {
        const char* name;
        bool pressTaken;
        WindowPart answer;
        int drags;
    };
    const Case cases[] = {
        {"a free spot drags the window", false, WindowPart::kDrag, 1},
        {"a blocked spot does not", false, WindowPart::kNoHit, 0},
        {"a press a control takes is no hit test", true, WindowPart::kDrag, 0},
    };
    for (const Case& c : cases) {
        // A fresh loop and window for each case, so drag counts and logs start at zero.
        FakeEventLoop caseLoop;
        FakeWindowHost window(caseLoop);
        ASSERT_TRUE(window.Create("Kalmor", 640, 650));
        std::vector<std::string> caseLog;
        Handler panel(caseLog, "panel");
        panel.hitAnswer = c.answer;
        // Only the press can be taken. The hit test that follows an untaken press is left untaken
        // too, and its answer travels in the event's part field.
        panel.onEvent = [&](WindowEvent& e) { panel.takes = e.kind == WindowEventKind::kMouseDown && c.pressTaken; };
        window.AddEventHandler(&panel);

        WindowEvent press = Of(WindowEventKind::kMouseDown);
        press.x = 30;
        press.y = 40;
        EXPECT_EQ(window.Deliver(press), c.pressTaken) << c.name;
        EXPECT_EQ(window.DragStarts(), c.drags) << c.name;
        // Two entries mean the press came first and the hit test second; a taken press leaves one
        // entry.
        const bool hitTested = caseLog.size() == 2 && caseLog[1] == Entry("panel", WindowEventKind::kHitTest);
        EXPECT_EQ(hitTested, !c.pressTaken) << c.name;
    }
}

TEST_F(WindowHostTest, InputIsDroppedWhileAModalCallRunsButWindowEventsAreNot)
{
    Handler handler(log, "h");
    // With a drag answer ready, a mouse press that slipped through would also show up as a started
    // drag.
    handler.hitAnswer = WindowPart::kDrag;
    host.AddEventHandler(&handler);
    {
        platform::ModalScope modal;
        for (WindowEventKind kind : {WindowEventKind::kMouseDown, WindowEventKind::kMouseUp, WindowEventKind::kMouseWheel,
                                     WindowEventKind::kMouseExited, WindowEventKind::kKeyDown}) {
            host.Deliver(Of(kind));
        }
        // Sent inside the same modal scope as the dropped input, so the different outcome can only
        // come from the kind of event.
        host.Deliver(Of(WindowEventKind::kActivated));
    }
    EXPECT_EQ(log, std::vector<std::string>{Entry("h", WindowEventKind::kActivated)});
    EXPECT_EQ(host.DragStarts(), 0);
}

TEST_F(WindowHostTest, ThreePostedEventsAreDrainedInOrderByOneDrain)
{
    Handler handler(log, "h");
    std::vector<std::uint32_t> kinds;
    handler.onEvent = [&](WindowEvent& e) {
        if (e.kind == WindowEventKind::kPosted) {
            kinds.push_back(e.postedKind);
        }
    };
    host.AddEventHandler(&handler);
    host.PostEvent(0x71787465, 100);
    host.PostEvent(0x71787465, 101);
    host.PostEvent(0x71787465, 102);
    EXPECT_TRUE(kinds.empty()) << "posting never delivers from inside the caller";
    // The first post schedules the drain and the next two join its queue, so one task stands for
    // three events.
    EXPECT_EQ(loop.PendingTasks(), 1u);
    EXPECT_EQ(loop.RunPending(), 1u);
    EXPECT_EQ(kinds, (std::vector<std::uint32_t>{100, 101, 102}));
    // The record of posts is kept apart from the queue and still holds all three after the drain.
    EXPECT_EQ(host.Posted().size(), 3u);
    EXPECT_EQ(host.Posted()[0], (FakeWindowHost::PostedRecord{0x71787465, 100}));
}

TEST_F(WindowHostTest, PostedEventsWaitForTheModalCallToEnd)
{
    Handler handler(log, "h");
    host.AddEventHandler(&handler);
    {
        platform::ModalScope modal;
        host.PostEvent(1, 1);
        // No task runs while the modal scope is open, but the event stays queued and nothing has
        // to be posted again.
        EXPECT_EQ(loop.RunPending(), 0u);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(host.PendingPostedEvents(), 1u);
    }
    EXPECT_EQ(loop.RunPending(), 1u);
    EXPECT_EQ(log, std::vector<std::string>{Entry("h", WindowEventKind::kPosted)});
}

TEST_F(WindowHostTest, EventPostedDuringTheDrainIsDeliveredByTheSameDrain)
{
    Handler handler(log, "h");
    handler.onEvent = [&](WindowEvent& e) {
        // Only kind 1 posts a successor. Without this condition each delivery would post another
        // event and the drain would never finish.
        if (e.kind == WindowEventKind::kPosted && e.postedKind == 1) {
            host.PostEvent(1, 2);
        }
    };
    host.AddEventHandler(&handler);
    host.PostEvent(1, 1);
    loop.RunPending();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(host.PendingPostedEvents(), 0u);
    // The follow-up event was handled inside the running drain, so no second task is left over.
    EXPECT_EQ(loop.PendingTasks(), 0u);
}

TEST_F(WindowHostTest, NothingIsPostedWithoutAWindowAndDisposingDropsTheQueue)
{
    Handler handler(log, "h");
    host.AddEventHandler(&handler);
    host.PostEvent(1, 1);
    // Drops the event queued above before the loop had a chance to deliver it.
    host.Dispose();
    loop.RunPending();
    // Posted after disposal, when there is no window, so it must not even enter the queue.
    host.PostEvent(1, 2);
    EXPECT_EQ(host.PendingPostedEvents(), 0u);
    loop.RunPending();
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowHostTest, WindowDestroyedFromOutsideIsReportedOnceAndTheHostLivesOn)
{
    Handler handler(log, "h");
    host.AddEventHandler(&handler);
    // Still queued when the window goes; the later run of the loop must not deliver it.
    host.PostEvent(1, 1);
    host.DestroyFromOutside();
    EXPECT_FALSE(host.Exists());
    EXPECT_EQ(log, std::vector<std::string>{Entry("h", WindowEventKind::kClosed)});
    loop.RunPending();
    // The window is already gone, so a second destruction must not report another close.
    host.DestroyFromOutside();
    EXPECT_EQ(log.size(), 1u) << "a posted event outlived the window";
    // The host object can still be called, but without a window the move has no effect and is not
    // recorded.
    host.Move(10, 10);
    EXPECT_TRUE(host.Moves().empty());
}

TEST_F(WindowHostTest, CloseButtonRaisesTheLoopsQuitRequest)
{
    int quits = 0;
    // Once a handler is set, the request goes to it, and Run returns here because the handler
    // itself calls Quit.
    loop.SetQuitHandler([&] {
        ++quits;
        loop.Quit();
    });
    host.UserClickedClose();
    EXPECT_EQ(quits, 0) << "the quit runs from the loop, not inside the window's event";
    loop.Run();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(loop.QuitCalls(), 1);
}

TEST(FakeWindowHostTest, RecordsWhatTheWindowBaseAsksOfIt)
{
    FakeEventLoop loop;
    FakeWindowHost host(loop);
    // Gives the window its first place only; it does not count as a move and is replaced by the
    // later Move to 400, 125.
    host.SetInitialPosition(100, 100);
    // Nothing is recorded before the window exists.
    host.Move(5, 5);
    host.SetKeepAbove(true);
    ASSERT_TRUE(host.Create("Kalmor", 640, 650));
    host.SetCloseBox(false);
    host.SetResizable(false);
    host.Move(400, 125);
    host.SetKeepAbove(true);
    host.SetKeepAbove(false);
    host.Iconify();
    host.Show();
    host.BringToFront();

    EXPECT_EQ(host.Titles(), std::vector<std::string>{"Kalmor"});
    EXPECT_EQ(host.Moves(), (std::vector<FakeWindowHost::Point>{{400, 125}}));
    // The call made before Create is absent; otherwise the list would start with two true values.
    EXPECT_EQ(host.KeepAbove(), (std::vector<bool>{true, false}));
    EXPECT_EQ(host.IconifyCalls(), 1);
    EXPECT_FALSE(host.CloseBox());
    EXPECT_FALSE(host.Resizable());
    EXPECT_TRUE(host.Shown());
    // Left and top come from the last move, right and bottom add the size: 400 + 640 = 1040 and
    // 125 + 650 = 775.
    EXPECT_EQ(host.ContentRect(), (platform::PixelRect{400, 125, 1040, 775}));
}

TEST(FakeWindowHostTest, CreationCanBeMadeToFail)
{
    FakeEventLoop loop;
    FakeWindowHost host(loop);
    host.FailCreate(true);
    EXPECT_FALSE(host.Create("Kalmor", 640, 650));
    EXPECT_FALSE(host.Exists());
    // Without a window the rectangle is the default one, not the size that was asked for.
    EXPECT_EQ(host.ContentRect(), platform::PixelRect{});
}

}  // namespace

namespace {

// Follows a flush from a page in memory to the window's content. The target can be called before
// creation and after disposal, but only the flush made in between leaves a trace.
TEST(FakeWindowHostTest, FlushesReachTheContentOnlyWhileTheWindowExists)
{
    FakeEventLoop loop;
    FakeWindowHost host(loop);
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 0);
    // Row 1, column 2 of a page 4 pixels wide with 4 bytes each: (1 * 4 + 2) * 4 = byte 24.
    pixels[(1 * 4 + 2) * 4 + 0] = 0x11;  // R of (2, 1)
    // The last value is the row length in bytes, 4 pixels of 4 bytes.
    const platform::PageImage page{pixels.data(), 4, 4, 16};
    // Before the window exists the target is still there to take a flush.
    host.Target().FlushRect(page, {0, 0, 4, 4}, 0, 0);
    ASSERT_TRUE(host.Create("Kalmor", 4, 4));
    // The rectangle runs from its left and top up to, but not including, its right and bottom, so
    // this flushes the single pixel at (2, 1).
    host.Target().FlushRect(page, {2, 1, 3, 2}, 2, 1);
    ASSERT_NE(host.Content(), nullptr);
    EXPECT_EQ(host.Content()->Redrawn(), (std::vector<platform::PixelRect>{{2, 1, 3, 2}}));
    // Red is byte 0 of a pixel in the page but byte 2 in the content, so the flush has to reorder
    // the channels as it copies.
    EXPECT_EQ(host.Content()->PixelAt(2, 1)[2], 0x11);
    host.Dispose();
    host.Target().FlushRect(page, {0, 0, 4, 4}, 0, 0);
    EXPECT_EQ(host.Content(), nullptr);
}

}  // namespace
