/*
 * Feeds window events to the editor and checks the toolkit messages that a recorder in the page
 * tree receives, along with the handled result and the mouse tracking flag. The first test is a
 * table of event sequences; those after it look at positions and deltas, the movement dropped
 * after a cursor warp, refused presses and the lock held during dispatch. The last one starts
 * further out, with raw input that passes through the platform's translator and the window before
 * it reaches the editor. Tracking stays in the editor from one event to the next, so the order of
 * steps within a case matters.
 */
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <vector>

#include "platform/InputTranslator.h"
#include "platform/PointerDelta.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/KnobDrag.h"

namespace {

using platform::WindowEvent;
using platform::WindowEventKind;

// The screen position is the local one plus (300, 200), so (120, 340) becomes (420, 540), the
// point the warp tests use. The movement is (2, -3) rather than zero, so that a test can tell a
// delta that was passed on from one that was cleared.
WindowEvent Pointer(WindowEventKind kind, std::int32_t x, std::int32_t y, std::int32_t button = 1,
                    std::int32_t clicks = 1)
{
    WindowEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.globalX = x + 300;
    e.globalY = y + 200;
    e.dx = 2;
    e.dy = -3;
    e.button = button;
    e.clickCount = clicks;
    // Presses and releases over the page carry the window; those outside say so themselves.
    e.overWindow = x >= 0 && y >= 0;
    return e;
}

// Needed for points above the page: their negative y makes Pointer clear the flag, although the
// pointer may still be in the window's own frame.
WindowEvent OverWindow(WindowEvent e)
{
    e.overWindow = true;
    return e;
}

// The character is a signed byte, so codes from 128 up are negative: 0x8E, which is 142, is
// written as -114.
WindowEvent Key(WindowEventKind kind, std::int8_t character)
{
    WindowEvent e;
    e.kind = kind;
    e.character = character;
    return e;
}

// Clears the movement that Pointer fills in, which leaves the wheel delta as the one amount in the
// event. A negative y still clears overWindow, as it does for Pointer.
WindowEvent Wheel(std::int32_t x, std::int32_t y, std::int32_t delta)
{
    WindowEvent e = Pointer(WindowEventKind::kMouseWheel, x, y, 0, 0);
    e.dx = 0;
    e.dy = 0;
    e.wheelDelta = delta;
    return e;
}

// For kinds tested without a position or a key; the other fields keep their defaults.
WindowEvent Plain(WindowEventKind kind)
{
    WindowEvent e;
    e.kind = kind;
    return e;
}

// One event and what must follow from it: the handler's return value, the message for the page and
// the tracking flag afterwards.
struct Step {
    WindowEvent event;
    bool handled;
    // The message the page tree is offered for the event; none when type is 0.
    std::int16_t type;
    std::int32_t id;
    // Expected after the event, and also the state in which the next step of the case begins.
    bool tracking;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

using EditorInputTest = EditorFixture;

TEST_F(EditorInputTest, EventRecordsBecomeTheToolkitMessagesOfTheTable)
{
    const WindowEvent down = Pointer(WindowEventKind::kMouseDown, 100, 200);
    const WindowEvent up = Pointer(WindowEventKind::kMouseUp, 100, 200);
    // Two conditions decide about a pointer event. Outside our window it is refused, tracking or
    // not: the release at (-5, 30) is unhandled and leaves tracking on. In our window but above
    // the page it is taken while tracking: the press at (100, -8) is refused, yet after a press on
    // the page the drag to (100, -40) arrives. Leaving the window is handled either way, but sends
    // a release just when tracking was on.
    const Case cases[] = {
        {"a primary click starts tracking and its release ends it",
         {{down, true, kMsgMouseDown, 0, true}, {up, true, kMsgMouseUp, 0, false}}},
        {"another button gives the other-button messages",
         {{Pointer(WindowEventKind::kMouseDown, 5, 6, 3), true, kMsgOtherMouseDown, 0, true},
          {Pointer(WindowEventKind::kMouseUp, 5, 6, 3), true, kMsgOtherMouseUp, 0, false}}},
        {"a double click is a multi-click that leaves tracking alone, and its release still arrives",
         {{down, true, kMsgMouseDown, 0, true},
          {up, true, kMsgMouseUp, 0, false},
          {Pointer(WindowEventKind::kMouseDown, 100, 200, 1, 2), true, kMsgMouseMultiClick, 0, false},
          {up, true, kMsgMouseUp, 0, false}}},
        {"a double click of another button",
         {{Pointer(WindowEventKind::kMouseDown, 5, 6, 2, 2), true, kMsgOtherMultiClick, 0, false}}},
        {"a press above the page is left to the window, even in our own window",
         {{OverWindow(Pointer(WindowEventKind::kMouseDown, 100, -8)), false, 0, 0, false}}},
        {"while tracking, drags and the release above the page still arrive",
         {{down, true, kMsgMouseDown, 0, true},
          {OverWindow(Pointer(WindowEventKind::kMouseDragged, 100, -40)), true, kMsgMouseMoved, 0, true},
          {OverWindow(Pointer(WindowEventKind::kMouseUp, 100, -40)), true, kMsgMouseUp, 0, false}}},
        {"without tracking, a move above the page is not ours",
         {{OverWindow(Pointer(WindowEventKind::kMouseMoved, 100, -2)), false, 0, 0, false}}},
        {"a pointer left of the page without our window is not considered, even while tracking",
         {{down, true, kMsgMouseDown, 0, true},
          {Pointer(WindowEventKind::kMouseDragged, -5, 30), false, 0, 0, true},
          {Pointer(WindowEventKind::kMouseUp, -5, 30), false, 0, 0, true}}},
        {"leaving the window while tracking releases the button without a position",
         {{down, true, kMsgMouseDown, 0, true}, {Plain(WindowEventKind::kMouseExited), true, kMsgMouseUp, 0, false}}},
        {"leaving the window without a button down is handled and sends nothing",
         {{Plain(WindowEventKind::kMouseExited), true, 0, 0, false}}},
        {"the wheel carries its notches as the id", {{Wheel(50, 60, -1), true, kMsgMouseWheel, -1, false}}},
        {"the wheel above the page is not ours", {{OverWindow(Wheel(50, -1, 1)), false, 0, 0, false}}},
        {"keys carry their Mac Roman byte as a signed id",
         {{Key(WindowEventKind::kKeyDown, -114), true, kMsgKeyDown, -114, false},
          {Key(WindowEventKind::kKeyUp, -114), true, kMsgKeyUp, -114, false},
          {Key(WindowEventKind::kKeyDown, 13), true, kMsgKeyDown, 13, false}}},
        {"activation, hit tests and posted events are not the editor's",
         {{Plain(WindowEventKind::kActivated), false, 0, 0, false},
          {Plain(WindowEventKind::kHitTest), false, 0, 0, false},
          {Plain(WindowEventKind::kPosted), false, 0, 0, false}}},
    };
    for (const Case& c : cases) {
        // The case with the pointer left of the page ends with tracking still on, which would
        // change how the events of a later case are judged.
        editor->m_mouseTracking = false;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // Emptied for each step, so that the count below concerns this event alone.
            recorder->messages.clear();
            WindowEvent event = step.event;
            EXPECT_EQ(editor->HandleWindowEvent(event), step.handled) << c.name << ", step " << i;
            EXPECT_EQ(editor->m_mouseTracking, step.tracking) << c.name << ", step " << i;
            std::vector<SeenMessage> seen;
            for (const SeenMessage& m : recorder->messages) {
                // Hover bookkeeping is the page manager's, not the translation's.
                if (m.type != kMsgTimer && m.type != kMsgHoverSettled) {
                    seen.push_back(m);
                }
            }
            // The message after EXPECT_TRUE is evaluated when the check fails, and then seen has
            // an element, so front() is valid there.
            if (step.type == 0) {
                EXPECT_TRUE(seen.empty()) << c.name << ", step " << i << ": got type " << seen.front().type;
                continue;
            }
            // Fatal, since the lines below read the first element.
            ASSERT_EQ(seen.size(), 1u) << c.name << ", step " << i;
            EXPECT_EQ(seen[0].type, step.type) << c.name << ", step " << i;
            EXPECT_EQ(seen[0].id, step.id) << c.name << ", step " << i;
        }
    }
}

TEST_F(EditorInputTest, MouseMessagesCarryLocalAndScreenPositionsAndTheRawDelta)
{
    // The movement differs from Pointer's default, so the check can't pass on leftover values. No
    // press is needed first: over the page a drag is delivered without tracking.
    WindowEvent drag = OverWindow(Pointer(WindowEventKind::kMouseDragged, 120, 340));
    drag.dx = 7;
    drag.dy = -4;
    editor->HandleWindowEvent(drag);
    const std::vector<SeenMessage> moved = recorder->Of(kMsgMouseMoved);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(moved[0].mouse);
    EXPECT_EQ(moved[0].x, 120);
    EXPECT_EQ(moved[0].y, 340);
    EXPECT_EQ(moved[0].globalX, 420);
    EXPECT_EQ(moved[0].globalY, 540);
    EXPECT_EQ(moved[0].dx, 7);
    EXPECT_EQ(moved[0].dy, -4);

    // The release that the exit makes up has no position and no movement at all.
    WindowEvent down = Pointer(WindowEventKind::kMouseDown, 120, 340);
    // Turns tracking on; without it the exit would send no release to look at.
    editor->HandleWindowEvent(down);
    recorder->messages.clear();
    WindowEvent exited = Plain(WindowEventKind::kMouseExited);
    // Nonzero on purpose: the zeros expected below then show that the release doesn't copy the
    // exit event's fields.
    exited.x = 700;
    exited.globalX = 1000;
    exited.dx = 5;
    editor->HandleWindowEvent(exited);
    const std::vector<SeenMessage> up = recorder->Of(kMsgMouseUp);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_TRUE(up[0].mouse);
    EXPECT_EQ(up[0].x, 0);
    EXPECT_EQ(up[0].globalX, 0);
    EXPECT_EQ(up[0].dx, 0);
}

TEST_F(EditorInputTest, TheMoveAfterAKnobDragsWarpCarriesNoMovement)
{
    // In screen coordinates, this is where the first drag lands: 120 + 300 and 340 + 200. That
    // drag keeps its position and loses its (2, -3); the second one shows that the warp is used up
    // after a single move.
    WarpCursorTo(CCPoint{420, 540});
    WindowEvent first = OverWindow(Pointer(WindowEventKind::kMouseDragged, 120, 340));
    WindowEvent second = OverWindow(Pointer(WindowEventKind::kMouseDragged, 121, 338));
    editor->HandleWindowEvent(first);
    editor->HandleWindowEvent(second);
    const std::vector<SeenMessage> moved = recorder->Of(kMsgMouseMoved);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].x, 120);
    EXPECT_EQ(moved[0].y, 340);
    EXPECT_EQ(moved[0].dx, 0);
    EXPECT_EQ(moved[0].dy, 0);
    EXPECT_EQ(moved[1].dx, 2);
    EXPECT_EQ(moved[1].dy, -3);
}

