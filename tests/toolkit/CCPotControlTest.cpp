#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "platform/ModalDepth.h"
#include "platform/fake/RecordingCursorHost.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCPotControl.h"
#include "toolkit/Cursor.h"
#include "toolkit/KnobDrag.h"

namespace {

using controltest::ControlTest;
using controltest::Source;
using platform::RecordingCursorHost;
using Call = RecordingCursorHost::Call;

constexpr std::int32_t kStrip64 = 101;  // 64 frames of 3 x 4
constexpr std::uint8_t kStripTag = 1;

// A knob of 40 x 40 at {40, 40} (its centre at (60, 60)) on a page with recorded pointer calls;
// the drag state is put back after each test.
class CCPotControlTest : public ControlTest {
protected:
    std::vector<PackEntry> Images() const override { return {{kStrip64, 192, 4, kStripTag}}; }

    void TearDown() override
    {
        EndKnobDrag({0, 0});
        StoreDragDelta(0, 0);
        TakeJustWarped();
        g_potDragMode = kPotModeHorizontal;
        ControlTest::TearDown();
    }

    CCPotControl* AddKnob(std::int32_t min, std::int32_t max, std::int32_t value)
    {
        return Add(new CCPotControl(7, {40, 40, 80, 80}, min, max, 0, value, true, nullptr, 0, 0));
    }

    // The page point at the angle fraction g around the knob's centre (0 straight down, 0.25
    // left, 0.5 up, 0.75 right); 30 pixels out is beyond the knob's edge.
    static CCPoint AtAngle(double g, double radius = 30.0)
    {
        const double theta = g * 2.0 * 3.14159265358979323846;
        return {60 + static_cast<std::int32_t>(std::lround(-radius * std::sin(theta))),
                60 + static_cast<std::int32_t>(std::lround(radius * std::cos(theta)))};
    }

    void MoveTo(const CCPoint& p) { Move(p.x, p.y, 0, 0); }

