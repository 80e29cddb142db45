/*
 * Builds the preset tab from top to bottom: the preset controls, the MIDI and expression settings,
 * the compressor curve with its meters, the effect strip and the five effect panels. Pointers to
 * objects that change later, such as the curve, the meters and the delete button, are kept in
 * members. The panels must exist before the last steps, because those find the knobs by tag and
 * show or hide them. From then on OnMessage does the same work whenever a control changes.
 */
#include "editor/CBackPage.h"

#include <iterator>
#include <span>

#include "editor/CCEditor.h"
#include "editor/CompressorCurve.h"
#include "editor/PageArtwork.h"
#include "pedal/PageTags.h"
#include "toolkit/CCIndicator.h"
#include "toolkit/CCMenuSelector.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCMeter.h"
#include "toolkit/CCOnOffButton.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCSimpleRadioButton.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CSimpleButton.h"
#include "toolkit/EmbeddedFonts.h"
#include "toolkit/Toolkit.h"

using namespace artwork;

namespace {

// "Global" takes position 0, so channel n stands at position n.
constexpr const char* kMidiOutChannels[] = {"Global", "1", "2",  "3",  "4",  "5",  "6",  "7", "8",
                                            "9",      "10", "11", "12", "13", "14", "15", "16"};

// The id is given with the text because position cannot stand for it: "MIDI" is third in the
// compressor's list and fourth in the other, yet must give kSourceMidi in both.
struct SourceItem {
    const char* text;
    std::int32_t id;
};

// The compressor's source menu has no envelope: the pedal has no envelope for it.
constexpr SourceItem kCompressorSources[] = {{"No control", kSourceNone}, {"Pedal", kSourcePedal}, {"MIDI", kSourceMidi}};
constexpr SourceItem kEffectSources[] = {
    {"No control", kSourceNone}, {"Pedal", kSourcePedal}, {"Envelope", kSourceEnvelope}, {"MIDI", kSourceMidi}};

// Sizes the strip and drives its loop. Images and tags are computed from the index, so the order
// gate, compressor, LFO, volume, limiter must match both.
constexpr std::int32_t kEffectCount = 5;

}  // namespace

