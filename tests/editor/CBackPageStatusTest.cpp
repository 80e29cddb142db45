/*
 * Checks the page's status displays along two routes: direct calls such as SetStatusIndicators
 * with chosen arguments, and changes made on a simulated pedal that reach the page when the timers
 * run. The pedal joins the bus before the editor opens, so test bodies use it without a null
 * check. A change on the pedal shows on the page after RunTicks has let a poll pass, which is why
 * the checks follow it. Lock state, edited flag, preset number and switch mode together decide
 * which controls are enabled, and several tests vary them in turn to show that no single one
 * overrides the others.
 */
#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "editor/CBackPage.h"
#include "editor/CompressorCurve.h"
#include "pedal/KalmorProcess.h"
#include "pedal/ParameterAddress.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CControl.h"
#include "toolkit/ParameterTable.h"

namespace {

// Turns a parameter index into the pedal's four-part slot, so a test can name a knob by the number
// it also gives Control and the parameter table. SlotOf(90) is the pedal's side of Control(90).
sim::ParameterSlot SlotOf(std::int32_t index)
{
    const ParameterAddress& a = FindParameterAddress(index);
    return {a.block, a.section, a.item, a.variant};
}

// The page as the editor built it, with a pedal connected.
class BackPageStatusTest : public EditorFixture {
protected:
    void BeforeOpen() override { pedal = &bus->AddPedal("A"); }

    // Ticks of the editor, as its timer runs them: status polls, and the rescan once a second.
    void RunTicks(std::uint32_t ms) { timers.RunFor(ms); }

    // Points at a pedal the bus created; the fixture does not delete it, and tests reach it
    // directly to play the user's hand on the hardware.
    sim::SimulatedPedal* pedal = nullptr;
};

TEST_F(BackPageStatusTest, EveryStatusOperationRunsOnTheBuiltPage)
{
    CBackPage& page = Page();
    // The arguments are on/off, LED A, LED B and edited, in that order, which gives the 1, 1 and 0
    // expected at the end.
    page.SetStatusIndicators(1, 1, 0, 1);
    page.SetLevelMeters(10, 255, 4, 8, -1000, 0);
    page.SetLocked(1);
    page.SetLocked(0);
    page.ShowDeviceInfo(&Model());
    page.ShowDeviceInfo(nullptr);
    page.SetConnected(0);
    page.SetConnected(1);
    page.ApplySwitchModeRule();
    // Read after the lock, the null model and the disconnect and reconnect, so these checks also
    // pin that none of those calls disturbs the indicator values.
    EXPECT_EQ(page.m_onOffButton->GetValue(), 1);
    EXPECT_EQ(page.m_ledA->GetValue(), 1);
    EXPECT_EQ(page.m_ledB->GetValue(), 0);
}

TEST_F(BackPageStatusTest, EveryStatusOperationIsSafeWithoutTheObjectsItDrives)
{
    // The page's objects stay in its tree; only the fields the operations go through are missing.
    CBackPage& page = Page();
    // Holds the addresses of the page's fields, not the pointers in them, so the loop below can
    // null the fields themselves and the end of the test can fill them again.
    CControl** controls[] = {&page.m_onOffButton, &page.m_ledA,          &page.m_ledB,
                             &page.m_editedLed,   &page.m_lockLed,       &page.m_discardButton,
                             &page.m_deleteButton, &page.m_pedalMeter,   &page.m_reductionMeterA,
                             &page.m_reductionMeterB, &page.m_levelMeter};
    CCStaticTextCtrl** texts[] = {&page.m_firmwareVersionText, &page.m_secondVersionText, &page.m_pedalIdText,
                                  &page.m_editorVersionText, &page.m_exportLabel, &page.m_presetNumberText};
    std::vector<CControl*> savedControls;
    // Saved in array order; the restoring loop relies on savedControls[i] belonging to
    // controls[i].
    for (CControl** c : controls) {
        savedControls.push_back(*c);
        *c = nullptr;
    }
    std::vector<CCStaticTextCtrl*> savedTexts;
    for (CCStaticTextCtrl** t : texts) {
        savedTexts.push_back(*t);
        *t = nullptr;
    }
    // These three have other types than the two arrays, so they are saved and nulled by hand.
    CompressorCurve* curve = page.m_compressorCurve;
    CCPanel* overlay = page.m_lockOverlay;
    CCPanel* mainPanel = page.m_mainPanel;
    page.m_compressorCurve = nullptr;
    page.m_lockOverlay = nullptr;
    page.m_mainPanel = nullptr;

    page.SetStatusIndicators(1, 1, 0, 1);
    page.SetLevelMeters(10, 255, 4, 8, -1000, 0);
    page.SetLocked(1);
    // The locked state is kept in the page's own field, so it must follow the call even with the
    // lock LED and the overlay missing.
    EXPECT_EQ(page.m_locked, 1);
    page.SetLocked(0);
    EXPECT_EQ(page.m_locked, 0);
    page.ShowDeviceInfo(&Model());
    page.SetConnected(0);
    page.SetConnected(1);
    page.SetExportMode(2);
    EXPECT_EQ(page.m_tab, 2);
    page.ShowPreset(142);
    // The pedal's own polls reach the same operations.
    pedal->SetLocked(true);
    pedal->SetMeters(200, 12, 20);
    // Twice the 40 ms that other tests allow for a poll. The lock, the meters and their missing
    // targets all meet in this run.
    RunTicks(80);
    EXPECT_EQ(page.m_locked, 1);
    pedal->SetLocked(false);
    RunTicks(80);
    EXPECT_EQ(page.m_locked, 0);

    // The checks above are EXPECTs, which do not leave the test, so the fields are put back even
    // after a failure and the fixture tears down a complete page.
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        *controls[i] = savedControls[i];
    }
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        *texts[i] = savedTexts[i];
    }
    page.m_compressorCurve = curve;
    page.m_lockOverlay = overlay;
    page.m_mainPanel = mainPanel;
}