// A pending warp is spent by the next move before the editor decides whether that move is its own.
// If a refused move left it pending, the following one at (120, 340) would arrive with (0, 0) in
// place of (2, -3), and a real movement would be lost.
TEST_F(EditorInputTest, TheFirstMoveAfterAWarpTakesItEvenWhenTheMoveIsNotOurs)
{
    const struct {
        const char* name;
        WindowEvent first;
    } cases[] = {
        {"a move above the page without tracking", OverWindow(Pointer(WindowEventKind::kMouseMoved, 100, -2))},
        {"a move left of the page from another window", Pointer(WindowEventKind::kMouseMoved, -5, 30)},
    };
    for (const auto& c : cases) {
        // With tracking on, the move above the page would be taken, and the case needs it refused.
        editor->m_mouseTracking = false;
        recorder->messages.clear();
        WarpCursorTo(CCPoint{420, 540});
        WindowEvent first = c.first;
        EXPECT_FALSE(editor->HandleWindowEvent(first)) << c.name;
        WindowEvent next = OverWindow(Pointer(WindowEventKind::kMouseMoved, 120, 340));
        editor->HandleWindowEvent(next);
        const std::vector<SeenMessage> moved = recorder->Of(kMsgMouseMoved);
        ASSERT_EQ(moved.size(), 1u) << c.name;
        EXPECT_EQ(moved[0].dx, 2) << c.name << ": the warp is left for a later move";
        EXPECT_EQ(moved[0].dy, -3) << c.name;
    }
}

