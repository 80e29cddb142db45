/*
 * Drives the toolkit's buttons, radio groups and some other hoverable controls with mouse and
 * value messages, and checks three results: the control's own state, the changes its parent
 * records, and the pixels drawn. Input goes through Send(), Move() or Click(), or straight to
 * OnMessage(); reported values collect in m_root->m_changes, which a test clears before the step
 * it measures. At() tells which image and which pixel of it lies at a point, so Repaint() comes
 * first unless the test wants to see that the control redrew by itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCMenuSelector.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCOnOffButton.h"
#include "toolkit/CCRadioButton.h"
#include "toolkit/CCSimpleRadioButton.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CSimpleButton.h"

namespace {

using controltest::ControlTest;
using controltest::Interruption;
using controltest::Interruptions;
using controltest::Source;

constexpr std::int32_t kThreeFrames = 501;  // 3 frames of 10 x 8
constexpr std::int32_t kTwoFrames = 502;    // 2 frames of 10 x 8
constexpr std::int32_t kOneFrame = 503;     // 10 x 8
constexpr std::int32_t kGroupImage = 504;   // 60 x 20
// Tags tell the images apart in what At() returns. They start at 1 because FrameShown() takes tag
// 0 to mean that no image was drawn there.
constexpr std::uint8_t kThreeTag = 1;
constexpr std::uint8_t kTwoTag = 2;
constexpr std::uint8_t kOneTag = 3;
constexpr std::uint8_t kGroupTag = 4;
constexpr CCColor kTint{230, 226, 175, 255};

class ButtonsTest : public ControlTest {
protected:
    std::vector<PackEntry> Images() const override
    {
        return {{kThreeFrames, 30, 8, kThreeTag},
                {kTwoFrames, 20, 8, kTwoTag},
                {kOneFrame, 10, 8, kOneTag},
                {kGroupImage, 60, 20, kGroupTag}};
    }

    // The buttons all get the same corner, so loops delete theirs before adding the next;
    // otherwise two would overlap at the point that is clicked and read.
    CCOnOffButton* AddButton(std::int32_t strip, std::uint16_t frames, std::int32_t mode, std::int32_t value)
    {
        return Add(new CCOnOffButton(310, CCPoint{20, 20}, strip, frames, mode, value, true, nullptr, 0));
    }

    // The frame drawn at the button's corner, as the strip's column there tells it.
    std::int32_t FrameShown()
    {
        Repaint();
        const Source s = At(20, 20);
        // Frames are 10 pixels wide, so strip column 20 at the corner means frame 2. The result is
        // -1 where no image was drawn.
        return s.tag == 0 ? -1 : s.x / 10;
    }
};

TEST_F(ButtonsTest, EveryModeAnswersPressAndReleaseInsideAndOutside)
{
    // With three frames, frame 0 is on, 1 is off and 2 is pressed. The reported values are those
    // the parent receives from press and release together: hold gives 1 on the press and 0 on the
    // release wherever that happens, while the other modes act on a release inside and report
    // nothing for one outside.
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t start;
        bool releaseInside;
        std::vector<std::int32_t> reported;
        std::int32_t end;
        std::int32_t frameAfter;  // of three frames; pressed is always 2
    };
    const Case cases[] = {
        {"hold, inside", kButtonHold, 0, true, {1, 0}, 0, 1},
        {"hold, outside", kButtonHold, 0, false, {1, 0}, 0, 1},
        {"toggle on", kButtonToggle, 0, true, {1}, 1, 0},
        {"toggle off", kButtonToggle, 1, true, {0}, 0, 1},
        {"toggle, outside", kButtonToggle, 0, false, {}, 0, 1},
        {"pulse, inside", kButtonPulse, 0, true, {1}, 0, 1},
        {"pulse, outside", kButtonPulse, 0, false, {}, 0, 1},
        {"set-only, inside", kButtonSetOnly, 0, true, {1}, 1, 0},
        {"set-only already on", kButtonSetOnly, 1, true, {}, 1, 0},
        {"set-only, outside", kButtonSetOnly, 0, false, {}, 0, 1},
        {"pulse-hover, inside", kButtonPulseHover, 0, true, {1}, 0, 1},
        {"pulse-hover, outside", kButtonPulseHover, 0, false, {}, 0, 1},
    };
    for (const Case& c : cases) {
        CCOnOffButton* button = AddButton(kThreeFrames, 3, c.mode, c.start);
        // The size comes from the strip: 30 pixels over 3 frames is 10 wide and 8 high, added to
        // the corner {20, 20}.
        ASSERT_EQ(button->GetRect(), (CCRect{20, 20, 30, 28}));
        m_root->m_changes.clear();
        EXPECT_TRUE(Send(kMsgMouseDown, 25, 24)) << c.name;
        EXPECT_EQ(FrameShown(), 2) << c.name << ": the last frame while pressed";
        // The right and bottom edges are exclusive: {29, 27} is the last pixel inside, and x = 30
        // is already outside.
        const CCPoint release = c.releaseInside ? CCPoint{29, 27} : CCPoint{30, 24};
        EXPECT_TRUE(Send(kMsgMouseUp, release.x, release.y)) << c.name;
        EXPECT_EQ(m_root->Values(), c.reported) << c.name;
        EXPECT_EQ(button->GetValue(), c.end) << c.name;
        EXPECT_EQ(FrameShown(), c.frameAfter) << c.name;
        EXPECT_FALSE(Send(kMsgMouseUp, 25, 24)) << c.name << ": a second release is nobody's";
        delete button;
    }
}

TEST_F(ButtonsTest, PressEndsWithoutActingWhenTheButtonIsDisabledHiddenOrTakenOut)
{
    struct Case {
        const char* name;
        std::int32_t mode;
        std::vector<std::int32_t> reported;  // the press's and the interruption's
    };
    const Case cases[] = {
        {"hold", kButtonHold, {1, 0}},  {"toggle", kButtonToggle, {}},         {"pulse", kButtonPulse, {}},
        {"set-only", kButtonSetOnly, {}}, {"pulse-hover", kButtonPulseHover, {}},
    };
    // Each interruption is a pair of steps, one that ends the press and one that undoes it, and is
    // run against all five modes with a fresh button.
    for (const Interruption& interruption : Interruptions()) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + ", " + interruption.name;
            auto* button = Add(new CCOnOffButton(310, CCPoint{20, 20}, kThreeFrames, 3, c.mode, 0, true, nullptr, 1));
            m_root->m_changes.clear();
            ASSERT_TRUE(Send(kMsgMouseDown, 25, 24)) << name;
            // No Repaint() here, so the pressed frame has to come from the press itself.
            ASSERT_EQ(At(20, 20).x / 10, 2) << name << ": the pressed frame";
            interruption.end(m_root, button);
            EXPECT_EQ(button->m_pressed, 0) << name;
            // Hold has already reported 1, so the interruption must report the matching 0 or the
            // parent would keep a stuck value. The other modes had reported nothing yet and stay
            // silent.
            EXPECT_EQ(m_root->Values(), c.reported) << name;
            // The picture can be checked before the undo just for interruptions that leave the
            // button on the page.
            if (interruption.drawnMeanwhile) {
                EXPECT_EQ(At(20, 20).x / 10, 1) << name << ": repainted in its normal frame at once";
            }
            // Undone before the release is sent, so that the release is refused because the press
            // is over and not because the button is still out of reach.
            interruption.undo(m_root, button);
            EXPECT_EQ(FrameShown(), 1) << name;
            // The release that follows is nobody's, inside the button or anywhere else.
            EXPECT_FALSE(Send(kMsgMouseUp, 25, 24)) << name;
            EXPECT_EQ(m_root->Values(), c.reported) << name << ": no command, no toggle";
            EXPECT_EQ(button->GetValue(), 0) << name;
            delete button;
        }
    }
}

TEST_F(ButtonsTest, FramesOfShortStrips)
{
    // With two frames the last one serves both as pressed and as a toggle's off picture, so a
    // toggle that is off shows frame 1. A hold button at rest shows frame 0 instead, which keeps
    // its pressed frame distinct.
    struct Case {
        std::int32_t strip;
        std::uint16_t frames;
        std::int32_t mode, value;
        bool pressed;
        std::int32_t frame;
    };
    const Case cases[] = {
        {kTwoFrames, 2, kButtonToggle, 1, false, 0},  // on: frame 0
        {kTwoFrames, 2, kButtonToggle, 1, true, 1},   // pressed: the last
        {kTwoFrames, 2, kButtonToggle, 0, false, 1},
        {kTwoFrames, 2, kButtonHold, 0, false, 0},
        {kTwoFrames, 2, kButtonPulse, 0, true, 1},
        {kOneFrame, 1, kButtonToggle, 0, false, 0},  // one frame: always frame 0
        {kOneFrame, 1, kButtonHold, 0, true, 0},
        {kOneFrame, 1, kButtonPulse, 0, false, 0},
    };
    for (const Case& c : cases) {
        CCOnOffButton* button = AddButton(c.strip, c.frames, c.mode, c.value);
        // Set directly instead of through a mouse message, so that the picture is tested without
        // the value changing.
        button->m_pressed = c.pressed ? 1 : 0;
        EXPECT_EQ(FrameShown(), c.frame) << c.frames << " frames, mode " << c.mode << " value " << c.value;
        delete button;
    }
    // No image has the id 999, so the button gets an empty rectangle and draws nothing.
    CCOnOffButton* missing = AddButton(999, 2, kButtonToggle, 0);
    EXPECT_TRUE(missing->GetRect().IsEmpty());
    EXPECT_EQ(FrameShown(), -1);
}

TEST_F(ButtonsTest, HoverShowsTheOnFrameAndTheTintUntilDisabled)
{
    CCOnOffButton* button = AddButton(kTwoFrames, 2, kButtonPulseHover, 0);
    // The value is 0, so the off frame 1 shows; hovering switches to the on frame 0 without
    // changing the value.
    EXPECT_EQ(FrameShown(), 1);
    EXPECT_FALSE(Move(25, 24, 0, 0));  // tracked, never taken
    EXPECT_EQ(button->m_hovering, 1);
    EXPECT_EQ(FrameShown(), 0);
    Move(100, 100, 0, 0);
    EXPECT_EQ(FrameShown(), 1);

    // A toggle tracks the hover only with a tint, and draws the tint while hovered.
    CCOnOffButton* toggle = Add(new CCOnOffButton(311, CCPoint{50, 20}, kTwoFrames, 2, kButtonToggle, 0, true, nullptr, 0));
    Move(55, 24, 0, 0);
    EXPECT_EQ(toggle->m_hovering, 0);
    toggle->m_hoverTint = kTint;
    // The tint alone does not start the tracking; it takes another move, even to the same point.
    Move(55, 24, 0, 0);
    EXPECT_EQ(toggle->m_hovering, 1);
    Repaint();
    const Source tinted = At(50, 20);
    // {10, 0} is the first pixel of the off frame 1. A tint changes its colour, so At() no longer
    // finds that plain source.
    EXPECT_NE(tinted, (Source{kTwoTag, 10, 0}));

    // No move follows, so disabling has to clear the hover state and not wait for the pointer to
    // leave.
    toggle->SetEnabled(false, 255);  // the pointer is still over it
    EXPECT_EQ(toggle->m_hovering, 0);
    Repaint();
    EXPECT_EQ(At(50, 20), (Source{kTwoTag, 10, 0}));
    delete button;
}

TEST_F(ButtonsTest, SimpleButtonShowsItsValueAndATintWhileHovered)
{
    // Here the value is the frame number: 0 shows frame 0 and 1 shows frame 1, the reverse of a
    // two-frame CCOnOffButton toggle. The rectangle is given by the caller, not worked out from
    // the strip.
    auto* button = Add(new CSimpleButton(312, CCRect{20, 20, 30, 28}, kTwoFrames, kButtonToggle, 0, true, nullptr, 0));
    EXPECT_EQ(FrameShown(), 0);
    Send(kMsgMouseDown, 25, 24);
    EXPECT_EQ(FrameShown(), 0);  // pressing plays no part in its picture
    Send(kMsgMouseUp, 25, 24);
    EXPECT_EQ(button->GetValue(), 1);
    EXPECT_EQ(FrameShown(), 1);
    button->m_hoverTint = kTint;
    Move(25, 24, 0, 0);
    Repaint();
    EXPECT_NE(At(20, 20), (Source{kTwoTag, 10, 0}));
    Move(100, 100, 0, 0);
    Repaint();
    EXPECT_EQ(At(20, 20), (Source{kTwoTag, 10, 0}));
    delete button;
    // The button gives its strip back to the cache when deleted; a count above 0 would mean a
    // leaked reference.
    EXPECT_EQ(GetBitmapManager()->TotalReferences(), 0);
}

TEST_F(ButtonsTest, ControlDisabledUnderThePointerDropsItsHoverTint)
{
    const CCRect rect{20, 20, 30, 28};
    // Factories, so that each control is built inside the loop and is the one under the pointer
    // during its turn.
    const struct {
        const char* name;
        std::function<CControl*()> make;
    } controls[] = {
        {"simple button", [&] { return new CSimpleButton(312, rect, kTwoFrames, kButtonToggle, 0, true, nullptr, 0); }},
        {"text box", [&] { return new CCTextCtrl(313, rect, kTwoFrames, nullptr, 0); }},
        {"menu selector", [&] { return new CCMenuSelector(314, rect, kTwoFrames, 0, 0, nullptr, 0); }},
        {"menu selector with items", [&] { return new CCMenuSelectorEx(315, rect, kTwoFrames, 0, 0, nullptr, 0); }},
    };
    const Source plain{kTwoTag, 0, 0};
    for (const auto& c : controls) {
        CControl* control = Add(c.make());
        control->m_hoverTint = kTint;
        Move(25, 24, 0, 0);
        Repaint();
        ASSERT_NE(At(20, 20), plain) << c.name << ": tinted while hovered";
        control->SetEnabled(false, 255);
        // Read without Repaint(), so SetEnabled() itself must bring about the redraw.
        EXPECT_EQ(At(20, 20), plain) << c.name << ": repainted without the tint at once";
        Move(26, 24, 0, 0);  // a disabled control follows the hover, but does not show it
        EXPECT_EQ(control->m_hovered, 1) << c.name;
        Repaint();
        EXPECT_EQ(At(20, 20), plain) << c.name;
        // m_hovered stayed 1 while the control was disabled, so the tint returns without another
        // move.
        control->SetEnabled(true, 255);
        Repaint();
        EXPECT_NE(At(20, 20), plain) << c.name << ": enabled again under the pointer";
        // Takes the pointer away, so the next control starts out unhovered.
        Move(100, 100, 0, 0);
        delete control;
    }
}

TEST_F(ButtonsTest, ValueFromOutsideIsNormalised)
{
    CCOnOffButton* button = AddButton(kTwoFrames, 2, kButtonToggle, 0);
    CCMsg on(kMsgSetValue, 310, 1.0f, true);
    EXPECT_TRUE(button->OnMessage(&on));
    EXPECT_EQ(button->GetValue(), 1);
    // A value set by message is not reported back to the parent, which keeps a set value from
    // echoing.
    EXPECT_TRUE(m_root->m_changes.empty());
    EXPECT_EQ(button->CursorAt({0, 0}), 300);
    button->SetEnabled(false, 255);
    EXPECT_FALSE(Send(kMsgMouseDown, 25, 24));
}

// A group of three members 20 pixels apart at {20, 40}, the second one selected.
class RadioGroupTest : public ButtonsTest {
protected:
    void SetUp() override
    {
        ButtonsTest::SetUp();
        m_group = Add(new CCSimpleRadioButton(320, {20, 40, 80, 60}, 3, kGroupImage, false, nullptr, 0));
        for (std::int32_t i = 0; i < 3; ++i) {
            // Member rectangles are relative to the group's corner: for i = 2, {40, 5, 50, 13}
            // moved by {20, 40} becomes {60, 45, 70, 53}. The order of adding gives the member's
            // index, which is the group's value when that member is selected.
            m_members.push_back(m_group->AddButton(CCRect{20 * i, 5, 20 * i + 10, 13}, kTwoFrames, i == 1 ? 1 : 0, true));
        }
    }
    std::vector<std::int32_t> MemberValues() const
    {
        std::vector<std::int32_t> values;
        for (CSimpleButton* m : m_members) {
            values.push_back(m->GetValue());
        }
        return values;
    }

    CCRadioButton* m_group = nullptr;
    // Plain pointers kept for inspection; the tests do not delete them.
    std::vector<CSimpleButton*> m_members;
};

TEST_F(RadioGroupTest, MembersLieInsideTheGroupAndTheInitialOneIsSelected)
{
    EXPECT_EQ(m_group->GetValue(), 1);
    EXPECT_EQ(m_group->GetMax(), 2);
    EXPECT_EQ(m_members[2]->GetRect(), (CCRect{60, 45, 70, 53}));
    // Set-only members cannot be clicked off, so a click on the selected one leaves the group with
    // a selection. They carry no id of their own; changes go out under the group's.
    EXPECT_EQ(m_members[1]->m_mode, kButtonSetOnly);
    EXPECT_EQ(m_members[1]->GetId(), kIdNone);
    Repaint();
    EXPECT_EQ(At(20, 40), (Source{kGroupTag, 0, 0}));  // the background under the members
    EXPECT_EQ(At(40, 45), (Source{kTwoTag, 10, 0}));   // the selected member's on frame
    EXPECT_EQ(At(20, 45), (Source{kTwoTag, 0, 0}));
    // The selection made while the group is built is not reported as a change.
    EXPECT_TRUE(m_root->m_changes.empty());
}

TEST_F(RadioGroupTest, ClickSelectsAMemberAndOnlyTheGroupReportsIt)
{
    struct Case {
        CCPoint at;
        std::vector<std::int32_t> reported;
        std::int32_t value;
        std::vector<std::int32_t> members;
    };
    // The cases run in order on one group and build on each other, starting from member 1. For
    // example, x = 65 falls in member 2 (60 to 70), while x = 35 lies in the gap between 30 and
    // 40.
    const Case cases[] = {
        {{65, 49}, {2}, 2, {0, 0, 1}},
        {{65, 49}, {}, 2, {0, 0, 1}},  // clicking the selected one changes nothing
        {{25, 49}, {0}, 0, {1, 0, 0}},
        {{35, 49}, {}, 0, {1, 0, 0}},  // between members
    };
    for (const Case& c : cases) {
        m_root->m_changes.clear();
        Click(c.at.x, c.at.y);
        EXPECT_EQ(m_root->Values(), c.reported) << c.at.x;
        for (const auto& change : m_root->m_changes) {
            EXPECT_EQ(change.sender, m_group);
            EXPECT_EQ(change.id, 320);
        }
        EXPECT_EQ(m_group->GetValue(), c.value);
        EXPECT_EQ(MemberValues(), c.members) << c.at.x;
    }
}

TEST_F(RadioGroupTest, WheelStepsWithoutWrapping)
{
    struct Case {
        std::int32_t start, delta, value;
    };
    // A positive delta steps down, and zero or a negative one steps up: {1, 0, 2} goes from 1 to
    // 2. At either end the value stays, yet the message still counts as taken.
    const Case cases[] = {{0, 1, 0}, {1, 1, 0}, {1, -1, 2}, {1, 0, 2}, {2, -1, 2}};
    for (const Case& c : cases) {
        m_group->SetValue(c.start, false, false, false);
        // {75, 58} is inside the group but right of and below its members, so the group itself has
        // to answer the wheel.
        EXPECT_TRUE(Send(kMsgMouseWheel, 75, 58, c.delta));
        EXPECT_EQ(m_group->GetValue(), c.value) << c.start << " by " << c.delta;
        std::vector<std::int32_t> members(3, 0);
        members[static_cast<std::size_t>(c.value)] = 1;
        EXPECT_EQ(MemberValues(), members);
    }
    // The group ends at x = 80, so 81 is outside it.
    EXPECT_FALSE(Send(kMsgMouseWheel, 81, 58, 1));
}

TEST_F(RadioGroupTest, SetValueSelectsTheNormalisedMemberAndIgnoresIndicesOutside)
{
    // The message carries a position from 0 to 1 over the indices 0 to 2: 0.0 selects the first
    // member and 1.0 the last.
    CCMsg second(kMsgSetValue, 320, 0.0f, true);
    EXPECT_TRUE(m_group->OnMessage(&second));
    EXPECT_EQ(m_group->GetValue(), 0);
    EXPECT_EQ(MemberValues(), (std::vector<std::int32_t>{1, 0, 0}));
    CCMsg last(kMsgSetValue, 320, 1.0f, true);
    m_group->OnMessage(&last);
    EXPECT_EQ(MemberValues(), (std::vector<std::int32_t>{0, 0, 1}));

    // 3 and -1 lie just outside 0 to 2. They are ignored, not clamped: -1 would otherwise have
    // moved the selection to 0.
    m_group->SetValue(3, true, true, false);
    m_group->SetValue(-1, true, true, false);
    EXPECT_EQ(m_group->GetValue(), 2);
    EXPECT_TRUE(m_root->m_changes.empty());
}

TEST_F(RadioGroupTest, OneMemberGroupNeverHoldsAnInvalidIndex)
{
    auto* single = Add(new CCRadioButton(321, {100, 40, 120, 60}, 1, 0, false, nullptr, 0));
    CSimpleButton* only = single->AddButton(CCRect{0, 0, 10, 8}, kTwoFrames, 1, true);
    EXPECT_EQ(single->GetRange(), 1);  // 0..0 has the range 1, but only the index 0
    single->SetValue(1, true, true, false);
    EXPECT_EQ(single->GetValue(), 0);
    // A negative delta steps up, so this would reach index 1 if the range were taken for the
    // highest index.
    Send(kMsgMouseWheel, 110, 55, -1);
    EXPECT_EQ(single->GetValue(), 0);
    EXPECT_EQ(only->GetValue(), 1);
    EXPECT_TRUE(m_root->m_changes.empty());
}

TEST_F(RadioGroupTest, EnableMaskEnablesMembersByBit)
{
    // Bit i stands for member i, so 0b101 enables members 0 and 2 and disables member 1. The id
    // 320 names the group the mask is meant for.
    CCMsg mask(kMsgEnableMembers, 0b101, 320, true);
    EXPECT_TRUE(m_group->OnMessage(&mask));
    EXPECT_EQ(m_members[0]->m_enabled, 1);
    EXPECT_EQ(m_members[1]->m_enabled, 0);
    EXPECT_EQ(m_members[1]->m_alpha, 80);
    EXPECT_EQ(m_members[2]->m_enabled, 1);
    Click(45, 49);  // a disabled member takes no click
    EXPECT_TRUE(m_root->m_changes.empty());

    CCMsg other(kMsgEnableMembers, 0b111, 999, true);
    EXPECT_FALSE(m_group->OnMessage(&other));  // for another group
    EXPECT_EQ(m_members[1]->m_enabled, 0);
    CCMsg all(kMsgEnableMembers, 0b111, 320, true);
    m_group->OnMessage(&all);
    EXPECT_EQ(m_members[1]->m_enabled, 1);
}

TEST_F(RadioGroupTest, DoubleClickDoesNotResetTheGroup)
{
    // Starts from 2 because the fixture selects member 1, so a return to the initial selection
    // would show.
    m_group->SetValue(2, false, false, false);
    Send(kMsgMouseMultiClick, 75, 58);
    EXPECT_EQ(m_group->GetValue(), 2);
    EXPECT_EQ(m_group->CursorAt({75, 58}), 300);
}

}  // namespace