TEST_F(BackPageStatusTest, MetersShowThePolledValuesAndTheCurveMarkerTheUnclampedLevel)
{
    CBackPage& page = Page();
    // Fatal, because the pointers are dereferenced throughout the rest of the test.
    ASSERT_TRUE(page.m_levelMeter && page.m_reductionMeterA && page.m_reductionMeterB && page.m_pedalMeter &&
                page.m_compressorCurve);
    CControl* level = page.m_levelMeter;
    CControl* reductionA = page.m_reductionMeterA;
    CControl* reductionB = page.m_reductionMeterB;
    CControl* pedalMeter = page.m_pedalMeter;
    CompressorCurve* curve = page.m_compressorCurve;
    // The controller position moves the curve only while the compressor morphs.
    curve->SetCompressorEnabled(true);
    curve->SetMorphEnabled(true);

    // Through the status poll: the pedal's bytes as the model hands them on.
    pedal->SetMeters(200, 12, 20);  // pedal, reduction B, reduction A
    pedal->SetLevels(-10, 0);       // -10 x 64 - 4672 = -5312
    pedal->SetControllerPosition(255);
    RunTicks(40);
    EXPECT_EQ(pedalMeter->GetValue(), 200);
    EXPECT_EQ(reductionA->GetValue(), 20);
    EXPECT_EQ(reductionB->GetValue(), 12);
    EXPECT_EQ(level->GetValue(), -5312);
    // The top byte 255 is expected to give full scale, 0xFFFF, although 255 x 256 is 65280. Lower
    // bytes are plain multiples of 256: 254 gives 65024 and 100 gives 25600.
    EXPECT_EQ(curve->m_position, 0xFFFF);

    struct Case {
        std::int16_t level;
        std::uint8_t reductionA;
        std::uint8_t reductionB;
        std::uint8_t controlPosition;
        // The meter is held to -8960..2560: a level of 4000 shows as 2560 and -12864 as -8960,
        // while -1280 passes unchanged.
        std::int32_t shownLevel;
        // The unclamped level divided by 128: -1280 gives -10 dB and 4000 gives 31.25 dB, although
        // the meter stops at 2560.
        float inputDb;
        // The input less both reductions, counted in quarters of a dB: 8 and 4 take 3 dB off -10
        // and leave -13; 192 and 192 take 96 dB off 20 and leave -76.
        float outputDb;
        std::uint16_t position;
    };
    const Case cases[] = {
        {-1280, 8, 4, 0, -1280, -10.0f, -13.0f, 0},
        {-12864, 0, 0, 254, -8960, -100.5f, -100.5f, 65024},  // below the meter's range: clamped there only
        {2560, 192, 192, 100, 2560, 20.0f, -76.0f, 25600},
        {4000, 1, 2, 255, 2560, 31.25f, 30.5f, 0xFFFF},
    };
    for (const Case& c : cases) {
        // Reduction A comes before B here, the reverse of the pedal's SetMeters. Swapping them
        // would leave the marker right, since it uses their sum, and show only in the two meter
        // checks.
        page.SetLevelMeters(0, c.controlPosition, c.reductionA, c.reductionB, c.level, 0);
        EXPECT_EQ(level->GetValue(), c.shownLevel) << c.level;
        EXPECT_EQ(reductionA->GetValue(), c.reductionA) << c.level;
        EXPECT_EQ(reductionB->GetValue(), c.reductionB) << c.level;
        // Adding 0.5 before the cast rounds to the nearest pixel for coordinates that are not
        // negative: 12.6 becomes 13, where the cast alone would give 12.
        const CCPoint marker{static_cast<std::int32_t>(curve->X(c.inputDb) + 0.5f),
                             static_cast<std::int32_t>(curve->Y(c.outputDb) + 0.5f)};
        EXPECT_EQ(curve->m_markerPos.x, marker.x) << c.level;
        EXPECT_EQ(curve->m_markerPos.y, marker.y) << c.level;
        EXPECT_EQ(curve->m_position, c.position) << c.level;
    }
}

