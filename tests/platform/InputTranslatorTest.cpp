/*
 * Plays raw pointer and key events through the click counter, the pointer delta and the Mac Roman
 * mapping one by one, then through InputTranslator, and checks the editor events that come out.
 * Many of the tables are steps played in order against one object, so a row's expected value
 * depends on the rows before it. In the fixture the test holds the same PointerDelta that the
 * translator was built on, so a warp noted on it directly shows in the translator's next motion.
 * gtest builds a new fixture for each test, so held keys and click series never carry over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ClickCounter.h"
#include "platform/InputTranslator.h"
#include "platform/MacRomanKeys.h"
#include "platform/PointerDelta.h"

namespace {

using platform::InputTranslator;
using platform::RawKeyEvent;
using platform::RawPointerEvent;
using platform::WindowEvent;
using platform::WindowEventKind;

TEST(ClickCounterTest, CountsPressesWithinTheDoubleClickTimeAndDistance)
{
    // The expected number is the count returned for this very press, so a row of 1, 2, 1 means the
    // third press started a new series.
    struct Press {
        std::int32_t button;
        std::uint32_t timeMs;
        std::int32_t x;
        std::int32_t y;
        std::int32_t expected;
    };
    // Distance is checked on each axis by itself: from 10,10 to 15,5 is 5 px both ways and still
    // counts, though the straight line is about 7 px. Time is the gap to the previous press, so
    // presses at 0, 300 and 600 reach 3 although the last is 600 ms after the first.
    struct Case {
        const char* name;
        std::vector<Press> presses;
    };
    // Limits: 400 ms, 5 px.
    const Case cases[] = {
        {"three quick presses count up", {{1, 1000, 10, 10, 1}, {1, 1200, 10, 10, 2}, {1, 1400, 10, 10, 3}}},
        {"the limit itself still counts", {{1, 1000, 10, 10, 1}, {1, 1400, 15, 5, 2}}},
        {"one millisecond late starts over", {{1, 1000, 10, 10, 1}, {1, 1401, 10, 10, 1}}},
        {"one pixel too far starts over", {{1, 1000, 10, 10, 1}, {1, 1100, 16, 10, 1}, {1, 1200, 16, 4, 1}}},
        {"another button starts over", {{1, 1000, 10, 10, 1}, {2, 1100, 10, 10, 1}, {2, 1200, 10, 10, 2}}},
        {"the time is measured from the previous press", {{1, 0, 0, 0, 1}, {1, 300, 0, 0, 2}, {1, 600, 0, 0, 3}}},
        {"a series across the wrap of the clock", {{1, 0xFFFFFF00u, 0, 0, 1}, {1, 0x00000050u, 0, 0, 2}}},
    };
    for (const Case& c : cases) {
        // A new counter for each case keeps a series from running on into the next one. In the
        // wrap case the unsigned difference 0x50 - 0xFFFFFF00 is 0x150, or 336 ms, which is within
        // 400; a signed or widened subtraction would break the series.
        platform::ClickCounter counter;
        counter.SetLimits(400, 5);
        for (const Press& p : c.presses) {
            EXPECT_EQ(counter.Press(p.button, p.timeMs, p.x, p.y), p.expected) << c.name << " at " << p.timeMs;
        }
    }
}

TEST(PointerDeltaTest, MotionAfterAWarpIsDroppedUntilTheTargetIsReported)
{
    // A warp row only tells the object where the pointer is being put; its dropped, dx and dy
    // values are not looked at.
    enum class Step { kMotion, kButton, kWarp };
    struct Action {
        Step step;
        std::int32_t x;
        std::int32_t y;
        bool dropped;
        std::int32_t dx;
        std::int32_t dy;
    };
    // After the warp to 500,400 the motion at 104,100 gives nothing. The report of 500,400 itself
    // gives 0,0, because the target has become the base, and 503,401 then gives 3,1.
    struct Case {
        const char* name;
        std::vector<Action> actions;
    };
    const Case cases[] = {
        {"the first event has no movement",
         {{Step::kMotion, 50, 60, false, 0, 0}, {Step::kMotion, 53, 58, false, 3, -2}}},
        {"presses and releases carry the movement too",
         {{Step::kMotion, 10, 10, false, 0, 0}, {Step::kButton, 12, 10, false, 2, 0}, {Step::kMotion, 12, 15, false, 0, 5}}},
        {"stale motion before the warp lands is dropped",
         {{Step::kMotion, 100, 100, false, 0, 0},
          {Step::kWarp, 500, 400, false, 0, 0},
          {Step::kMotion, 104, 100, true, 0, 0},
          {Step::kMotion, 500, 400, false, 0, 0},
          {Step::kMotion, 503, 401, false, 3, 1}}},
        {"a release ends the wait for a target never reported",
         {{Step::kWarp, 500, 400, false, 0, 0},
          {Step::kMotion, 20, 20, true, 0, 0},
          {Step::kButton, 30, 30, false, -470, -370},
          {Step::kMotion, 31, 30, false, 1, 0}}},
    };
    for (const Case& c : cases) {
        platform::PointerDelta pointer;
        for (const Action& a : c.actions) {
            switch (a.step) {
            case Step::kWarp:
                pointer.NoteWarp(a.x, a.y);
                break;
            case Step::kButton: {
                // A button event returns a plain Movement, as a press or release must never be
                // lost, even during the wait for a warp. Its delta is still taken from the target:
                // 30 - 500 = -470 and 30 - 400 = -370. The next motion counts from 30,30 again.
                const platform::PointerDelta::Movement m = pointer.Button(a.x, a.y);
                EXPECT_EQ(m.dx, a.dx) << c.name;
                EXPECT_EQ(m.dy, a.dy) << c.name;
                break;
            }
            case Step::kMotion: {
                const auto m = pointer.Motion(a.x, a.y);
                // An empty result means the motion was dropped, which differs from a movement of
                // 0,0. A mismatch ends the whole test, since later steps build on this one.
                ASSERT_EQ(!m.has_value(), a.dropped) << c.name << " at " << a.x << "," << a.y;
                if (m) {
                    EXPECT_EQ(m->dx, a.dx) << c.name;
                    EXPECT_EQ(m->dy, a.dy) << c.name;
                }
                break;
            }
            }
        }
    }
}

TEST(MacRomanKeysTest, KeysGiveTheirMacRomanByte)
{
    // The keysym decides first where it names a special key: Return and keypad Enter both type
    // '\r' but give 0x0D and 0x03. Arrows and function keys type nothing and get their byte from
    // the keysym alone, while rows with keysym 0 show the typed character being enough by itself.
    struct Case {
        std::uint32_t keysym;
        char32_t typed;
        std::optional<std::uint8_t> byte;
    };
    const Case cases[] = {
        {0x0061, U'a', 0x61},
        {0x00E9, U'\u00E9', 0x8E},   // é
        {0x00FC, U'\u00FC', 0x9F},   // ü
        {0x00DF, U'\u00DF', 0xA7},   // ß
        {0x20AC, U'\u20AC', 0xDB},   // €
        {0x0000, U'\u2122', 0xAA},   // ™
        {0x0000, U'\u00FF', 0xD8},   // ÿ
        {0x0000, U'\u4E2D', std::nullopt},  // not in Mac Roman
        {0xFFE1, U'\0', std::nullopt},      // Shift types nothing
        {0xFF0D, U'\r', 0x0D},       // Return
        {0xFF8D, U'\r', 0x03},       // keypad Enter is Enter, not Return
        {0xFF1B, U'\x1B', 0x1B},     // Escape
        {0xFF08, U'\b', 0x08},       // BackSpace
        {0xFFFF, U'\x7F', 0x7F},     // Delete
        {0xFF51, U'\0', 0x1C},       // Left
        {0xFF53, U'\0', 0x1D},       // Right
        {0xFF52, U'\0', 0x1E},       // Up
        {0xFF54, U'\0', 0x1F},       // Down
        {0xFF50, U'\0', 0x01},       // Home
        {0xFF57, U'\0', 0x04},       // End
        {0xFF55, U'\0', 0x0B},       // Page_Up
        {0xFF56, U'\0', 0x0C},       // Page_Down
        {0xFFC2, U'\0', 0x10},       // F5
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::MacCharFromKey(c.keysym, c.typed), c.byte)
            << "keysym " << std::hex << c.keysym << " typed " << static_cast<std::uint32_t>(c.typed);
    }
}

TEST(MacRomanKeysTest, EveryHighByteHasExactlyOneCharacter)
{
    // Walk the Basic Multilingual Plane: each byte from 0x80 up is reached by one character only.
    std::vector<int> hits(256, 0);
    // ASCII is left out, so a result below 0x80 here would mean a foreign character had been
    // folded onto an ASCII byte.
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        if (const auto byte = platform::MacRomanFromCodePoint(cp)) {
            ASSERT_GE(*byte, 0x80) << std::hex << static_cast<std::uint32_t>(cp);
            ++hits[*byte];
        }
    }
    // A count of 0 would be a byte no character can produce, and 2 would be two characters sharing
    // a byte, so that one of them could not be read back.
    for (int b = 0x80; b < 0x100; ++b) {
        EXPECT_EQ(hits[b], 1) << "byte " << std::hex << b;
    }
}

class InputTranslatorTest : public ::testing::Test {
protected:
    // Same limits as in the click counter test, so the counts there can be compared with those
    // here.
    InputTranslatorTest() { input.SetDoubleClick(400, 5); }

    // The root position is the window position shifted by 100,200. The two shifts differ from each
    // other and from zero, so a mix-up of window and root coordinates, or of x and y, shows in the
    // results.
    static RawPointerEvent At(std::uint32_t timeMs, double x, double y, std::uint32_t xButton = 1, bool held = false)
    {
        RawPointerEvent raw;
        raw.timeMs = timeMs;
        raw.x = x;
        raw.y = y;
        raw.rootX = x + 100;
        raw.rootY = y + 200;
        raw.xButton = xButton;
        raw.buttonHeld = held;
        return raw;
    }

    static RawKeyEvent Key(std::uint32_t keyCode, std::uint32_t keysym, char32_t typed)
    {
        RawKeyEvent raw;
        raw.keyCode = keyCode;
        raw.keysym = keysym;
        raw.typed = typed;
        return raw;
    }

    // Must stay above the translator: members are built in order of declaration, and the
    // translator is initialised from this object and works on it.
    platform::PointerDelta pointer;
    InputTranslator input{pointer};
};

TEST_F(InputTranslatorTest, PressesBecomeCountedClicksOfTheEditorsButtons)
{
    struct Case {
        std::uint32_t timeMs;
        double x;
        double y;
        std::uint32_t xButton;
        std::int32_t button;
        std::int32_t clickCount;
    };
    // Buttons 2 and 3 become middle and secondary, while 8 passes through with its own number. The
    // press at 1400 is only 100 ms after the last one but starts at 1, because the button changed.
    const Case cases[] = {
        {1000, 10, 10, 1, platform::kButtonPrimary, 1},
        {1150, 11, 12, 1, platform::kButtonPrimary, 2},
        {1300, 11, 12, 1, platform::kButtonPrimary, 3},
        {1400, 11, 12, 3, platform::kButtonSecondary, 1},
        {1500, 11, 12, 2, platform::kButtonMiddle, 1},
        {1600, 11, 12, 8, 8, 1},
    };
    for (const Case& c : cases) {
        const WindowEvent e = input.Press(At(c.timeMs, c.x, c.y, c.xButton));
        EXPECT_EQ(e.kind, WindowEventKind::kMouseDown);
        EXPECT_EQ(e.button, c.button) << c.timeMs;
        EXPECT_EQ(e.clickCount, c.clickCount) << c.timeMs;
    }
    // A release carries the click count of the press before it, here the single press of button 8.
    const WindowEvent up = input.Release(At(1650, 11, 12, 8));
    EXPECT_EQ(up.kind, WindowEventKind::kMouseUp);
    EXPECT_EQ(up.clickCount, 1);
}

TEST_F(InputTranslatorTest, PositionsAreWholePixelsRoundedDown)
{
    // Half a pixel above the page is above it, not on its top row.
    const WindowEvent e = input.Press(At(0, 3.7, -0.5));
    // Cutting off the fraction would turn -0.5 into 0; rounding down gives -1. The root position
    // is rounded the same way: 103.7 to 103 and 199.5 to 199.
    EXPECT_EQ(e.x, 3);
    EXPECT_EQ(e.y, -1);
    EXPECT_EQ(e.globalX, 103);
    EXPECT_EQ(e.globalY, 199);
}

TEST_F(InputTranslatorTest, MotionIsMovedOrDraggedWithItsRawDelta)
{
    // The first motion has nothing to be measured from, but it still yields an event and sets the
    // base for the next one.
    ASSERT_TRUE(input.Motion(At(0, 10, 10)));
    const auto moved = input.Motion(At(10, 14, 7));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->kind, WindowEventKind::kMouseMoved);
    EXPECT_EQ(moved->dx, 4);
    EXPECT_EQ(moved->dy, -3);
    // The held flag alone makes this a drag; the button number is 1 in the plain move as well. The
    // delta is 20 - 7 = 13.
    const auto dragged = input.Motion(At(20, 14, 20, 1, true));
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->kind, WindowEventKind::kMouseDragged);
    EXPECT_EQ(dragged->dy, 13);

    // The knob code puts the pointer back: the jump never shows as movement.
    pointer.NoteWarp(300, 400);
    // The warp target is in root coordinates. This event is at root 116,222, not at 300,400, so it
    // is taken as stale and dropped.
    EXPECT_FALSE(input.Motion(At(30, 16, 22, 1, true)));
    // Window 200,200 is root 300,400, the target, so the wait ends with no movement while the
    // event still reports the window position.
    const auto landed = input.Motion(At(40, 200, 200, 1, true));
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->dx, 0);
    EXPECT_EQ(landed->dy, 0);
    EXPECT_EQ(landed->x, 200);
}

TEST_F(InputTranslatorTest, OnlyVerticalWheelNotchesCount)
{
    const auto up = input.Scroll(At(0, 5, 5), platform::ScrollDirection::kUp);
    const auto down = input.Scroll(At(0, 5, 5), platform::ScrollDirection::kDown);
    ASSERT_TRUE(up);
    ASSERT_TRUE(down);
    EXPECT_EQ(up->kind, WindowEventKind::kMouseWheel);
    EXPECT_EQ(up->wheelDelta, 1);
    EXPECT_EQ(down->wheelDelta, -1);
    // Sideways notches give no event at all, rather than one with a wheel delta of 0.
    EXPECT_FALSE(input.Scroll(At(0, 5, 5), platform::ScrollDirection::kLeft));
    EXPECT_FALSE(input.Scroll(At(0, 5, 5), platform::ScrollDirection::kRight));
}

TEST_F(InputTranslatorTest, KeysCarrySignedMacRomanBytesAndRepeatsAreDropped)
{
    struct Step {
        bool press;
        RawKeyEvent key;
        // The byte is carried as a signed value: é is 0x8E, or 142, which becomes 142 - 256 =
        // -114, while 'a' stays 97.
        std::optional<std::int8_t> character;  // nothing: no event
    };
    const RawKeyEvent eacute = Key(26, 0x00E9, U'\u00E9');
    const RawKeyEvent a = Key(38, 0x0061, U'a');
    const RawKeyEvent shift = Key(50, 0xFFE1, U'\0');
    // Several keys are tracked at once: pressing 'a' in between does not make the held é count as
    // new, and only its own release does.
    const Step steps[] = {
        {true, eacute, -114},
        {true, eacute, std::nullopt},  // auto-repeat
        {true, a, 97},
        {true, eacute, std::nullopt},  // still held
        {false, eacute, -114},
        {true, eacute, -114},          // pressed anew
        {true, shift, std::nullopt},   // types nothing
        {false, shift, std::nullopt},
        {false, a, 97},
    };
    int i = 0;
    for (const Step& s : steps) {
        const auto e = s.press ? input.KeyDown(s.key) : input.KeyUp(s.key);
        // Stops the test on a mismatch, which also guarantees that the expected character is
        // present when it is read below.
        ASSERT_EQ(e.has_value(), s.character.has_value()) << "step " << i;
        if (e) {
            EXPECT_EQ(e->kind, s.press ? WindowEventKind::kKeyDown : WindowEventKind::kKeyUp) << "step " << i;
            EXPECT_EQ(e->character, *s.character) << "step " << i;
        }
        ++i;
    }
}

TEST_F(InputTranslatorTest, LosingFocusForgetsHeldKeys)
{
    const RawKeyEvent a = Key(38, 0x0061, U'a');
    ASSERT_TRUE(input.KeyDown(a));
    // The release went to another window.
    input.FocusLost();
    // Without the call above this press would look like auto-repeat of a key still held and be
    // dropped.
    EXPECT_TRUE(input.KeyDown(a));
}

}  // namespace