    RecordingCursorHost m_cursor;
};

TEST_F(CCPotControlTest, LinearAndHorizontalDragsTurnDeltasIntoSteps)
{
    struct Delta {
        std::int32_t dx, dy;
        std::int32_t value;  // after the move
    };
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t min, max, start;
        std::vector<Delta> moves;
    };
    const Case cases[] = {
        {"linear, 100 pixels for the range", kPotModeLinear, 0, 100, 50, {{0, -3, 53}, {0, 2, 51}}},
        {"linear, small steps add up", kPotModeLinear, 0, 10, 5, {{0, -3, 5}, {0, -3, 5}, {0, -4, 6}}},
        {"linear, sideways needs 7 pixels", kPotModeLinear, 0, 100, 50, {{6, 1, 50}, {2, 0, 51}, {-7, 0, 50}}},
        {"linear, wide range", kPotModeLinear, -1000, 1000, 0, {{0, -1, 20}, {1, 5, -80}}},
        {"linear, clamped at the ends", kPotModeLinear, 0, 100, 98, {{0, -10, 100}, {0, 200, 0}}},
        {"horizontal, 4 pixels are ignored", kPotModeHorizontal, 0, 100, 50, {{4, 0, 50}, {5, 0, 51}, {-5, 0, 50}}},
        {"horizontal, vertical never steps", kPotModeHorizontal, 0, 100, 50, {{0, 50, 50}, {0, -80, 50}, {3, 0, 50}}},
        {"horizontal, one step whatever the distance", kPotModeHorizontal, 0, 100, 50, {{60, 0, 51}, {-60, 0, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_potDragMode = c.mode;
        CCPotControl* knob = AddKnob(c.min, c.max, c.start);
        m_root->m_changes.clear();
        m_cursor.Clear();

        EXPECT_TRUE(Send(kMsgMouseDown, 50, 70));
        EXPECT_EQ(m_manager->m_capturedObject, knob);
        std::vector<std::int32_t> reported;
        for (const Delta& m : c.moves) {
            const std::int32_t before = knob->GetValue();
            // The move lands wherever the hidden pointer went; the captured knob takes it.
            EXPECT_FALSE(Move(150, 10, m.dx, m.dy));
            EXPECT_EQ(knob->GetValue(), m.value) << m.dx << ", " << m.dy;
            if (m.value != before) {
                reported.push_back(m.value);
            }
        }
        EXPECT_EQ(m_root->Values(), reported);
        EXPECT_FALSE(Send(kMsgMouseUp, 150, 10));
        EXPECT_EQ(m_manager->m_capturedObject, nullptr);

        // Hidden at the press; back at the press point after every step and at the release.
        const std::vector<RecordingCursorHost::PointerCall>& calls = m_cursor.PointerCalls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls.front().call, Call::kHide);
        EXPECT_EQ(calls.back().call, Call::kShow);
        for (std::size_t i = 1; i + 1 < calls.size(); ++i) {
            EXPECT_EQ(calls[i], (RecordingCursorHost::PointerCall{Call::kWarp, 1050, 570}));
        }
        EXPECT_FALSE(m_cursor.Hidden());
        delete knob;
    }
}

TEST_F(CCPotControlTest, EveryStepPutsTheHiddenPointerBackAndTheReleaseShowsIt)
{
    g_potDragMode = kPotModeLinear;
    AddKnob(0, 100, 50);
    Send(kMsgMouseDown, 50, 70);
    Move(52, 60, 0, -1);  // one step
    EXPECT_TRUE(TakeJustWarped());
    EXPECT_FALSE(TakeJustWarped());
    Move(52, 60, 1, 0);  // too small: no warp
    EXPECT_FALSE(TakeJustWarped());
    Send(kMsgMouseUp, 52, 60);
    EXPECT_TRUE(TakeJustWarped());
    using P = RecordingCursorHost::PointerCall;
    EXPECT_EQ(m_cursor.PointerCalls(),
              (std::vector<P>{{Call::kHide}, {Call::kWarp, 1050, 570}, {Call::kWarp, 1050, 570}, {Call::kShow}}));

    // A second press while shown hides again and starts a fresh accumulator.
    m_cursor.Clear();
    StoreDragDelta(0, -40);
    Send(kMsgMouseDown, 45, 45);
    Move(45, 45, 0, -1);
    EXPECT_EQ(m_cursor.PointerCalls().front().call, Call::kHide);
    EXPECT_EQ(m_root->Values().back(), 52);  // one step: the stored -40 went with the new drag
}

TEST_F(CCPotControlTest, CircularPositionFollowsTheAngle)
{
    struct Case {
        CCPoint point;
        float angle;
        float position;
        std::int32_t value;  // of a knob 0..127
    };
    const Case cases[] = {
        {{60, 30}, 0.5f, 0.50000006f, 64},  // straight up
        {{30, 60}, 0.25f, 0.1875f, 24},     // left
        {{90, 60}, 0.75f, 0.8125f, 103},    // right
        {{60, 61}, 1.0f, 1.1250001f, 127},  // just below: the dead zone, past the end
    };
    g_potDragMode = kPotModeCircular;
    // Straight up lands just above the half, in single precision.
    CCPotControl* first = AddKnob(0, 127, 0);
    EXPECT_EQ(first->PositionFromPoint({60, 30}), 0.50000006f);
    delete first;
    for (const Case& c : cases) {
        CCPotControl* knob = AddKnob(0, 127, 0);
        EXPECT_FLOAT_EQ(knob->PositionFromPoint(c.point), c.position) << c.point.x << "," << c.point.y;
        EXPECT_EQ(knob->m_lastAngle, c.angle);

        // Pressed at the left, then moved there: a move the knob reports as not handled.
        knob->SetValue(24, false, false, false);
        EXPECT_TRUE(Send(kMsgMouseDown, 45, 60));
        EXPECT_EQ(knob->GetValue(), 24);  // a press alone changes nothing
        EXPECT_FALSE(Move(c.point.x, c.point.y, 0, 0));
        EXPECT_EQ(knob->GetValue(), c.value);
        Send(kMsgMouseUp, c.point.x, c.point.y);
        delete knob;
    }
    EXPECT_TRUE(m_cursor.PointerCalls().empty());  // the pointer stays in view
}

TEST_F(CCPotControlTest, CircularDragHoldsAtTheEndsAcrossTheGap)
{
    g_potDragMode = kPotModeCircular;
    // The value a press-and-move to each angle gives on its own.
    auto fresh = [&](double g) {
        CCPotControl* probe = AddKnob(0, 127, 0);
        const CCPoint p = AtAngle(g);
        Send(kMsgMouseDown, 45, 60);
        MoveTo(p);
        Send(kMsgMouseUp, p.x, p.y);
        const std::int32_t value = probe->GetValue();
        delete probe;
        return value;
    };
    const std::int32_t at03 = fresh(0.3);
    const std::int32_t at07 = fresh(0.7);
    const std::int32_t at085 = fresh(0.85);
    const std::int32_t at015 = fresh(0.15);
    ASSERT_GT(at03, 0);
    ASSERT_LT(at07, 127);

    struct Step {
        double g;
        std::int32_t value;
        std::int32_t pin;
    };
    struct Case {
        const char* name;
        double pressAt;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"clockwise past the end",
         0.8,
         {{0.85, at085, kKnobPinNone},
          {0.95, 127, kKnobPinHigh},
          {0.05, 127, kKnobPinHigh},
          {0.2, 127, kKnobPinHigh},
          {0.3, at03, kKnobPinNone}}},
        {"back past the start",
         0.2,
         {{0.15, at015, kKnobPinNone},
          {0.05, 0, kKnobPinLow},
          {0.95, 0, kKnobPinLow},
          {0.8, 0, kKnobPinLow},
          {0.7, at07, kKnobPinNone}}},
        {"into the gap and back the same way",
         0.85,
         {{0.95, 127, kKnobPinHigh}, {0.85, at085, kKnobPinNone}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCPotControl* knob = AddKnob(0, 127, 64);
        const CCPoint press = AtAngle(c.pressAt, 15.0);
        Send(kMsgMouseDown, press.x, press.y);
        EXPECT_EQ(knob->m_pinned, kKnobPinNone);
        for (const Step& s : c.steps) {
            MoveTo(AtAngle(s.g));
            EXPECT_EQ(knob->GetValue(), s.value) << "at " << s.g;
            EXPECT_EQ(knob->m_pinned, s.pin) << "at " << s.g;
        }
        Send(kMsgMouseUp, 0, 0);
        delete knob;
    }
}

TEST_F(CCPotControlTest, PointerAtTheCentreLeavesTheValueAsItIs)
{
    g_potDragMode = kPotModeCircular;
    CCPotControl* knob = AddKnob(0, 127, 90);
    // A press at the centre: the drag continues from the value's own position.
    Send(kMsgMouseDown, 60, 60);
    EXPECT_FLOAT_EQ(knob->m_lastPosition, 90.0f / 127.0f);
    MoveTo({60, 60});
    EXPECT_EQ(knob->GetValue(), 90);
    EXPECT_TRUE(std::isfinite(knob->m_lastPosition));
    MoveTo({90, 60});  // on to the right: an ordinary move again
    EXPECT_EQ(knob->GetValue(), 103);
    MoveTo({60, 60});
    EXPECT_EQ(knob->GetValue(), 103);
    EXPECT_EQ(knob->m_pinned, kKnobPinNone);
    EXPECT_EQ(m_root->Values(), (std::vector<std::int32_t>{103}));
}

TEST_F(CCPotControlTest, WheelStepsByOne)
{
    struct Case {
        std::int32_t delta;
        CCPoint at;
        std::int32_t value;
        bool handled;
    };
    const Case cases[] = {
        {1, {50, 50}, 11, true},
        {3, {50, 50}, 11, true},
        {0, {50, 50}, 9, true},  // no delta counts as down
        {-2, {50, 50}, 9, true},
        {1, {80, 50}, 10, false},  // the right edge is outside
    };
    for (const Case& c : cases) {
        CCPotControl* knob = AddKnob(0, 100, 10);
        EXPECT_EQ(Send(kMsgMouseWheel, c.at.x, c.at.y, c.delta), c.handled) << c.delta;
        EXPECT_EQ(knob->GetValue(), c.value) << c.delta;
        delete knob;
    }
    CCPotControl* full = AddKnob(0, 100, 100);
    Send(kMsgMouseWheel, 50, 50, 1);
    EXPECT_EQ(full->GetValue(), 100);
    full->SetEnabled(false, 255);
    Send(kMsgMouseWheel, 50, 50, -1);
    EXPECT_EQ(full->GetValue(), 100);  // a disabled knob does nothing
}

TEST_F(CCPotControlTest, FrameFollowsTheValue)
{
    struct Case {
        std::int32_t min, max, value;
        std::int32_t frame;
    };
    const Case cases[] = {
        {0, 127, 0, 0},
        {0, 127, 64, 32},
        {0, 127, 126, 63},
        {0, 127, 127, 63},
        {-64, 63, -1, 31},
        {5, 5, 5, 0},  // no range: the first frame
        {0, INT32_MAX, INT32_MAX, 63},  // wide ranges do not overflow
        {0, INT32_MAX, INT32_MAX / 2 + 1, 32},
        {0, 127, 500, 63},   // a value outside the range, given at construction
        {0, 127, -500, 0},
    };
    for (const Case& c : cases) {
        // Frames 3 pixels wide: the rect is 5 wide with the image 2 pixels in.
        auto* knob = Add(new CCPotControl(7, {20, 20, 25, 24}, c.min, c.max, kStrip64, c.value, true, nullptr, 0, 2));
        ASSERT_EQ(knob->m_frameCount, 64);
        Repaint();
        EXPECT_EQ(At(22, 20), (Source{kStripTag, 3 * c.frame, 0})) << c.min << ".." << c.max << " at " << c.value;
        EXPECT_EQ(At(21, 20), Source{}) << "the offset stays clear";
        delete knob;
    }
}

TEST_F(CCPotControlTest, KnobWithoutStripOrFramesDrawsNothing)
{
    auto* bare = Add(new CCPotControl(7, {20, 20, 25, 24}, 0, 127, 0, 64, true, nullptr, 0, 2));
    auto* missing = Add(new CCPotControl(8, {30, 20, 35, 24}, 0, 127, 999, 64, true, nullptr, 0, 2));
    // Frames wider than the image: a strip without frames.
    auto* wide = Add(new CCPotControl(9, {40, 20, 300, 24}, 0, 127, kStrip64, 64, true, nullptr, 0, 0));
    EXPECT_EQ(bare->m_strip, nullptr);
    EXPECT_EQ(missing->m_strip, nullptr);
    EXPECT_EQ(wide->m_frameCount, 0);
    Repaint();
    for (std::int32_t y = 20; y < 24; ++y) {
        for (std::int32_t x = 20; x < kWidth; ++x) {
            ASSERT_EQ(At(x, y), Source{}) << x << "," << y;
        }
    }
    delete wide;
    EXPECT_EQ(GetBitmapManager()->TotalReferences(), 0);  // the strip went back to the cache
}

TEST_F(CCPotControlTest, CursorAndValueLabelFollowTheKnob)
{
    CCPotControl* knob = AddKnob(0, 100, 0);
    EXPECT_EQ(knob->m_labelRect, (CCRect{41, 68, 80, 80}));
    struct Case {
        std::int32_t mode;
        platform::CursorShape shape;
    };
    const Case cases[] = {
        {kPotModeCircular, platform::CursorShape::OpenHand},
        {kPotModeLinear, platform::CursorShape::OpenHand},
        {kPotModeHorizontal, platform::CursorShape::ResizeLeftRight},
        {17, platform::CursorShape::ResizeLeftRight},
    };
    for (const Case& c : cases) {
        g_potDragMode = c.mode;
        m_cursor.Clear();
        Move(50, 50, 0, 0);
        EXPECT_EQ(m_cursor.Shapes(), std::vector<platform::CursorShape>{c.shape}) << c.mode;
    }
    EXPECT_EQ(knob->CursorAt({50, 50}), kCursorKnobHorizontal);
    knob->SetEnabled(false, 255);
    EXPECT_EQ(knob->CursorAt({50, 50}), 0);
}

TEST_F(CCPotControlTest, ValueFromOutsideIsNormalisedAndForcedOnlyWhenAsked)
{
    CCPotControl* knob = AddKnob(0, 200, 0);
    CCMsg set(kMsgSetValue, 7, 0.25f, true);
    EXPECT_TRUE(knob->OnMessage(&set));
    EXPECT_EQ(knob->GetValue(), 50);
    EXPECT_TRUE(m_root->m_changes.empty());  // no notification without the default-notify flag

    knob->SetDefaultNotify(true);
    CCMsg same(kMsgSetValue, 7, 0.25f, true);
    knob->OnMessage(&same);
    EXPECT_TRUE(m_root->m_changes.empty());  // the same value is no change
    same.m_forced = 1;
    knob->OnMessage(&same);
    EXPECT_TRUE(m_root->m_changes.empty());  // forced: applied again, still without a notification
    CCMsg other(kMsgSetValue, 7, 0.5f, true);
    knob->OnMessage(&other);
    EXPECT_EQ(m_root->Values(), (std::vector<std::int32_t>{100}));
    CCMsg unrelated(kMsgEditEnded, 7);
    EXPECT_FALSE(knob->OnMessage(&unrelated));
}

TEST_F(CCPotControlTest, ModalCallDuringADragShowsThePointerAndEndsTheCapture)
{
    g_potDragMode = kPotModeLinear;
    CCPotControl* knob = AddKnob(0, 100, 50);
    Send(kMsgMouseDown, 50, 70);
    Move(50, 70, 0, -1);
    ASSERT_TRUE(m_cursor.Hidden());
    m_cursor.Clear();
    {
        platform::ModalScope alert;
        EXPECT_FALSE(m_cursor.Hidden());
        EXPECT_EQ(m_manager->m_capturedObject, nullptr);
        EXPECT_EQ(knob->m_captured, 0);
    }
    // Shown where it is: no warp back to the press.
    EXPECT_EQ(m_cursor.PointerCalls(), (std::vector<RecordingCursorHost::PointerCall>{{Call::kShow}}));
    // The release went to the alert: later moves no longer turn the knob.
    Move(50, 70, 0, -30);
    Send(kMsgMouseUp, 50, 70);
    EXPECT_EQ(knob->GetValue(), 51);
    EXPECT_EQ(m_cursor.PointerCalls().size(), 1u);
}

TEST_F(CCPotControlTest, ShowCursorIfHiddenShowsWithoutMovingThePointer)
{
    BeginKnobDrag({10, 20});
    ShowCursorIfHidden();
    ShowCursorIfHidden();
    EndKnobDrag({10, 20});  // already shown: nothing
    EXPECT_EQ(m_cursor.PointerCalls(),
              (std::vector<RecordingCursorHost::PointerCall>{{Call::kHide}, {Call::kShow}}));
    EXPECT_FALSE(TakeJustWarped());
    EXPECT_EQ(KnobDragStart(), (CCPoint{10, 20}));
}

TEST_F(CCPotControlTest, KnobDisabledOrDeletedMidDragGivesThePointerBack)
{
    g_potDragMode = kPotModeHorizontal;
    CCPotControl* knob = AddKnob(0, 100, 50);
    Send(kMsgMouseDown, 50, 70);
    ASSERT_TRUE(m_cursor.Hidden());
    knob->SetEnabled(false, 0);  // the pedal locked its controls
    EXPECT_FALSE(m_cursor.Hidden());
    EXPECT_EQ(m_cursor.PointerCalls().back(), (RecordingCursorHost::PointerCall{Call::kShow}));
    EXPECT_EQ(m_cursor.PointerCalls()[1], (RecordingCursorHost::PointerCall{Call::kWarp, 1050, 570}));
    EXPECT_EQ(m_manager->m_capturedObject, nullptr);

    knob->SetEnabled(true, 0);
    Send(kMsgMouseDown, 50, 70);
    ASSERT_TRUE(m_cursor.Hidden());
    delete knob;
    EXPECT_FALSE(m_cursor.Hidden());
    EXPECT_EQ(m_manager->m_capturedObject, nullptr);
}

TEST_F(CCPotControlTest, KnobLeavingTheReachOfTheReleaseMidDragGivesThePointerBack)
{
    // A pedal read can hide a knob's layer or the knob itself while it is being dragged; the
    // release can then never reach it.
    struct Case {
        const char* name;
        std::function<void(CCPageObject* layer, CCPotControl* knob)> leave;
        std::function<void(CCPageObject* layer, CCPotControl* knob)> comeBack;
    };
    const Case cases[] = {
        {"its layer hidden",
         [](CCPageObject* layer, CCPotControl*) { layer->SetGroupMask(2, 0); },
         [](CCPageObject* layer, CCPotControl*) { layer->SetGroupMask(1, 0); }},
        {"not shown", [](CCPageObject*, CCPotControl* knob) { knob->SetShown(false); },
         [](CCPageObject*, CCPotControl* knob) { knob->SetShown(true); }},
        {"taken out of the tree", [](CCPageObject* layer, CCPotControl* knob) { layer->RemoveChild(knob); },
         [](CCPageObject* layer, CCPotControl* knob) { layer->AddChild(knob); }},
    };
    g_potDragMode = kPotModeLinear;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* layer = Add(new CCPageObject(CCRect{0, 0, kWidth, kHeight}));
        auto* knob = new CCPotControl(7, {40, 40, 80, 80}, 0, 100, 0, 50, true, nullptr, 1, 0);
        layer->AddChild(knob);
        layer->SetGroupMask(1, 0);
        m_cursor.Clear();
        Send(kMsgMouseDown, 50, 70);
        Move(50, 70, 0, -1);
        ASSERT_TRUE(m_cursor.Hidden());

        c.leave(layer, knob);
        EXPECT_FALSE(m_cursor.Hidden());
        EXPECT_EQ(m_cursor.PointerCalls().back(), (RecordingCursorHost::PointerCall{Call::kShow}));
        EXPECT_EQ(m_manager->m_capturedObject, nullptr);
        EXPECT_EQ(knob->m_captured, 0);

        // Back in view, the knob is no longer being dragged: moves do not turn it.
        c.comeBack(layer, knob);
        const std::size_t calls = m_cursor.PointerCalls().size();
        Move(50, 70, 0, -30);
        Send(kMsgMouseUp, 50, 70);
        EXPECT_EQ(knob->GetValue(), 51);
        EXPECT_EQ(m_cursor.PointerCalls().size(), calls);
        delete layer;
    }
}

}  // namespace