// The return value and tracking are independent here: the first follows the page's answer to the
// press, the second follows the press itself.
TEST_F(EditorInputTest, APressNoObjectTakesIsReportedUnhandled)
{
    recorder->takesMouse = false;
    WindowEvent down = Pointer(WindowEventKind::kMouseDown, 10, 10);
    EXPECT_FALSE(editor->HandleWindowEvent(down));
    // Tracking starts all the same: the release must reach the page.
    EXPECT_TRUE(editor->m_mouseTracking);
    // A key is handled whatever the page does with it.
    WindowEvent key = Key(WindowEventKind::kKeyDown, 'a');
    EXPECT_TRUE(editor->HandleWindowEvent(key));
}

TEST_F(EditorInputTest, TheTranslationHoldsThePageManagerLock)
{
    bool lockedElsewhere = false;
    // Runs while the editor is dispatching the press, the moment at which the lock has to be held.
    // The attempt is made from another thread because the mutex is recursive: the dispatching
    // thread could lock it again and would learn nothing. The async policy is named for the same
    // reason, as a deferred call would run on this thread inside get().
    recorder->onMouse = [&] {
        lockedElsewhere = !std::async(std::launch::async, [&] {
                               // Tries rather than waits: the dispatching thread is blocked in
                               // get() until this returns, so a plain lock() would deadlock.
                               if (!editor->m_mutex.try_lock()) {
                                   return false;
                               }
                               // A lock that was obtained has to be released by the thread that
                               // took it.
                               editor->m_mutex.unlock();
                               return true;
                           }).get();
    };
    WindowEvent down = Pointer(WindowEventKind::kMouseDown, 10, 10);
    editor->HandleWindowEvent(down);
    EXPECT_TRUE(lockedElsewhere);
}