TEST_F(BackPageStatusTest, DeviceTextsShowThePedalsVersionsAndIdAndEmptyWhenItGoes)
{
    CBackPage& page = Page();
    ASSERT_TRUE(page.m_firmwareVersionText && page.m_secondVersionText && page.m_pedalIdText &&
                page.m_editorVersionText);
    pedal->SetVersion({2, 0, 5, 1, 0, 3});
    pedal->SetDeviceId({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x00, 0x10, 0x20, 0xFF});
    // The pedal was already connected when its version and id were changed, so the model connects
    // anew to fetch them.
    Model().Reconnect(true);
    // The first three version bytes make this text and the last three the second one. The third
    // part is padded to two digits, so 5 reads 05, while 100 further down keeps its three.
    EXPECT_EQ(page.m_firmwareVersionText->Text(), "2.0.05");
    EXPECT_EQ(page.m_secondVersionText->Text(), "1.0.03");
    // Twelve bytes as two upper-case hex digits apiece, zeros included, hence 24 characters with
    // 0x00 as "00".
    EXPECT_EQ(page.m_pedalIdText->Text(), "0123456789ABCDEF001020FF");
    EXPECT_EQ(page.m_editorVersionText->Text(), "1.3.01");

    // The widest versions fit whole.
    Model().m_version = {255, 255, 255, 10, 99, 100};
    // The version was written into the model and not into the pedal, so the page has to be told to
    // show it.
    page.ShowDeviceInfo(&Model());
    EXPECT_EQ(page.m_firmwareVersionText->Text(), "255.255.255");
    EXPECT_EQ(page.m_secondVersionText->Text(), "10.99.100");

    // A disconnected model leaves the texts as they are; the pedal leaving empties them.
    Model().m_connected = false;
    page.ShowDeviceInfo(&Model());
    EXPECT_EQ(page.m_firmwareVersionText->Text(), "255.255.255");
    // Put back so that the unplugging below starts from a connected model and the texts are
    // emptied by the pedal's departure.
    Model().m_connected = true;
    bus->Unplug(*pedal);
    // Just over a second, so that the rescan, which runs once a second, comes round and misses the
    // pedal.
    RunTicks(1100);
    ASSERT_FALSE(Model().m_connected);
    for (CCStaticTextCtrl* text :
         {page.m_firmwareVersionText, page.m_secondVersionText, page.m_pedalIdText, page.m_editorVersionText}) {
        EXPECT_EQ(text->Text(), "");
    }
    EXPECT_EQ(page.m_mainPanel->m_enabled, 0);
}