void CBackPage::BuildPresetTab(CCPageObject* mainPanel)
{
    CCPageObject* managerListener = m_editor != nullptr ? static_cast<CCPageManager*>(m_editor) : nullptr;

    auto* tab = new CCPanel(CCRect{18, 45, 611, 585}, 0, false, nullptr, 1);
    mainPanel->AddChild(tab);
    m_tabPanel = tab;

    AddHeading(tab, 10, 1, "preset", m_headingFont);
    CCOnOffButton* next = AddButton(tab, kCmdNextPreset, CCPoint{12, 20}, kNextPresetButton, kButtonPulse, 0);
    // Sits 6 pixels below the next button, whose top is at 20: with a height of 16 that button
    // ends at 36 and this one starts at 42.
    AddButton(tab, kCmdPreviousPreset, CCPoint{12, 26 + next->GetRect().Height()}, kPreviousPresetButton,
              kButtonPulse, 0);

    // A placeholder in the form ShowPreset writes, one letter and two digits, until the first
    // preset number arrives.
    m_presetNumberText = AddText(tab, CCRect{33, 15, 148, 80}, m_presetNumberFont, "F00", kAlignLeft, 0);

    m_presetMenu = NewMenu(kCurrentPresetTag, 154, 30, 180, 0);
    // A preset change from the model arrives as a set-value; notified, it reaches the reactions.
    m_presetMenu->SetDefaultNotify(true);
    tab->AddChild(m_presetMenu);

    auto* editedLed = new CCIndicator(kTagDisplay, CCPoint{344, 30}, kEditedLed, 2, 0, true, nullptr, 0);
    tab->AddChild(editedLed);
    m_editedLed = editedLed;
    const std::int32_t ledWidth = editedLed->GetRect().Width();
    // The caption starts half an LED width left of the LED: a 12 pixel LED at 344 puts it at 338.
    AddText(tab, CCRect{344 - ledWidth / 2, 14, 444 - ledWidth / 2, 30}, m_labelFont, "edited", kAlignLeft, 0);

    AddButton(tab, kCmdStore, CCPoint{154, 49}, kStoreButton, kButtonPulse, 0);
    // Kept because ShowPreset enables it only for user presets, and only while m_locked is 0.
    m_deleteButton = AddButton(tab, kCmdDeletePreset, CCPoint{204, 49}, kDeleteButton, kButtonPulse, 0);
    CCOnOffButton* discard = AddButton(tab, kCmdDiscardChanges, CCPoint{343, 49}, kDiscardButton, kButtonPulse, 0);
    // A click on its label counts.
    discard->SetHitRectInsets(-100, 0, 0, 0);
    m_discardButton = discard;
    AddText(tab, CCRect{237, 51, 337, 67}, m_labelFont, "discard changes", kAlignRight, 0);

    AddLabel(tab, 515, 15, "MIDI out ch", 1, false, 0);
    tab->AddChild(NewListMenu(10, 515, 15, 66, kMidiOutChannels, static_cast<std::int32_t>(std::size(kMidiOutChannels)), 0));
    AddLabel(tab, 515, 35, "expression ctrl", 1, false, 0);
    CCMenuSelectorEx* controller = NewMenu(11, 515, 35, 66, 0);
    FillControllerMenu(controller, true, false, "Global");
    tab->AddChild(controller);
    AddLabel(tab, 515, 55, "range", 1, false, 0);
    // The two ends of the range share one row: tag 12 at x 515 and tag 13 at 553.
    for (const std::int32_t tag : {12, 13}) {
        tab->AddChild(NewValueBox(tag, CCPoint{tag == 12 ? 515 : 553, 55}, kValueBox, 0));
    }

    tab->AddChild(new CCPanel(CCPoint{5, 86}, kCurveFrame, false, nullptr, 0));
    m_compressorCurve = new CompressorCurve(kTagDisplay, CCPoint{155, 88}, kCurveBackground, kCurveMarker, nullptr, 0);
    tab->AddChild(m_compressorCurve);

    auto* level = new CCMeter(kTagDisplay, CCPoint{32, 114}, kMeterBackground, kLevelMeterFill, -8960, 2560, 0, false,
                              nullptr, 0);
    tab->AddChild(level);
    // The start value lies below the meter's lower end of -8960. A start at 0 would lie inside the
    // range, 8960 of its 11520 steps up, and look like a real level.
    level->SetValue(-12800, true, true, false);
    m_levelMeter = level;
    auto* reductionA =
        new CCMeter(kTagDisplay, CCPoint{77, 114}, kMeterBackground, kReductionMeterAFill, 0, 192, 0, false, nullptr, 0);
    reductionA->SetFillDirection(1);
    tab->AddChild(reductionA);
    m_reductionMeterA = reductionA;
    // Uses the same range as the first reduction meter, 0 to 192, so equal values fill both to the
    // same share.
    auto* reductionB =
        new CCMeter(kTagDisplay, CCPoint{119, 114}, kMeterBackground, kReductionMeterBFill, 0, 192, 0, false, nullptr, 0);
    reductionB->SetFillDirection(1);
    tab->AddChild(reductionB);
    m_reductionMeterB = reductionB;
    auto* pedal = new CCMeter(kTagDisplay, CCPoint{525, 89}, kPedalMeterBackground, kPedalMeterFill, 0, 255, 0, false,
                              nullptr, 0);
    tab->AddChild(pedal);
    m_pedalMeter = pedal;

    // The effect selector: one strip member per effect, each carrying the effect's on switch and
    // control-source menu; the tab panel's mask follows the selected effect.
    const std::int32_t memberWidth = FrameWidth(kEffectGate, 2);
    const std::int32_t memberHeight = ImageSize(kEffectGate).height;
    // The divider's top is 3 pixels above the strip's lower edge: with a height of 40 the strip
    // ends at 300 and the divider starts at 297.
    tab->AddChild(new CCPanel(CCPoint{0, memberHeight + 257}, kDivider, false, nullptr, 0));
    auto* selector = new CCSimpleRadioButton(
        kCmdSelectEffect, CCRect{12, 260, 12 + kEffectCount * memberWidth, 260 + memberHeight}, kEffectCount, 0, false,
        managerListener, 0);
    tab->AddChild(selector);
    selector->SetCheckAncestorOverlap(true);
    for (std::int32_t i = 0; i < kEffectCount; ++i) {
        CSimpleButton* member =
            selector->AddButton(CCPoint{i * memberWidth, 0}, kEffectGate + i, 2, i == 0 ? 1 : 0, true);
        member->SetCheckAncestorOverlap(true);
        // Tags go up by 4 per effect: the switches are 14, 18, 22, 26 and 30, and the source menus
        // 19, 23, 27 and 31. OnMessage matches these as plain numbers, so a change here must be
        // made there too.
        AddButton(member, 14 + 4 * i, CCPoint{90, 12}, kSwitch, kButtonToggle, 0);
        // The gate has no control source, so tag 15, which the pattern would give it, is left out.
        if (i == 0) {
            continue;
        }
        CCMenuSelectorEx* source = NewMenu(15 + 4 * i, 10, 19, 70, 0);
        const std::span<const SourceItem> items =
            i == 1 ? std::span<const SourceItem>(kCompressorSources) : std::span<const SourceItem>(kEffectSources);
        for (const SourceItem& item : items) {
            source->AddItem(item.text, item.id, kMenuItemKindItem, nullptr);
        }
        member->AddChild(source);
    }
    selector->ResyncValue();
    selector->SetGroupSelector(true, 1);

    // Bit 1 is this tab's own group, so the page opens on it rather than on the setlist or MIDI
    // tab.
    mainPanel->SetGroupMask(1, 0);
    BuildGatePanel(tab);
    BuildCompressorPanel(tab);
    BuildLfoPanel(tab);
    BuildVolumePanel(tab);
    BuildLimiterPanel(tab);
    // Bit 0 belongs to selector value 0, the gate, whose member starts selected. It is set by hand
    // because the selector applies a mask only when its value changes.
    tab->SetGroupMask(1, 0);

    // Coherent before any pedal is read: the LFO sub-panels show their "No control" layers (else
    // every layer knob would sit on its fixed twin), and the dependents follow the controls'
    // initial values (else the duty knobs and the rise knob would share a place).
    for (CCPanel* sub : m_lfoSubPanels) {
        ApplySourceLayers(sub, kSourceNone);
    }
    // Must come after the source layers: it ends by matching each waveform to a duty knob that is
    // visible, and the layers decide which knobs are.
    UpdateLfoDependents();
    UpdateVolumeDependents();
}