// From the window system's raw events through the window to the page: what the platform's
// translation and the editor's make of them together.
TEST_F(EditorInputTest, RawInputReachesThePageAsTheEditorsMessages)
{
    enum class Do { kMotion, kPress, kRelease, kWarp, kKeyDown, kKeyUp };
    // Pointer actions and warps use x and y, key actions use the remaining fields; a row leaves
    // the others at zero.
    struct Raw {
        Do what;
        double x;
        double y;
        std::uint32_t key;  // keysym for keys
        char32_t typed;
        std::uint32_t keyCode;
    };
    struct Expect {
        std::int16_t type;
        std::int32_t id;
        std::int32_t x;
        std::int32_t y;
        std::int32_t dx;
        std::int32_t dy;
    };
    struct RawCase {
        const char* name;
        std::vector<Raw> raws;
        std::vector<Expect> messages;
    };
    // In the warp case the first motion has no predecessor and so no delta. The motion to (104,
    // 100) still belongs to the old position after the warp to (300, 250) and gives no message;
    // the one at the target arrives with (0, 0), and (302, 251) is measured from there as (2, 1).
    // In the key case é is 0x8E in Mac Roman, thus 142 - 256 = -114, and the second key down
    // without a key up between them is dropped.
    const RawCase cases[] = {
        {"the move after a warp has no movement but keeps its position",
         {{Do::kMotion, 100, 100, 0, 0, 0},
          {Do::kWarp, 300, 250, 0, 0, 0},
          {Do::kMotion, 104, 100, 0, 0, 0},
          {Do::kMotion, 300, 250, 0, 0, 0},
          {Do::kMotion, 302, 251, 0, 0, 0}},
         {{kMsgMouseMoved, 0, 100, 100, 0, 0}, {kMsgMouseMoved, 0, 300, 250, 0, 0}, {kMsgMouseMoved, 0, 302, 251, 2, 1}}},
        {"a quick second press is a double click",
         {{Do::kPress, 40, 50, 0, 0, 0}, {Do::kRelease, 40, 50, 0, 0, 0}, {Do::kPress, 41, 50, 0, 0, 0}},
         {{kMsgMouseDown, 0, 40, 50, 0, 0}, {kMsgMouseUp, 0, 40, 50, 0, 0}, {kMsgMouseMultiClick, 0, 41, 50, 1, 0}}},
        {"é arrives as -114 and an auto-repeated key only once",
         {{Do::kKeyDown, 0, 0, 0x00E9, U'\u00E9', 26},
          {Do::kKeyDown, 0, 0, 0x00E9, U'\u00E9', 26},
          {Do::kKeyUp, 0, 0, 0x00E9, U'\u00E9', 26}},
         {{kMsgKeyDown, -114, 0, 0, 0, 0}, {kMsgKeyUp, -114, 0, 0, 0, 0}}},
    };
    for (const RawCase& c : cases) {
        // New for each case, so that no last position, held key or pending warp carries over. The
        // translator is built on the same PointerDelta that the warp step notifies.
        platform::PointerDelta pointer;
        platform::InputTranslator input(pointer);
        // Time advances by 50 ms per raw entry, so the presses of the double-click case come at
        // 1050 and 1150, one pixel apart, which is within both limits.
        input.SetDoubleClick(400, 5);
        std::uint32_t time = 1000;
        recorder->messages.clear();
        for (const Raw& r : c.raws) {
            time += 50;
            platform::RawPointerEvent p;
            p.timeMs = time;
            p.x = r.x;
            p.y = r.y;
            // Root and local positions are the same, as if the window stood at the screen's
            // origin. A warp's target and the motions can then be written with the same numbers.
            p.rootX = r.x;
            p.rootY = r.y;
            p.xButton = 1;
            p.overWindow = true;
            platform::RawKeyEvent k;
            k.timeMs = time;
            k.keysym = r.key;
            k.typed = r.typed;
            k.keyCode = r.keyCode;
            std::optional<WindowEvent> event;
            switch (r.what) {
            case Do::kMotion:
                event = input.Motion(p);
                break;
            case Do::kPress:
                event = input.Press(p);
                break;
            case Do::kRelease:
                event = input.Release(p);
                break;
            case Do::kWarp:
                // A warp is no event: it is noted for later motions, and event stays empty.
                pointer.NoteWarp(static_cast<std::int32_t>(r.x), static_cast<std::int32_t>(r.y));
                break;
            case Do::kKeyDown:
                event = input.KeyDown(k);
                break;
            case Do::kKeyUp:
                event = input.KeyUp(k);
                break;
            }
            // Also empty when the translator swallows its input, as it does with a repeated key.
            if (event) {
                // Goes through the window rather than calling the editor's handler directly, so
                // the connection between the two is tested as well.
                window.Deliver(*event);
            }
        }
        std::vector<SeenMessage> seen;
        for (const SeenMessage& m : recorder->messages) {
            if (m.type != kMsgTimer && m.type != kMsgHoverSettled) {
                seen.push_back(m);
            }
        }
        // Dropped input shows up here as a count: five raw entries of the warp case must give
        // three messages. It is fatal because the loop indexes both lists.
        ASSERT_EQ(seen.size(), c.messages.size()) << c.name;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].type, c.messages[i].type) << c.name << ", message " << i;
            EXPECT_EQ(seen[i].id, c.messages[i].id) << c.name << ", message " << i;
            EXPECT_EQ(seen[i].x, c.messages[i].x) << c.name << ", message " << i;
            EXPECT_EQ(seen[i].y, c.messages[i].y) << c.name << ", message " << i;
            EXPECT_EQ(seen[i].dx, c.messages[i].dx) << c.name << ", message " << i;
            EXPECT_EQ(seen[i].dy, c.messages[i].dy) << c.name << ", message " << i;
        }
    }
}

}  // namespace