TEST_F(BackPageStatusTest, TheDeadZoneFollowsTheSwitchModeAndTheLockWhateverTheModelDispatches)
{
    CBackPage& page = Page();
    CControl* switchMode = Control(89);
    CControl* deadZone = Control(90);
    ASSERT_TRUE(switchMode && deadZone);
    ParameterTable& table = *Model().GetParameterTable();
    const auto choose = [&](std::int32_t mode) {
        // As the user picks it: the change reaches the model and the pedal; the page applies the rule.
        switchMode->SetValue(mode, true, true, false);
        page.ApplySwitchModeRule();
    };

    struct Case {
        std::int32_t mode;
        bool enabled;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}}) {
        choose(c.mode);
        // The knob and the table must agree: modes 0 and 1 disable parameter 90, modes 2 and 3
        // enable it.
        EXPECT_EQ(deadZone->m_enabled != 0, c.enabled) << c.mode;
        EXPECT_EQ(table.IsEnabled(90), c.enabled) << c.mode;
    }

    // A change of p90 made on the pedal reaches the knob with the table's state.
    choose(1);
    // In mode 1 the knob is disabled, yet it must still take the pedal's 40, and taking it must
    // not enable the knob.
    pedal->TurnKnob(SlotOf(90), 40);
    RunTicks(40);
    EXPECT_EQ(deadZone->GetValue(), 40);
    EXPECT_EQ(deadZone->m_enabled, 0);

    // Locked, p90 is disabled whatever the mode; unlocked, the mode decides again.
    for (std::int32_t mode : {1, 3}) {
        // One mode from either side of the rule, so that unlocking has to restore a disabled knob
        // for 1 and an enabled one for 3.
        choose(mode);
        pedal->SetLocked(true);
        RunTicks(40);
        ASSERT_EQ(page.m_locked, 1);
        EXPECT_EQ(deadZone->m_enabled, 0) << mode;
        pedal->SetLocked(false);
        RunTicks(40);
        ASSERT_EQ(page.m_locked, 0);
        EXPECT_EQ(deadZone->m_enabled != 0, mode > 1) << mode;
        EXPECT_EQ(table.IsEnabled(90), mode > 1) << mode;
        // Gives 11 and then 13, both different from the value before, so the pedal really reports
        // a change in each round.
        pedal->TurnKnob(SlotOf(90), 10 + mode);
        RunTicks(40);
        EXPECT_EQ(deadZone->m_enabled != 0, mode > 1) << mode << ": after a pedal change";
    }

    // Without the switch mode's control, p90 stays disabled.
    delete page.RemoveChild(switchMode);
    // switchMode has just been deleted, so the rule is called directly and not through choose,
    // which would use the dead pointer. The loop ended in mode 3 with the knob enabled, so the
    // check below sees a real change.
    page.ApplySwitchModeRule();
    EXPECT_EQ(deadZone->m_enabled, 0);
}

