/*
 * Changes controls on the editor's page and checks what follows elsewhere: the curve and waveform
 * displays, menu texts, which knobs show, and the values the pedal holds. Most tests go through
 * Set, which notifies as a user's change does, and then read the page's members directly. Tests
 * with a pedal start from the values read when the editor opened, so their first checks cover the
 * reading path and the later ones the path of a change. State carries over from row to row inside
 * a test, so the order of the table rows and of the Set calls is often part of what is checked.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/CBackPage.h"
#include "editor/CLFOWaveform.h"
#include "editor/CompressorCurve.h"
#include "pedal/KalmorProcess.h"
#include "platform/fake/FakeEditFieldHost.h"
#include "toolkit/CCPageManager.h"
#include "tests/editor/PageFixture.h"
#include "toolkit/CCMenuSelector.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/ParameterTable.h"

namespace {

using Tags = std::set<std::int32_t>;

// The last number picks the LFO, 0 for A and 1 for B. The rise and fall test uses these slots to
// look up the corrected partner in the pedal itself.
constexpr sim::ParameterSlot kRiseA{6, 2, 10, 0};
constexpr sim::ParameterSlot kFallA{6, 2, 11, 0};
constexpr sim::ParameterSlot kRiseB{6, 2, 10, 1};
constexpr sim::ParameterSlot kFallB{6, 2, 11, 1};

using PageReactionsTest = PageTest;
using PageReactionsWithoutPedalTest = PageWithoutPedalTest;

TEST_F(PageReactionsWithoutPedalTest, ValueChangesPassOnAndOnlyAClosedModalPanelStopsAtThePage)
{
    struct Case {
        std::int16_t type;
        std::int32_t id;
        bool handled;
    };
    // Returning true stops a message at the page, returning false lets it travel on. A value
    // change must return false even where the page reacts to it, as for 8, 23 and 55, or the
    // editor would not hear of it.
    const Case cases[] = {{kMsgModalClosed, 0, true},  {kMsgValueChanged, 8, false}, {kMsgValueChanged, 23, false},
                          {kMsgValueChanged, 55, false}, {kMsgValueChanged, 999, false}, {kMsgSetValue, 8, false},
                          {kMsgTimer, kTimerEditorTick, false}};
    for (const Case& c : cases) {
        CCMsg msg(c.type, c.id, 1, 1.0f, nullptr);
        EXPECT_EQ(Page().OnMessage(&msg), c.handled) << c.type << "/" << c.id;
    }
    // A change made on the page still reaches the editor and its model.
    Set(10, 4);
    // There is no pedal here, so the model alone has to have taken the value.
    EXPECT_FLOAT_EQ(editor->m_process->GetParameterTable()->GetValue(10), 4.0f);
}

TEST_F(PageReactionsWithoutPedalTest, PresetNumberReadsFactoryOrUserAndOnlyAnUnlockedUserPresetCanGo)
{
    struct Case {
        std::int32_t preset;
        const char* text;
        bool deletable;
    };
    // Below 100 the text is F and the number, from 100 on it is P and the number less 100, so 142
    // reads P42. A number below zero reads as the first factory preset. Only the numbers from 100
    // on can be deleted.
    const Case cases[] = {{-5, "F00", false},  {0, "F00", false},  {99, "F99", false},
                          {100, "P00", true},  {142, "P42", true}, {199, "P99", true}};
    EXPECT_EQ(Page().m_presetNumberText->Text(), "F00");
    // The whole table runs again under the lock: the texts must come out the same, while the
    // delete button stays disabled even for 100 to 199.
    for (const bool locked : {false, true}) {
        Page().SetLocked(locked ? 1 : 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.preset << (locked ? " locked" : ""));
            Set(8, c.preset);
            EXPECT_EQ(Page().m_presetNumberText->Text(), c.text);
            EXPECT_EQ(Page().m_deleteButton->m_enabled != 0, c.deletable && !locked);
        }
    }
}

TEST_F(PageReactionsTest, TheCompressorCurveFollowsTheGateTheCompressorLayersAndTheMorph)
{
    CompressorCurve* curve = Page().m_compressorCurve;
    // As read: strength in percent and threshold in decibels, the layers at the pedal's ends.
    const struct {
        // Entry 0 holds the fixed values of knobs 38 and 39, entry 1 the end values of 122 and
        // 123, and entry 2 those of 173 and 174.
        int entry;
        std::int16_t strength, threshold;
    } read[] = {{CompressorCurve::kGateEntry, 60, -60}, {0, 40, -20}, {1, 0, -60}, {2, 100, 0}};
    for (const auto& r : read) {
        EXPECT_EQ(curve->m_entries[r.entry].strength, r.strength) << r.entry;
        EXPECT_EQ(curve->m_entries[r.entry].threshold, r.threshold) << r.entry;
    }
    EXPECT_EQ(curve->m_gateOn, 1);
    EXPECT_EQ(curve->m_compressorOn, 1);
    EXPECT_EQ(curve->m_morphOn, 0);
    struct Case {
        std::int32_t tag;
        std::int32_t value;
        int entry;  // CompressorCurve entry whose field changes
        bool strength;
    };
    // Each knob owns one field of one entry: 123 set to -45 changes the threshold of entry 1 and
    // nothing else. The values differ from those read, so an ignored change would fail.
    const Case cases[] = {{34, 70, CompressorCurve::kGateEntry, true}, {35, -50, CompressorCurve::kGateEntry, false},
                          {38, 65, 0, true},   {39, -30, 0, false},  {122, 20, 1, true},
                          {123, -45, 1, false}, {173, 90, 2, true},   {174, -10, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Set(c.tag, c.value);
        const CompressorCurveEntry& e = curve->m_entries[c.entry];
        EXPECT_EQ(c.strength ? e.strength : e.threshold, c.value);
    }
    // The other layers kept theirs.
    EXPECT_EQ(curve->m_entries[0].strength, 65);
    // Entry 1's threshold was set before both knobs of entry 2, so a write to the wrong entry
    // would show here.
    EXPECT_EQ(curve->m_entries[1].threshold, -45);

    struct Switch {
        std::int32_t tag;
        std::int32_t value;
        // A pointer to member lets one loop check three different flags of the curve.
        std::uint8_t CompressorCurve::*flag;
        std::uint8_t expected;
    };
    // The gate and the compressor were read as on, so each goes off first and then on again. The
    // morph flag follows the compressor's source: 0 clears it, 1 and 3 set it.
    const Switch switches[] = {{14, 0, &CompressorCurve::m_gateOn, 0},       {14, 1, &CompressorCurve::m_gateOn, 1},
                               {18, 0, &CompressorCurve::m_compressorOn, 0}, {18, 1, &CompressorCurve::m_compressorOn, 1},
                               {19, 1, &CompressorCurve::m_morphOn, 1},      {19, 0, &CompressorCurve::m_morphOn, 0},
                               {19, 3, &CompressorCurve::m_morphOn, 1}};
    for (const Switch& s : switches) {
        Set(s.tag, s.value);
        EXPECT_EQ(curve->*s.flag, s.expected) << s.tag << "=" << s.value;
    }
}

TEST_F(PageReactionsTest, WaveMenuValuesMapToWaveTypesAndAnyOtherValueDrawsNoLine)
{
    // Indexed by the menu's value, so the order here is the order of the menu's items.
    const std::int32_t expected[] = {kWaveSine,   kWaveTriangle, kWaveSquare, kWaveSawUp,
                                     kWaveSawDown, kWaveTrapezoid, kWaveRandom, kWaveClassic};
    for (const std::int32_t tag : {54, 65}) {
        CLFOWaveform* waveform = Page().m_lfoWaveforms[tag == 54 ? 0 : 1];
        // A pedal may report a range the menu does not list.
        Control(tag)->SetRange(-1, 9);
        for (std::int32_t v = 0; v < 8; ++v) {
            Set(tag, v);
            EXPECT_EQ(waveform->m_waveType, expected[v]) << tag << "=" << v;
        }
        // The two values just outside the eight waves. They must give -1 and not leave the last
        // valid wave standing.
        for (const std::int32_t v : {8, -1}) {
            Set(tag, v);
            EXPECT_EQ(waveform->m_waveType, -1) << tag << "=" << v;
            // Called directly, so the points are worked out from the new type without waiting for
            // the display to be drawn.
            waveform->BuildPoints();
            EXPECT_EQ(waveform->m_pointCount, 0u) << "frame only";
        }
    }
}

// The knob the user turns keeps its value and the partner gives way: it drops to 100 less that
// value if it stands higher, but not below its own minimum. Rise 70 over fall 40 brings the fall
// to 30, while rise 60 leaves it at 40. With rise 120 the difference is -20, so the fall stops at
// 0. The display limits what it draws to 0 to 100 on its own, so the knob may hold 120 while 100
// is drawn.
TEST_F(PageReactionsTest, RiseAndFallStayWithinAHundredTogetherOnThePageThePedalAndTheDisplay)
{
    struct Case {
        const char* name;
        std::int32_t tag;  // the one the user turns
        std::int32_t partnerBefore;
        std::int32_t value;
        std::int32_t partnerAfter;
        std::uint32_t rise;  // as drawn
        std::uint32_t fall;
        // The default range suits the ordinary rows. The last four widen it so that values beyond
        // 0 to 100 get as far as the page.
        std::int32_t ownMin = 0;  // the turned one's range as the pedal reports it
        std::int32_t ownMax = 100;
    };
    const Case cases[] = {
        {"rise 70 over fall 40", 55, 40, 70, 30, 70, 30},
        {"rise 60 with fall 40", 55, 40, 60, 40, 60, 40},
        {"fall 80 over rise 30", 56, 30, 80, 20, 20, 80},
        {"LFO B: rise 90 over fall 50", 66, 50, 90, 10, 90, 10},
        {"LFO B: fall 100 over rise 0", 67, 0, 100, 0, 0, 100},
        {"rise 120: the fall stops at its minimum", 55, 40, 120, 0, 100, 0, -50, 150},
        {"rise -20: drawn from 0", 55, 50, -20, 50, 0, 50, -50, 150},
        {"fall 130 over rise 10: drawn within 100", 67, 10, 130, 0, 0, 100, -50, 150},
        {"fall -30 under rise 50: drawn from 0", 56, 50, -30, 50, 50, 0, -50, 150},
    };
    for (const CLFOWaveform* waveform : Page().m_lfoWaveforms) {
        EXPECT_EQ(waveform->m_rise, 25u) << "as read";
        EXPECT_EQ(waveform->m_fall, 25u);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In both LFOs the fall's tag comes right after the rise's: 55 and 56, 66 and 67.
        const bool rise = c.tag == 55 || c.tag == 66;
        const std::int32_t partnerTag = rise ? c.tag + 1 : c.tag - 1;
        Control(c.tag)->SetRange(0, 100);
        // The turned knob goes to 0 before the partner takes its starting value. With a value left
        // from the row before, setting the partner could itself trigger a correction and spoil the
        // start.
        Set(c.tag, 0);
        Set(partnerTag, c.partnerBefore);
        Control(c.tag)->SetRange(c.ownMin, c.ownMax);
        Set(c.tag, c.value);
        EXPECT_EQ(Control(partnerTag)->GetValue(), c.partnerAfter);
        // Tags below 60 belong to LFO A. The slot is the partner's, not the turned knob's, because
        // the correction is what has to arrive there.
        const sim::ParameterSlot partnerSlot =
            c.tag < 60 ? (rise ? kFallA : kRiseA) : (rise ? kFallB : kRiseB);
        EXPECT_EQ(pedal->Parameter(partnerSlot).value, c.partnerAfter) << "the correction reaches the pedal";
        const CLFOWaveform* waveform = Page().m_lfoWaveforms[c.tag < 60 ? 0 : 1];
        EXPECT_EQ(waveform->m_rise, c.rise);
        EXPECT_EQ(waveform->m_fall, c.fall);
    }
}

TEST_F(PageReactionsTest, TheWaveformShowsTheDutyOfADutyKnobThePanelShowsAsAPercentage)
{
    CLFOWaveform* a = Page().m_lfoWaveforms[0];
    CLFOWaveform* b = Page().m_lfoWaveforms[1];
    // The fixed duty and its two end values, first for LFO A and then for LFO B. The wide range
    // lets values outside 0 to 100 through, so the display's own limits are tested.
    for (const std::int32_t tag : {57, 141, 192, 68, 152, 203}) {
        Control(tag)->SetRange(-50, 200);
    }
    Set(23, kSourceNone);
    // A square wave is one of those that have a duty, so with no control source knob 57 is the one
    // on show.
    Set(54, 2);
    EXPECT_EQ(a->m_duty, 50u) << "the fixed duty the pedal holds";
    struct Case {
        std::int32_t tag;
        std::int32_t value;
        std::uint32_t shown;
    };
    // The last two rows turn hidden end knobs: the duty stays at the 0 that -10 was limited to,
    // whatever 141 and 192 hold.
    const Case fixed[] = {{57, 30, 30}, {57, 150, 100}, {57, -10, 0}, {141, 80, 0}, {192, 60, 0}};
    for (const Case& c : fixed) {
        Set(c.tag, c.value);
        EXPECT_EQ(a->m_duty, c.shown) << c.tag << "=" << c.value << " under no control";
    }
    // Under a source the end values show: the upper row's, until the user turns the other.
    Set(23, kSourcePedal);
    // 60 is what 192 was given while it was hidden. The value was kept, and the new source brings
    // it to the display.
    EXPECT_EQ(a->m_duty, 60u);
    // Now the fixed knob is the hidden one, so 57 set to 45 leaves the 20 from 141 in place.
    // Turning 192 then makes it the end that is drawn.
    const Case ends[] = {{141, 120, 100}, {141, 20, 20}, {57, 45, 20}, {192, 70, 70}};
    for (const Case& c : ends) {
        Set(c.tag, c.value);
        EXPECT_EQ(a->m_duty, c.shown) << c.tag << "=" << c.value << " under a source";
    }
    // Makes 141 the end turned last, so the next checks can tell its 25 from the 70 that 192
    // holds.
    Set(141, 25);
    Set(48, 1);
    EXPECT_EQ(a->m_duty, 25u) << "an unrelated change keeps the end the user turned";
    // A sine shows no duty knob: its changes wait for a wave that has one.
    Set(54, 0);
    Set(192, 90);
    EXPECT_EQ(a->m_duty, 25u);
    Set(54, 7);
    // 192 was turned while no duty knob showed, so it did not take over: 141 is still the end
    // drawn when the classic wave brings the knobs back.
    EXPECT_EQ(a->m_duty, 25u);

    // LFO B, hidden until duo.
    Set(65, 2);
    Set(68, 10);
    Set(203, 35);
    Set(152, -5);
    // None of the three knobs counts while LFO B is hidden.
    EXPECT_EQ(b->m_duty, 50u);
    Set(46, 1);
    // Showing LFO B under a source starts with the upper row, 203 at 35, although 152 was the last
    // one set.
    EXPECT_EQ(b->m_duty, 35u);
    Set(152, 101);
    EXPECT_EQ(b->m_duty, 100u);
    EXPECT_EQ(a->m_duty, 25u) << "LFO B's duty leaves LFO A alone";
}

// A pedal whose LFO has no control source and LFO A a square wave.
class DutyAfterReadTest : public PageTest {
protected:
    void PreparePedal(sim::SimulatedPedal& p) override
    {
        p.SetParameter({5, 2, 1, 0}, {kSourceNone, 0, 0, false});
        p.SetParameter({6, 2, 9, 0}, {2, 0, 0, false});
        // The three values differ, so a duty of 30 on the display can only be the fixed one. The
        // test guards against the end values, which are read too, overwriting it.
        p.SetParameter({6, 2, 12, 0}, {30, 10, 90, true});
    }
};

TEST_F(DutyAfterReadTest, AReadShowsTheFixedDutyNotTheLastEndValueRead)
{
    EXPECT_EQ(Control(57)->GetValue(), 30);
    // End values have their own tags at fixed distances from the parameter's: 84 higher for one
    // end and 135 higher for the other, so 57 has 141 and 192.
    EXPECT_EQ(Control(57 + 135)->GetValue(), 90);
    EXPECT_EQ(Page().m_lfoWaveforms[0]->m_duty, 30u);
}

TEST_F(PageReactionsTest, CurveMenuValuesAreShapesAroundLinear)
{
    CLFOWaveform* display = Page().m_volumeCurveDisplay;
    // The shape is the menu's value less 9, so 9 gives 0, 0 gives -9 and 36 gives 27.
    const struct {
        std::int32_t value;
        std::int16_t shape;
    } cases[] = {{9, 0}, {0, -9}, {18, 9}, {19, 10}, {36, 27}};
    for (const auto& c : cases) {
        Set(73, c.value);
        EXPECT_EQ(display->m_curveShape, c.shape) << c.value;
    }
    EXPECT_STREQ(CBackPage::CurveMenuItems()[9], "Linear");
    EXPECT_STREQ(CBackPage::CurveMenuItems()[0], "Lo 9");
    EXPECT_STREQ(CBackPage::CurveMenuItems()[CBackPage::kCurveMenuItemCount - 1], "Hi-Lo 9");
}

TEST_F(PageReactionsTest, EnvelopeValuesGoToTheOutlineAsTheyAre)
{
    CLFOWaveform* display = Page().m_envelopeDisplay;
    // As read from the pedal.
    EXPECT_EQ(display->m_attackMs, 20u);
    EXPECT_EQ(display->m_decayMs, 300u);
    EXPECT_EQ(display->m_sustainDb, -12);
    EXPECT_EQ(display->m_releaseMs, 600u);
    // All four differ from the values read above, and each goes to a different field, so a
    // mixed-up pair would fail.
    Set(76, 250);
    Set(77, 1200);
    Set(78, -40);
    Set(79, 1500);
    EXPECT_EQ(display->m_attackMs, 250u);
    EXPECT_EQ(display->m_decayMs, 1200u);
    EXPECT_EQ(display->m_sustainDb, -40);
    EXPECT_EQ(display->m_releaseMs, 1500u);
    // A time below zero is no time, not four billion milliseconds.
    for (const std::int32_t tag : {76, 77, 79}) {
        // The range has to admit -30, or the control's own limit could hide a missing check in the
        // page. The sustain, 78, is left out because it is a signed level in decibels.
        Control(tag)->SetRange(-100, 100);
        Set(tag, -30);
    }
    EXPECT_EQ(display->m_attackMs, 0u);
    EXPECT_EQ(display->m_decayMs, 0u);
    EXPECT_EQ(display->m_releaseMs, 0u);
}

TEST_F(PageReactionsTest, FastSwapsTheTextsOfTheSixRateMenusAtTheSameIndices)
{
    // The lists are expected to be the normal ones at the start.
    ASSERT_EQ(Page().m_fastRates, 0);
    const std::vector<std::string> normal = {"x16", "x8", "x6", "x4", "x3", "x2", "x1", "1/2", "1/4", "1/8", "1/16"};
    // Each entry is 16 times the one at the same place in the normal list: x4 becomes x64, and
    // 1/16 becomes x1.
    const std::vector<std::string> fast = {"x256", "x128", "x96", "x64", "x48", "x32", "x16", "x8", "x4", "x2", "x1"};
    // For each LFO the fixed value's menu comes first, then those of its two end values.
    const std::int32_t tags[] = {53, 137, 188, 64, 148, 199};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(Page().m_rateMultiplierMenus[k]->GetId(), tags[k]);
        EXPECT_EQ(Page().m_rateMultiplierMenus[k]->m_items, normal);
    }
    // Chosen before the switch so that a text can be followed at a fixed index: 3 reads x4 now,
    // x64 while fast is on, and x4 again afterwards.
    Set(53, 3);
    Set(47, 1);
    for (CCMenuSelector* menu : Page().m_rateMultiplierMenus) {
        EXPECT_EQ(menu->m_items, fast) << menu->GetId();
    }
    EXPECT_STREQ(Page().m_rateMultiplierMenus[0]->GetCurrentItemText(), "x64");
    // Another LFO change while fast stays does not set the lists again.
    Page().m_rateMultiplierMenus[0]->m_items[0] = "kept";
    Set(43, 1);
    EXPECT_EQ(Page().m_rateMultiplierMenus[0]->m_items[0], "kept");
    Set(47, 0);
    for (CCMenuSelector* menu : Page().m_rateMultiplierMenus) {
        // Switching back fills the lists anew, so the marker text put in above is gone as well.
        EXPECT_EQ(menu->m_items, normal) << menu->GetId();
    }
    EXPECT_EQ(Control(53)->GetValue(), 3);
    EXPECT_STREQ(Page().m_rateMultiplierMenus[0]->GetCurrentItemText(), "x4");
    EXPECT_EQ(pedal->Parameter({6, 2, 8, 0}).value, 3) << "the index is what the pedal keeps";
}

TEST_F(PageReactionsTest, BypassShowsThePresetBypassMenuAndTheSwitchModeEnablesTheDeadZone)
{
    // The device tab's controls are built on their own branch; the reactions hold without them.
    if (Control(88) == nullptr || Control(89) == nullptr) {
        // Set needs a control to work on, so here the messages go straight to the page, which must
        // cope and still pass them on.
        CCMsg bypass(kMsgValueChanged, 88, 2, 2.0f, nullptr);
        CCMsg mode(kMsgValueChanged, 89, 3, 3.0f, nullptr);
        EXPECT_FALSE(Page().OnMessage(&bypass));
        EXPECT_FALSE(Page().OnMessage(&mode));
        GTEST_SKIP() << "no device tab on this page yet";
    }
    for (const std::int32_t mode : {0, 1, 2}) {
        Set(88, mode);
        // The menu is hidden in the other modes, whereas the dead zone below stays in view and is
        // only disabled.
        EXPECT_EQ(Control(110)->m_shown != 0, mode == 2) << mode;
    }
    for (const std::int32_t mode : {0, 1, 2, 3}) {
        Set(89, mode);
        // Modes 2 and 3 use the dead zone, 0 and 1 do not.
        EXPECT_EQ(Control(90)->m_enabled != 0, mode > 1) << mode;
    }
}

// A pedal that reports some parameters otherwise than the page expects: the rate, LFO A's duty
// and LFO B's rate multiplier and depth without layers, and LFO A's start and rise with layers
// though the page has no knobs for their end values.
class PageLayersTest : public PageTest {
protected:
    void PreparePedal(sim::SimulatedPedal& p) override
    {
        for (const auto& [slot, layered] : std::initializer_list<std::pair<sim::ParameterSlot, bool>>{
                 {{6, 2, 2, 0}, false},
                 {{6, 2, 12, 0}, false},
                 {{6, 2, 8, 1}, false},
                 {{6, 2, 14, 1}, false},
                 {{6, 2, 5, 0}, true},
                 {{6, 2, 10, 0}, true},
                 {{6, 1, 2, 0}, true}}) {
            // The state is read first and written back with only the flag changed, so the
            // parameter's values stay as the simulated pedal had them.
            sim::ParameterState state = p.Parameter(slot);
            state.layered = layered;
            p.SetParameter(slot, state);
        }
    }
};

TEST_F(PageLayersTest, EndValueKnobsShowOnlyForParametersThePedalLayers)
{
    Set(23, kSourcePedal);
    // The rate without layers: its one knob under the source, whatever the clock did meanwhile.
    Set(43, 1);
    Set(43, 0);
    Tags lfo = DrawnTags(Page().m_lfoPanel);
    EXPECT_EQ(lfo.count(45), 1u);
    // A set counts a tag as 0 or 1, so a sum of 0 proves that neither end shows, and a sum of 2
    // further down proves that both do.
    EXPECT_EQ(lfo.count(129) + lfo.count(180), 0u);

    // Duty without layers: its one knob on a square wave.
    Set(54, 2);
    lfo = DrawnTags(Page().m_lfoPanel);
    EXPECT_EQ(lfo.count(57), 1u);
    EXPECT_EQ(lfo.count(141) + lfo.count(192), 0u);

    // Showing LFO B shows its layered smoothing's ends, and only those, every time.
    for (int round = 0; round < 2; ++round) {
        Set(46, 1);
        lfo = DrawnTags(Page().m_lfoPanel);
        EXPECT_EQ(lfo.count(64) + lfo.count(70), 2u) << round;
        EXPECT_EQ(lfo.count(148) + lfo.count(199) + lfo.count(154) + lfo.count(205), 0u) << round;
        EXPECT_EQ(lfo.count(153) + lfo.count(204), 2u) << round;
        // Hides LFO B so that the second round shows it afresh and has to reach the same result.
        Set(46, 0);
    }

    // Start and rise come layered but have no knobs for their ends: they stay under every source.
    Set(48, 1);
    Set(54, 5);
    for (const std::int32_t source : {kSourceNone, kSourcePedal, kSourceEnvelope, kSourceMidi}) {
        Set(23, source);
        lfo = DrawnTags(Page().m_lfoPanel);
        EXPECT_EQ(lfo.count(50) + lfo.count(55) + lfo.count(56), 3u) << source;
    }
    // The rise is out of the fixed-value group, which is why a source that hides that group leaves
    // it alone.
    EXPECT_EQ(Control(55)->m_groupBits & kGroupFixedValue, 0);
}

TEST_F(PageLayersTest, GroupsTheModelChangesCountAtOnceAlsoUnderAHidingMask)
{
    CControl* makeUp = Control(40);
    ASSERT_NE(makeUp, nullptr);
    // Under this source the panel hides fixed values that have layers. It stays selected to the
    // end, so the knob can come and go only through its changed groups.
    Set(19, kSourcePedal);
    ASSERT_EQ(DrawnTags(Page().m_compressorPanel).count(40), 0u) << "layered: its ends show instead";

    // The pedal stops layering it and the editor reads the pedal again, as after a replug.
    sim::ParameterState state = pedal->Parameter({6, 1, 2, 0});
    state.layered = false;
    pedal->SetParameter({6, 1, 2, 0}, state);
    // Changing the simulated pedal tells the editor nothing; it learns of the new flag when it
    // connects and reads again.
    bus->Replug(*pedal);
    timers.RunFor(1100);
    ASSERT_TRUE(editor->m_process->m_connected);
    EXPECT_EQ(DrawnTags(Page().m_compressorPanel).count(40), 1u);
    // The value box is an object with its own visibility, so it could stay hidden while its knob
    // shows.
    EXPECT_NE(makeUp->m_textCtrl->m_visible, 0) << "its value box with it";

    state.layered = true;
    pedal->SetParameter({6, 1, 2, 0}, state);
    bus->Replug(*pedal);
    timers.RunFor(1100);
    // With the source unchanged, the knob's disappearance below is due to the layering alone.
    EXPECT_EQ(Control(19)->GetValue(), kSourcePedal);
    const Tags compressor = DrawnTags(Page().m_compressorPanel);
    EXPECT_EQ(compressor.count(40), 0u);
    EXPECT_EQ(compressor.count(124) + compressor.count(175), 2u);
    EXPECT_EQ(makeUp->m_textCtrl->m_visible, 0);
}

// The gate's attack knob and its value box, with the user's typing going through edit fields.
class ValueBoxOnThePageTest : public PageTest {
protected:
    static constexpr sim::ParameterSlot kAttack{6, 0, 2, 0};
    CControl* Knob() { return Control(36); }
    // Opens the box's editor as a user would, by a click in its middle. A failed assertion here
    // ends only this helper and not the calling test, though the test is still marked as failed.
    void OpenEditor()
    {
        const CCPoint box = Centre(Knob()->m_textCtrl);
        Click(box.x, box.y);
        ASSERT_NE(editor->m_inlineEditor, nullptr);
        ASSERT_EQ(fields.OpenCount(), 1u);
    }
    // A point away from the value box: the click takes the focus off the editor and so closes it.
    void ClickElsewhere() { Click(300, 560); }

    platform::FakeEditFieldHost fields;
};

TEST_F(ValueBoxOnThePageTest, AnOpenEditorLeftUntouchedDoesNotWriteAnOldValueBack)
{
    ASSERT_EQ(Knob()->GetValue(), 10);
    // The pedal's player turns the knob while the box's editor is open.
    OpenEditor();
    // The knob counts in hundredths, so 10 is shown as 0.10.
    EXPECT_EQ(fields.Text(), "0.10");
    pedal->TurnKnob(kAttack, 40);
    timers.RunFor(kEditorTickMs);
    ASSERT_EQ(Knob()->GetValue(), 40);
    // The box follows the pedal while the edit field was opened with 0.10. Writing that text back
    // on closing would undo the player's turn.
    EXPECT_STREQ(Knob()->m_textCtrl->Text(), "0.40");
    ClickElsewhere();
    EXPECT_EQ(editor->m_inlineEditor, nullptr);
    EXPECT_EQ(Knob()->GetValue(), 40);
    EXPECT_EQ(pedal->Parameter(kAttack).value, 40);

    // The wheel turns it while the editor is open.
    OpenEditor();
    const CCPoint knob = Centre(Knob());
    Wheel(knob.x, knob.y, 1);
    // The size of a wheel step is not assumed. The test only makes sure that the value moved,
    // since otherwise the checks after closing would prove nothing.
    const std::int32_t wheeled = Knob()->GetValue();
    ASSERT_NE(wheeled, 40);
    ClickElsewhere();
    EXPECT_EQ(Knob()->GetValue(), wheeled);
    EXPECT_EQ(pedal->Parameter(kAttack).value, wheeled);

    // What the user typed is taken, also when closed by a click.
    OpenEditor();
    ASSERT_TRUE(fields.SetText("0.25"));
    ClickElsewhere();
    EXPECT_EQ(Knob()->GetValue(), 25);
    EXPECT_EQ(pedal->Parameter(kAttack).value, 25);
    EXPECT_STREQ(Knob()->m_textCtrl->Text(), "0.25");
}

TEST_F(PageReactionsTest, AKnobTurnedOnThePedalMovesOnTheScreenWithinOneTick)
{
    CControl* strength = Control(34);
    // Flushes redraws still waiting from the opening, so that the count taken next separates them
    // from those the turn causes.
    window.Content()->RunPosted();
    const std::size_t before = window.Content()->Redrawn().size();
    pedal->TurnKnob({6, 0, 0, 0}, 77);
    timers.RunFor(kEditorTickMs);
    EXPECT_EQ(strength->GetValue(), 77);
    window.Content()->RunPosted();
    const std::vector<platform::PixelRect> redrawn = window.Content()->Redrawn();
    bool knobFlushed = false;
    const CCRect& r = strength->GetRect();
    for (std::size_t i = before; i < redrawn.size(); ++i) {
        const platform::PixelRect& p = redrawn[i];
        // One redrawn rectangle has to contain the whole knob; a mere overlap, or several that
        // cover it together, would not count.
        knobFlushed = knobFlushed || (p.left <= r.left && p.top <= r.top && p.right >= r.right && p.bottom >= r.bottom);
    }
    EXPECT_TRUE(knobFlushed) << "the window shows the knob's new place";
    EXPECT_STREQ(strength->m_textCtrl->Text(), "77");
}

}  // namespace
