/*
 * Checks how a CControl turns input into a stored value and what it tells its surroundings. The
 * first tests cover the arithmetic between limits, range and normalised values; the pipeline tests
 * then follow a value through clamping, comparison, report and repaint, using a Recorder as the
 * parent that catches both messages. Further tests send messages and mouse events straight to
 * controls. The last group puts controls under a manager with a device model, so that defaults,
 * typed text and enabled state come from a parameter or a preference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "PageFixtures.h"
#include "platform/fake/FakePreferences.h"
#include "toolkit/CCPreference.h"
#include "toolkit/CCPreferenceManager.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CControl.h"
#include "toolkit/CDevProcess.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

namespace {

using pagetest::Log;
using pagetest::Mouse;
using pagetest::Probe;
using pagetest::ProbeControl;
using pagetest::ReceiversOf;
using pagetest::TestManager;

// A parent that records the value changes and invalidations reaching it, and takes them.
class Recorder : public CCPageObject {
public:
    explicit Recorder(const CCRect& rect = {0, 0, 640, 650}) : CCPageObject(rect) {}
    bool OnMessage(CCMsg* msg) override
    {
        // Returning true ends the message's way up, so an ancestor above a Recorder does not see
        // what the Recorder has logged.
        if (msg->m_type == kMsgValueChanged) {
            m_changes.push_back({msg->m_sender, msg->m_id, msg->m_intValue, msg->m_floatValue});
            m_events.push_back('n');
            return true;
        }
        if (msg->m_type == kMsgInvalidate) {
            m_invalidated.push_back({msg->m_sender, msg->m_objectOnly != 0});
            m_events.push_back('i');
            return true;
        }
        return false;
    }
    struct Change {
        CCPageObject* sender;
        std::int32_t id, value;
        float reported;
        bool operator==(const Change&) const = default;
    };
    struct Invalidation {
        CCPageObject* sender;
        bool objectOnly;
        bool operator==(const Invalidation&) const = default;
    };
    std::vector<Change> m_changes;
    std::vector<Invalidation> m_invalidated;
    // One letter per message, 'n' for a value report and 'i' for an invalidation. It keeps the
    // order between the two kinds, which the separate vectors cannot show.
    std::string m_events;
};

// With limits on both sides of zero the range is twice the larger magnitude: -6..12 gives 2 * 12 =
// 24 and -20..5 gives 2 * 20 = 40. Otherwise it is max - min, as in -10..0, which gives 10. Equal
// limits give 1, so that dividing by the range stays possible.
TEST(CControlTest, RangeFollowsTheLimits)
{
    struct Case {
        std::int32_t min, max, range;
    };
    const Case cases[] = {
        {0, 100, 100},
        {5, 5, 1},
        {-12, 12, 24},
        {-6, 12, 24},  // bipolar: normalised around zero
        {-20, 5, 40},
        {-10, 0, 10},
        {3, 10, 7},
        {10, 3, -7},  // a range read the wrong way round stays defined
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int32_t>::max()},  // saturates instead of overflowing
    };
    for (const Case& c : cases) {
        // The constructor and SetRange must agree, so each case goes through both.
        CControl control(1, {}, c.min, c.max, 0, nullptr, 0);
        EXPECT_EQ(control.GetRange(), c.range) << c.min << ".." << c.max;
        CControl later;
        EXPECT_EQ(later.GetRange(), 1);
        later.SetRange(c.min, c.max);
        EXPECT_EQ(later.GetRange(), c.range);
    }
}

// The two directions use the minimum and the range: value = normalised * range + min, and back by
// (value - min) / range. Raw mode leaves out this scaling.
TEST(CControlTest, NormalisingBothWays)
{
    struct Case {
        std::int32_t min, max;
        bool raw;
        float normalised;
        std::int32_t value;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Rounding comes after the minimum is added. For -4..4 the range is 8, so 0.1875 gives 1.5 - 4
    // = -2.5 and then -2; rounding 1.5 first would end at -3. The conversion does not clamp to the
    // limits, as 1e30 shows: it saturates at the largest integer instead of stopping at 100.
    const Case toValue[] = {
        {0, 4, false, 0.625f, 2},   // a half goes toward zero
        {0, 4, false, 0.6875f, 3},
        {-4, 4, false, 0.1875f, -2},
        {-4, 4, false, 0.5f, 0},
        {0, 100, false, 1.0f, 100},
        {0, 100, false, 0.004f, 0},
        {0, 100, false, 0.006f, 1},
        {0, 100, false, nan, 0},  // no value at all
        {0, 100, false, 1e30f, std::numeric_limits<std::int32_t>::max()},
        {0, 1000, true, 3.9f, 3},  // raw: truncated
        {0, 1000, true, -3.9f, -3},
        {0, 1000, true, 1e12f, std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : toValue) {
        CControl control(1, {}, c.min, c.max, 0, nullptr, 0);
        control.m_raw = c.raw;
        EXPECT_EQ(control.NormalisedToValue(c.normalised), c.value) << c.min << ".." << c.max << " " << c.normalised;
    }
    // For -6..12 the range is 24, so the maximum gives (12 + 6) / 24 = 0.75 and not 1; full scale
    // on a lopsided range lies beyond the upper limit.
    const Case toNormalised[] = {
        {-6, 12, false, 0.75f, 12},
        {-6, 12, false, 0.0f, -6},
        {0, 100, false, 0.5f, 50},
        {0, 1000, true, 250.0f, 250},
    };
    for (const Case& c : toNormalised) {
        CControl control(1, {}, c.min, c.max, 0, nullptr, 0);
        control.m_raw = c.raw;
        EXPECT_EQ(control.ValueToNormalised(c.value), c.normalised) << c.min << ".." << c.max << " " << c.value;
    }
}

// Children are created with new and left to the parent to free. The log is declared before the
// parent, so it is still there while the controls are destroyed.
class ControlPipelineTest : public testing::Test {
protected:
    ProbeControl* AddControl(std::int32_t min, std::int32_t max, std::int32_t value = 0, std::int32_t id = 7)
    {
        auto* c = new ProbeControl(m_log, id, {10, 10, 50, 30}, min, max, value);
        m_parent.AddChild(c);
        return c;
    }
    Log m_log;
    Recorder m_parent;
};

// A change is judged by the stored value: without a difference there is neither a report nor a
// repaint. The forced call skips that comparison, and ReapplyValue runs the same steps with the
// value already held.
TEST_F(ControlPipelineTest, SameValueIsSilentUnlessForced)
{
    ProbeControl* c = AddControl(0, 100);
    // The value is clamped before it is stored and reported: 150 becomes 100, and the report
    // carries 100 / 100 = 1.0.
    c->SetValue(150, true, true, true);
    EXPECT_EQ(c->GetValue(), 100);
    EXPECT_EQ(m_parent.m_changes, (std::vector<Recorder::Change>{{c, 7, 100, 1.0f}}));
    EXPECT_EQ(m_parent.m_events, "ni");  // reported before anything is redrawn

    c->SetValue(100, true, true, true);
    EXPECT_EQ(m_parent.m_events, "ni");  // nothing at all

    // The last argument travels on as the object-only flag of the invalidation, which is why the
    // recorded entry holds false.
    c->SetValueForced(100, true, true, false);
    EXPECT_EQ(m_parent.m_events, "nini");
    EXPECT_EQ(m_parent.m_invalidated.back(), (Recorder::Invalidation{c, false}));

    // With the report switched off, only one more 'i' is added.
    c->ReapplyValue(false, true, true);
    EXPECT_EQ(m_parent.m_events, "ninii");
}

// Report and repaint are decided independently, and the value is stored in every case. Hiding a
// control suppresses only the repaint, so its listeners still learn of the change.
TEST_F(ControlPipelineTest, FlagsDecideWhatFollowsAChange)
{
    struct Case {
        bool notify, redraw, visible;
        const char* events;
    };
    const Case cases[] = {
        {true, true, true, "ni"},
        {false, true, true, "i"},
        {true, false, true, "n"},
        {false, false, true, ""},
        {true, true, false, "n"},  // hidden: no repaint requested
    };
    for (const Case& c : cases) {
        Recorder parent;
        auto* control = new ProbeControl(m_log, 7, {0, 0, 10, 10});
        parent.AddChild(control);
        control->m_visible = c.visible;
        control->SetValue(30, c.notify, c.redraw, true);
        EXPECT_EQ(parent.m_events, c.events) << c.notify << c.redraw << c.visible;
        EXPECT_EQ(control->GetValue(), 30);
    }
}

TEST_F(ControlPipelineTest, EqualLimitsLeaveTheValueUnclamped)
{
    ProbeControl* c = AddControl(5, 5);
    EXPECT_EQ(c->GetRange(), 1);
    // Equal limits switch clamping off, and the range of 1 makes the reported value (9 - 5) / 1 =
    // 4.0. A receiver can therefore get a normalised value above 1.
    c->SetValue(9, true, false, false);
    EXPECT_EQ(c->GetValue(), 9);
    EXPECT_EQ(m_parent.m_changes, (std::vector<Recorder::Change>{{c, 7, 9, 4.0f}}));
}

// The lower limit is tested first and settles the matter: 7 is below 10 and becomes 10, and that
// result is not then cut down to the maximum of 5.
TEST_F(ControlPipelineTest, ReversedLimitsClampToTheMinimumFirst)
{
    ProbeControl* c = AddControl(10, 5);
    c->SetValue(7, false, false, false);
    EXPECT_EQ(c->GetValue(), 10);
    c->SetValue(2, false, false, false);
    EXPECT_EQ(c->GetValue(), 10);
}

TEST_F(ControlPipelineTest, RawModeReportsTheValueItself)
{
    ProbeControl* c = AddControl(0, 1000);
    // In raw mode the report holds 250.0 rather than 250 / 1000 = 0.25, and a value set as
    // normalised is truncated without scaling, so 3.9 gives 3.
    c->m_raw = 1;
    c->SetValue(250, true, false, false);
    EXPECT_EQ(m_parent.m_changes.back(), (Recorder::Change{c, 7, 250, 250.0f}));
    c->SetNormalisedValue(3.9f);
    EXPECT_EQ(c->GetValue(), 3);
}

TEST_F(ControlPipelineTest, NeedsRedrawRepaintsAnUnchangedValueWithoutReporting)
{
    ProbeControl* c = AddControl(0, 100, 40);
    c->m_needsRedraw = true;
    // Both the equal value and the redraw argument of false would mean no repaint; m_needsRedraw
    // overrides them, while the report still depends on a real change.
    c->SetValue(40, true, false, true);
    EXPECT_EQ(m_parent.m_events, "i");
}

// The constructor keeps 99 although the limits are 0 and 10. ResyncValue brings it into range
// without a report or a repaint, so it suits a control whose surroundings should not react.
TEST_F(ControlPipelineTest, ResyncClampsAStoredValueSilently)
{
    ProbeControl* c = AddControl(0, 10, 99);
    EXPECT_EQ(c->GetValue(), 99);  // kept until the first value is applied
    c->ResyncValue();
    EXPECT_EQ(c->GetValue(), 10);
    EXPECT_EQ(m_parent.m_events, "");
    c->ResyncValue();
    EXPECT_EQ(m_parent.m_events, "");
}

// A listener replaces the route through the parents for value reports; it is not an additional
// receiver.
TEST_F(ControlPipelineTest, ListenerTakesTheReportInsteadOfTheAncestors)
{
    Recorder listener;
    auto* c = new ProbeControl(m_log, 7, {0, 0, 10, 10}, 0, 10, 0, &listener);
    m_parent.AddChild(c);
    c->SetValue(5, true, false, false);
    EXPECT_EQ(listener.m_changes.size(), 1u);
    EXPECT_TRUE(m_parent.m_changes.empty());

    // Without listener and without parent the change is silent.
    ProbeControl alone(m_log, 7, {});
    alone.SetValue(5, true, true, true);
    EXPECT_EQ(alone.GetValue(), 5);
}

// The stored setting starts out as off and takes the place of the notify argument, so the same
// call is silent before SetDefaultNotify and reports after it.
TEST_F(ControlPipelineTest, DefaultNotifyDecidesTheReport)
{
    ProbeControl* c = AddControl(0, 10);
    c->SetValueWithDefaultNotify(3, false, false);
    EXPECT_TRUE(m_parent.m_changes.empty());
    c->SetDefaultNotify(true);
    c->SetValueWithDefaultNotify(4, false, false);
    EXPECT_EQ(m_parent.m_changes.size(), 1u);
}

// The parent's mask is the base shifted left by the value, cut to 16 bits. 3 << 4 gives 0x30;
// 0x8000 << 1 is 0x10000, whose low 16 bits are 0, so no group is selected; 33 counts as a shift
// by 1.
TEST(CControlGroupSelectorTest, ValueSelectsTheParentsGroup)
{
    struct Case {
        std::uint16_t base;
        std::int32_t value;
        std::uint16_t mask;
    };
    const Case cases[] = {
        {1, 2, 4},
        {1, 33, 2},  // the shift takes the value modulo 32
        {0x8000, 1, 0},
        {1, 31, 0},
        {3, 4, 0x30},
    };
    for (const Case& c : cases) {
        Log log;
        Recorder grandparent;
        auto* tabPanel = new Recorder({0, 0, 100, 100});
        grandparent.AddChild(tabPanel);
        tabPanel->AddChild(new Probe(log, {}, kIdNone, 0x1));  // makes it a group container
        // The upper limit of 40 lets 33 through unclamped, so that the wrap of the shift is really
        // tested.
        auto* selector = new ProbeControl(log, 9, {0, 0, 10, 10}, 0, 40);
        tabPanel->AddChild(selector);
        selector->SetGroupSelector(true, c.base);
        // Notification is off here, which shows that selecting the group does not depend on the
        // value report.
        selector->SetValue(c.value, false, true, true);
        EXPECT_EQ(tabPanel->m_groupMask, c.mask) << c.base << " << " << c.value;
        // The parent is invalidated whole, the selector itself not.
        EXPECT_EQ(grandparent.m_invalidated, (std::vector<Recorder::Invalidation>{{tabPanel, false}}));
        EXPECT_TRUE(tabPanel->m_invalidated.empty());
    }
}

// A message reaches the hook when its id is the control's own, and the ids 0 and -3 get through as
// well. Only a message with the control's own id may change the enabled state, because an
// anonymous one does not say whose parameter it describes.
TEST(CControlMessageTest, SetValueAddressing)
{
    struct Case {
        std::int32_t msgId;
        bool keepDisabled;
        bool reachesHook, enabledAfter;
    };
    const Case cases[] = {
        {7, false, true, true},
        {7, true, true, false},  // the parameter is disabled: so is its control
        {0, true, true, true},   // anyone's, and the enabled state is left alone
        {-3, false, true, true},
        {8, false, false, true},  // another control's tag
    };
    for (const Case& c : cases) {
        Log log;
        ProbeControl control(log, 7, {0, 0, 10, 10});
        CCMsg msg(kMsgSetValue, c.msgId, 0.5f, true);
        msg.m_keepDisabled = c.keepDisabled;
        control.OnMessage(&msg);
        EXPECT_EQ(!ReceiversOf(log, kMsgSetValue).empty(), c.reachesHook) << c.msgId;
        // A set-value message with the control's own id and no keepDisabled leaves the control
        // enabled; the flag turns the same message into a disabling one.
        EXPECT_EQ(control.m_enabled != 0, c.enabledAfter) << c.msgId;
    }

    // kIdNone never takes its enabled state from a message.
    Log log;
    ProbeControl none(log, kIdNone, {0, 0, 10, 10});
    CCMsg msg(kMsgSetValue, kIdNone, 0.5f, true);
    // Id and address match here, so without the exception for kIdNone the flag would disable the
    // control.
    msg.m_keepDisabled = 1;
    none.OnMessage(&msg);
    EXPECT_EQ(none.m_enabled, 1);
}

// Dispatch visits the root first and then its children in the order they were added, and stops at
// the first one that returns true. So a is asked and declines, b takes the message, and c is not
// reached.
TEST(CControlMessageTest, AnonymousSetValueGoesToTheFirstControlThatTakesIt)
{
    Log log;
    Probe root(log);
    auto* a = new ProbeControl(log, 7, {});
    auto* b = new ProbeControl(log, 8, {});
    auto* c = new ProbeControl(log, 9, {});
    root.AddChild(a);
    root.AddChild(b);
    root.AddChild(c);
    b->m_takeMessages = true;
    CCMsg msg(kMsgSetValue, 0, 0.5f, true);
    EXPECT_TRUE(root.DispatchToSubtree(&msg));
    const auto reached = ReceiversOf(log, kMsgSetValue);
    EXPECT_EQ(reached, (std::vector<const CCPageObject*>{&root, a, b}));
}

TEST(CControlMessageTest, EnableAndGroupMaskMessages)
{
    Log log;
    Recorder parent;
    auto* c = new ProbeControl(log, 7, {0, 0, 10, 10});
    parent.AddChild(c);
    // A child with group bits makes the control a group container, so that it has a use for the
    // mask sent below.
    c->AddChild(new Probe(log, {}, kIdNone, 0x2));

    CCMsg disable(kMsgSetEnabled, 7, 0, false);
    EXPECT_TRUE(c->OnMessage(&disable));
    EXPECT_EQ(c->m_enabled, 0);
    CCMsg other(kMsgSetEnabled, 8, 1, false);
    EXPECT_FALSE(c->OnMessage(&other));  // not addressed: on to the hook, which declines
    EXPECT_EQ(c->m_enabled, 0);
    CCMsg enable(kMsgSetEnabled, 7, 1, false);
    EXPECT_TRUE(c->OnMessage(&enable));
    EXPECT_EQ(c->m_enabled, 1);

    // The id field carries the mask here and not a tag: 0x10002 is stored as 0x0002.
    CCMsg mask(kMsgSetGroupMask, 0x10002, 7, false);  // only the low 16 bits of the id are the mask
    EXPECT_TRUE(c->OnMessage(&mask));
    EXPECT_EQ(c->m_groupMask, 0x0002);
    EXPECT_EQ(parent.m_invalidated.back(), (Recorder::Invalidation{c, false}));
}

// Hover tracking, hit queries and presses depend on different conditions: a disabled control
// tracks its own hover state but neither registers with the manager nor takes a press, and an
// invisible one takes nothing.
TEST(CControlMouseTest, HoverPressesHitQueriesAndDisabledControls)
{
    TestManager manager;
    Log log;
    auto* c = new ProbeControl(log, 7, {10, 10, 50, 30});
    manager.AddChild(c);

    CCMouseMsg move = Mouse(kMsgMouseMoved, 20, 20);
    c->OnMouse(&move);
    EXPECT_EQ(c->m_hovered, 1);
    EXPECT_EQ(manager.m_hoveredObject, c);

    CCMouseMsg query = Mouse(kMsgHitQuery, 20, 20);
    EXPECT_TRUE(c->OnMouse(&query));
    // The control that is hit answers a query by writing itself into m_sender; a miss leaves it
    // null.
    EXPECT_EQ(query.m_sender, c);
    CCMouseMsg queryOutside = Mouse(kMsgHitQuery, 5, 5);
    EXPECT_FALSE(c->OnMouse(&queryOutside));
    EXPECT_EQ(queryOutside.m_sender, nullptr);

    c->SetEnabled(false, 0);
    // Cleared by hand, so that a later non-null value could only come from the disabled control.
    // The move outside first resets m_hovered, which makes the next move a real entry.
    manager.m_hoveredObject = nullptr;
    CCMouseMsg moveOut = Mouse(kMsgMouseMoved, 0, 0);
    c->OnMouse(&moveOut);
    EXPECT_EQ(c->m_hovered, 0);
    CCMouseMsg moveIn = Mouse(kMsgMouseMoved, 20, 20);
    c->OnMouse(&moveIn);
    EXPECT_EQ(c->m_hovered, 1);                  // a disabled control still follows the hover
    EXPECT_EQ(manager.m_hoveredObject, nullptr);  // but never becomes the hovered control
    // The subclass would now accept the press, so the refusal must come from the disabled state.
    c->m_takeMouse = true;
    CCMouseMsg press = Mouse(kMsgMouseDown, 20, 20);
    EXPECT_FALSE(c->OnMouse(&press));

    c->m_visible = 0;
    // Enabled again, so that invisibility alone explains the refusal.
    c->SetEnabled(true, 0);
    EXPECT_FALSE(c->OnMouse(&press));  // not visible: nothing
}

// A control gives up a point that lies in a child control, so the press goes to the innermost one.
// At 15,15 that is the inner control; at 35,35 the child is a plain Probe, and the outer control
// keeps the point.
TEST(CControlMouseTest, InnermostControlTakesThePoint)
{
    Log log;
    ProbeControl outer(log, 7, {0, 0, 100, 100});
    auto* inner = new ProbeControl(log, 8, {10, 10, 20, 20});
    auto* decoration = new Probe(log, {30, 30, 40, 40});
    outer.AddChild(inner);
    outer.AddChild(decoration);
    EXPECT_FALSE(outer.HitTest({15, 15}));
    EXPECT_TRUE(inner->HitTest({15, 15}));
    EXPECT_TRUE(outer.HitTest({35, 35}));  // a plain object does not count
    EXPECT_TRUE(outer.HitTest({60, 60}));
}

// A device model with a parameter at 7 (default 0.25) for controls in a managed tree.
struct SingleParameterModel : CDevProcess {
    void CreateParameters() override
    {
        m_table = std::make_unique<ParameterTable>(20);
        // The base class works through this plain pointer, while the model here keeps ownership of
        // the table and the parameters.
        m_parameters = m_table.get();
        m_parameters->SetOwner(this);
        auto p = std::make_unique<PARAMETER_GENERIC_INT32s>(7, m_parameters, 0.25f, -1000, 1000);
        m_int = p.get();
        m_owned.push_back(std::move(p));
    }
    ~SingleParameterModel() override
    {
        // The parameters go before the table they were created with. The base pointer is cleared
        // because the base destructor runs after the table has been freed and must not find it
        // there.
        m_owned.clear();
        m_parameters = nullptr;
    }
    std::unique_ptr<ParameterTable> m_table;
    std::vector<std::unique_ptr<PARAMETER>> m_owned;
    PARAMETER_GENERIC_INT32s* m_int = nullptr;
};

class BoundControlTest : public testing::Test {
protected:
    // Model and manager are linked in both directions before Attach, so each can find the other
    // from then on. Controls reach the parameter table only through this tree, which is why Add
    // hangs them under the page and not on their own.
    void SetUp() override
    {
        m_manager.m_process = &m_model;
        m_model.m_pageManager = &m_manager;
        m_model.Attach();
        m_page = new Recorder;
        m_manager.AddChild(m_page);
    }
    ProbeControl* Add(std::int32_t id, std::int32_t min, std::int32_t max)
    {
        auto* c = new ProbeControl(m_log, id, {10, 10, 50, 30}, min, max);
        m_page->AddChild(c);
        return c;
    }

    SingleParameterModel m_model;
    TestManager m_manager;
    Recorder* m_page = nullptr;
    Log m_log;
};

// A double click first resets the value and then goes on as a normal press. The parameter default
// is normalised, so 0.25 on 0..100 gives 25 and is reported as 0.25.
TEST_F(BoundControlTest, DoubleClickInsideResetsToTheParameterDefault)
{
    ProbeControl* c = Add(7, 0, 100);
    c->SetValue(90, false, false, false);
    // Outside the control neither the value nor the message type may change, because other objects
    // can still receive the same message.
    CCMouseMsg outside = Mouse(kMsgMouseMultiClick, 0, 0);
    c->OnMouse(&outside);
    EXPECT_EQ(c->GetValue(), 90);
    EXPECT_EQ(outside.m_type, kMsgMouseMultiClick);

    CCMouseMsg inside = Mouse(kMsgMouseMultiClick, 20, 20);
    c->OnMouse(&inside);
    EXPECT_EQ(c->GetValue(), 25);
    EXPECT_EQ(m_page->m_changes.back(), (Recorder::Change{c, 7, 25, 0.25f}));
    EXPECT_EQ(inside.m_type, kMsgMouseDown);  // the subclass sees an ordinary press
    EXPECT_EQ(m_log.back().type, kMsgMouseDown);

    // Tag 12 has no parameter and the model has no preferences, so there is no default and 60
    // stays.
    ProbeControl* unbound = Add(12, 0, 100);
    unbound->SetValue(60, false, false, false);
    unbound->ResetToDefault();
    EXPECT_EQ(unbound->GetValue(), 60);
}

TEST_F(BoundControlTest, TextIsParsedByTheParameterAndAlwaysReported)
{
    // One step counts as 0.1 in the text, so the parameter reads "2.5" as 2.5 / 0.1 = 25. The
    // control is in raw mode and reports that number unscaled.
    ASSERT_TRUE(m_model.m_int->SetDisplayFormat(0.1f, "%.1f"));
    ProbeControl* c = Add(7, -1000, 1000);
    c->m_raw = 1;
    c->SetValueFromText(7, "2.5", false);
    EXPECT_EQ(c->GetValue(), 25);
    EXPECT_EQ(m_page->m_changes.back(), (Recorder::Change{c, 7, 25, 25.0f}));

    // The same number again is still reported: the name boxes depend on it.
    const std::size_t before = m_page->m_changes.size();
    // "2.50" also parses to 25, so this goes through the forced path; an ordinary SetValue would
    // say nothing.
    c->SetValueFromText(7, "2.50", false);
    EXPECT_EQ(m_page->m_changes.size(), before + 1);
    EXPECT_EQ(c->m_raw, 1);

    // Without a parameter the text is a plain decimal number, read in the C locale.
    ProbeControl* plain = Add(12, 0, 100);
    // With the last argument false the number is the value itself and is truncated, so 42.9 gives
    // 42. The control's own raw setting must be the same afterwards, or later reports would be
    // scaled differently.
    plain->SetValueFromText(12, "42.9", false);
    EXPECT_EQ(plain->GetValue(), 42);
    EXPECT_EQ(plain->m_raw, 0);
    plain->SetValueFromText(12, "0.5", true);  // converted from a normalised value
    EXPECT_EQ(plain->GetValue(), 50);
    // Text that is no number, and a null pointer, both count as 0 and replace the earlier value.
    plain->SetValueFromText(12, "junk", false);
    EXPECT_EQ(plain->GetValue(), 0);
    plain->SetValueFromText(12, nullptr, false);
    EXPECT_EQ(plain->GetValue(), 0);

    // Outside a tree with a parameter table nothing happens.
    ProbeControl detached(m_log, 7, {});
    detached.SetValueFromText(7, "5", false);
    EXPECT_EQ(detached.GetValue(), 0);
}

// The control pushes its state to the box: text, enabled state, group bits and visibility all
// follow. The text is the parameter's own rendering, not the control's number.
TEST_F(BoundControlTest, AttachedTextBoxShowsTheParameterTextAndFollowsTheControl)
{
    ProbeControl* knob = Add(7, -1000, 1000);
    // The control formats the parameter text into this buffer, so it is provided before the box is
    // attached.
    knob->m_valueText = std::make_unique<char[]>(kValueTextSize);
    auto* box = new CCTextCtrl(kIdNone, {10, 40, 50, 52}, 0, nullptr, 0);
    m_page->AddChild(box);
    m_model.m_int->SetValue(-12.0f);
    knob->AttachTextCtrl(box);
    EXPECT_EQ(box->m_ownerControl, knob);
    EXPECT_STREQ(box->Text(), "-12");

    m_model.m_int->SetValue(33.0f);
    // The control is set to 5 but the box shows 33, because the text is fetched from the parameter
    // as it stands at that moment.
    knob->SetValue(5, false, true, true);
    EXPECT_STREQ(box->Text(), "33");

    knob->SetEnabled(false, 0);
    EXPECT_EQ(box->m_enabled, 0);
    knob->ModifyGroupBits(0x4, 0);
    EXPECT_EQ(box->m_groupBits, 0x4);
    knob->SetShown(false);
    EXPECT_EQ(box->m_shown, 0);

    // The box may go first; the control then no longer reaches it.
    delete box;
    EXPECT_EQ(knob->m_textCtrl, nullptr);
    knob->SetValue(6, false, true, true);
    knob->SetShown(true);
}

// Each side holds a plain pointer to the other, so a new pairing must clear both ends of the old
// one. Whatever is left behind would dangle as soon as one of them is deleted.
TEST_F(BoundControlTest, AttachingAgainEndsTheOldPairingOnBothSides)
{
    auto box = [&] {
        auto* b = new CCTextCtrl(kIdNone, {10, 40, 50, 52}, 0, nullptr, 0);
        m_page->AddChild(b);
        return b;
    };
    // A box taken over by a second control: the first no longer reaches it once it goes.
    ProbeControl* first = Add(7, -1000, 1000);
    ProbeControl* second = Add(7, -1000, 1000);
    CCTextCtrl* shared = box();
    first->AttachTextCtrl(shared);
    second->AttachTextCtrl(shared);
    // The first control loses the box at the takeover itself. It cannot wait for the box to be
    // deleted, since the box then knows only its latest owner.
    EXPECT_EQ(first->m_textCtrl, nullptr);
    EXPECT_EQ(second->m_textCtrl, shared);
    EXPECT_EQ(shared->m_ownerControl, second);
    delete shared;
    EXPECT_EQ(second->m_textCtrl, nullptr);
    // Both calls would reach the deleted box if the first control still held it.
    first->SetEnabled(false, 0);
    first->SetValue(8, false, true, true);

    // A control given another box, or none: its former boxes no longer reach it once it goes.
    CCTextCtrl* former = box();
    CCTextCtrl* latter = box();
    first->AttachTextCtrl(former);
    first->AttachTextCtrl(latter);
    EXPECT_EQ(former->m_ownerControl, nullptr);
    EXPECT_EQ(latter->m_ownerControl, first);
    // Passing null is the way to detach: it frees the current box without pairing another.
    first->AttachTextCtrl(nullptr);
    EXPECT_EQ(latter->m_ownerControl, nullptr);
    delete first;
    // Remembered so that only reports caused by the commits below are examined.
    const std::size_t changes = m_page->m_changes.size();
    for (CCTextCtrl* b : {former, latter}) {
        char typed[] = "5";
        CCMsg committed(kMsgEditCommitted, kIdNone, typed);
        // A committed edit would be handed to the owner. Here the former owner is already deleted,
        // so a leftover pointer in either box would be followed into freed memory.
        EXPECT_TRUE(CCPageObject::SendTo(b, &committed));
        EXPECT_STREQ(b->Text(), "5") << "kept as typed, with no owner to take it";
    }
    for (std::size_t i = changes; i < m_page->m_changes.size(); ++i) {
        EXPECT_NE(m_page->m_changes[i].id, 7) << "a free box reports only its own value";
    }

    // Attaching the same pair again keeps it.
    second->AttachTextCtrl(latter);
    // Ending the old pairing must not undo the new one when both are the same, or this second call
    // would leave the two sides unlinked.
    second->AttachTextCtrl(latter);
    EXPECT_EQ(second->m_textCtrl, latter);
    EXPECT_EQ(latter->m_ownerControl, second);
}

// DispatchChanges delivers the parameter's value and its enabled state in one set-value message,
// so both arrive together.
TEST_F(BoundControlTest, ValueFromTheModelCarriesTheEnabledState)
{
    ProbeControl* c = Add(7, 0, 100);
    // Makes the probe apply the value it is sent; 0.5 on 0..100 then becomes 50.
    c->m_applySetValue = true;
    m_model.m_int->SetValue(0.5f);
    m_model.m_int->SetEnabled(false);
    m_model.DispatchChanges();
    EXPECT_EQ(c->m_enabled, 0);
    EXPECT_EQ(c->GetValue(), 50);
    // The enabled state alone counts as a change to be dispatched: the value is still 0.5, yet the
    // control is switched on again.
    m_model.m_int->SetEnabled(true);
    m_model.DispatchChanges();
    EXPECT_EQ(c->m_enabled, 1);
}

}  // namespace

namespace {

// The editor's preferences in miniature: "Topmost" under tag 288, default 1.
class OnePreference : public CCPreferenceManager {
public:
    OnePreference() : CCPreferenceManager("com.Brevan.Kalmor") {}
    void CreatePreferences() override { Add(new CCIntPreference(288, "Topmost", this, 1)); }
};

// ResetToDefault looks for a parameter first and falls back to a preference with the same tag.
// Preference defaults are whole numbers and are used as they are, whereas a parameter default is
// converted from its normalised form.
TEST_F(BoundControlTest, ResetTakesAPreferenceDefaultWhenTheTagIsNoParameter)
{
    // Declared before the preferences, so that it is in place when they are created and is
    // destroyed after them.
    platform::FakePreferenceBackend backend;
    OnePreference prefs;
    prefs.CreatePreferences();
    ProbeControl* topmost = Add(288, 0, 1);
    ProbeControl* other = Add(287, 0, 1);
    topmost->ResetToDefault();
    EXPECT_EQ(topmost->GetValue(), 0);  // no preference set yet: nothing

    m_model.m_prefs = &prefs;
    topmost->ResetToDefault();
    EXPECT_EQ(topmost->GetValue(), 1);  // the integer default, not converted
    EXPECT_EQ(m_page->m_changes.back(), (Recorder::Change{topmost, 288, 1, 1.0f}));
    // Set to 1 beforehand, so that a reset wrongly falling back to 0 would be noticed.
    other->SetValue(1, false, false, false);
    other->ResetToDefault();  // no preference with that id
    EXPECT_EQ(other->GetValue(), 1);
    // The preferences are local to this test and the model is not, so the pointer is removed
    // before they go out of scope.
    m_model.m_prefs = nullptr;
}

}  // namespace