TEST_F(BackPageStatusTest, DiscardAndDeleteKeepTheirRulesThroughTheLock)
{
    CBackPage& page = Page();
    CControl* presetMenu = Control(8);
    ASSERT_TRUE(presetMenu && page.m_discardButton && page.m_deleteButton);
    CControl& discard = *page.m_discardButton;
    CControl& remove = *page.m_deleteButton;

    // Edited while locked: discard stays off until the pedal unlocks.
    pedal->SetLocked(true);
    RunTicks(40);
    ASSERT_EQ(page.m_locked, 1);
    // Turning a knob on the pedal is what marks the preset edited, and the simulated pedal accepts
    // it while locked.
    pedal->TurnKnob(SlotOf(34), 5);
    RunTicks(40);
    ASSERT_TRUE(pedal->IsEdited());
    EXPECT_EQ(discard.m_enabled, 0);
    pedal->SetLocked(false);
    RunTicks(40);
    EXPECT_NE(discard.m_enabled, 0);

    struct Case {
        const char* name;
        std::int32_t preset;
        std::uint8_t edited;
        bool deleteEnabled;
        bool discardEnabled;
    };
    // The rows sit on both sides of the factory and user border: 99 cannot be deleted, 100 can.
    // Discard depends on the edited flag alone, so an edited factory preset allows it.
    const Case cases[] = {
        {"a factory preset, not edited", 50, 0, false, false},
        {"the last factory number", 99, 1, false, true},
        {"the first user preset", 100, 0, true, false},
        {"a user preset, edited", 142, 1, true, true},
    };
    for (const Case& c : cases) {
        presetMenu->SetValue(c.preset, false, true, false);
        page.SetStatusIndicators(0, 0, 0, c.edited);
        page.SetLocked(1);
        EXPECT_EQ(discard.m_enabled, 0) << c.name;
        EXPECT_EQ(remove.m_enabled, 0) << c.name;
        // The same status arrives again under the lock, as a poll would bring it; the edited flag
        // must not switch discard back on.
        page.SetStatusIndicators(0, 0, 0, c.edited);
        EXPECT_EQ(discard.m_enabled, 0) << c.name << ": edited under the lock";
        page.SetLocked(0);
        // Unlocking works both buttons out afresh from the preset number and the edited flag: 142
        // with the flag set enables both, 50 without it neither.
        EXPECT_EQ(remove.m_enabled != 0, c.deleteEnabled) << c.name;
        EXPECT_EQ(discard.m_enabled != 0, c.discardEnabled) << c.name;
    }
}

TEST_F(BackPageStatusTest, TheEditedLedAndTheFooterFollowThePoll)
{
    CBackPage& page = Page();
    ASSERT_NE(page.m_editedLed, nullptr);
    CControl* editedLed = page.m_editedLed;
    pedal->SetOn(true);
    pedal->SetLeds(false, true);
    // The pedal has no direct call here for the edited state; a knob turn produces it, and the
    // poll carries it to the LED together with the on state and LEDs A and B.
    pedal->TurnKnob(SlotOf(34), 7);
    RunTicks(40);
    EXPECT_EQ(page.m_onOffButton->GetValue(), 1);
    EXPECT_EQ(page.m_ledA->GetValue(), 0);
    EXPECT_EQ(page.m_ledB->GetValue(), 1);
    EXPECT_EQ(editedLed->GetValue(), 1);

    pedal->SetLocked(true);
    RunTicks(40);
    EXPECT_EQ(page.m_lockLed->GetValue(), 1);
    // The overlay must appear with the lock LED and go with it, so both are checked in either
    // state.
    EXPECT_TRUE(page.m_lockOverlay->IsVisibleAndShown());
    pedal->SetLocked(false);
    RunTicks(40);
    EXPECT_EQ(page.m_lockLed->GetValue(), 0);
    EXPECT_FALSE(page.m_lockOverlay->IsVisibleAndShown());
}

}  // namespace
