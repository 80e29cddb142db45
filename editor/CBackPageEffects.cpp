/*
 * Builds the five effect panels, which occupy one shared rectangle and are told apart by the group
 * bits 1, 2, 4, 8 and 16. Each builder creates its panel with the background first, then adds
 * controls by tag, position inside the panel and group mask. Items meant for one control source
 * carry that source's group, which lets alternatives share a place. Pointers needed after the
 * build go into members, and the LFO builder runs one sub-panel routine twice with shifted tags.
 */
#include "editor/CBackPage.h"

#include <iterator>

#include "editor/CLFOWaveform.h"
#include "editor/PageArtwork.h"
#include "toolkit/CCMenuSelector.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCOnOffButton.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCStaticTextCtrl.h"

using namespace artwork;

namespace {

// The position in this list identifies the curve: "Lo 9" is 0, "Linear" 9, "Hi 1" 10, "Lo-Hi 1" 19
// and "Hi-Lo 9" 36. Surplus strings would not compile, but missing ones would leave null pointers
// at the end, so the count constant and the list must change together.
constexpr const char* kCurveItems[CBackPage::kCurveMenuItemCount] = {
    "Lo 9",    "Lo 8",    "Lo 7",    "Lo 6",    "Lo 5",    "Lo 4",    "Lo 3",    "Lo 2",    "Lo 1",    "Linear",
    "Hi 1",    "Hi 2",    "Hi 3",    "Hi 4",    "Hi 5",    "Hi 6",    "Hi 7",    "Hi 8",    "Hi 9",    "Lo-Hi 1",
    "Lo-Hi 2", "Lo-Hi 3", "Lo-Hi 4", "Lo-Hi 5", "Lo-Hi 6", "Lo-Hi 7", "Lo-Hi 8", "Lo-Hi 9", "Hi-Lo 1", "Hi-Lo 2",
    "Hi-Lo 3", "Hi-Lo 4", "Hi-Lo 5", "Hi-Lo 6", "Hi-Lo 7", "Hi-Lo 8", "Hi-Lo 9"};

constexpr const char* kNormalRates[CBackPage::kRateMultiplierItemCount] = {"x16", "x8",  "x6",  "x4",  "x3",  "x2",
                                                                          "x1",  "1/2", "1/4", "1/8", "1/16"};
// Each entry is 16 times the one at the same position in kNormalRates: "x16" becomes "x256" and
// "1/16" becomes "x1". Keep the two lists aligned, so that a selected position stays meaningful
// when the tables are swapped.
constexpr const char* kFastRates[CBackPage::kRateMultiplierItemCount] = {"x256", "x128", "x96", "x64", "x48", "x32",
                                                                        "x16",  "x8",   "x4",  "x2",  "x1"};

constexpr const char* kWaveItems[] = {"Sine", "Triangle", "Square", "Saw up", "Saw dn", "Trapezoid", "Random", "Classic"};
constexpr const char* kTempoClocks[] = {"Tempo", "Tap tempo", "MIDI sync"};

constexpr CCRect kEffectPanelRect{10, 310, 581, 538};

// An image from the packs at a place, in a group.
struct Decoration {
    std::int32_t image;
    CCPoint origin;
    std::uint16_t groups;
};

// Returns the new panel so that a caller can keep it for later changes; callers with a fixed image
// ignore the result.
CCPanel* AddDecoration(CCPageObject* parent, const Decoration& d)
{
    auto* image = new CCPanel(d.origin, d.image, false, nullptr, d.groups);
    parent->AddChild(image);
    return image;
}

// An effect panel with its background as its first child.
CCPanel* AddEffectPanel(CCPageObject* tabPanel, std::uint16_t groups, std::int32_t background)
{
    // Position and size are the same for every effect, so only the group bit distinguishes one
    // panel from another. Positions of children count from this panel's corner, which is why the
    // background sits at 0, 0.
    auto* panel = new CCPanel(kEffectPanelRect, 0, false, nullptr, groups);
    tabPanel->AddChild(panel);
    AddDecoration(panel, {background, {0, 0}, 0});
    return panel;
}

// What a panel shows with the MIDI source: the controller menu in its frame.
void AddMidiSource(CBackPage& page, CCPageObject* panel, std::int32_t controllerTag)
{
    AddDecoration(panel, {kMidiSourceFrame, {10, 30}, kGroupMidiOnly});
    CCMenuSelectorEx* controller = page.NewMenu(controllerTag, 0, 42, 99, kGroupMidiOnly);
    // Without a first item the entry values equal the controller numbers: controller 7 has value
    // 7. The send menus below differ by one.
    CBackPage::FillControllerMenu(controller, false, false, nullptr);
    panel->AddChild(controller);
}

// The markers of the end-value rows the control sources show: layer 2 at y, layer 1 a row lower.
void AddLayerMarkers(CCPageObject* panel, std::int32_t x, std::int32_t y, std::int32_t rowStep)
{
    // Both markers carry kGroupLayer2, so they appear as a pair. With y 92 and a step of 48 they
    // land at 92 and 140.
    AddDecoration(panel, {kLayer2Marker, {x, y}, kGroupLayer2});
    AddDecoration(panel, {kLayer1Marker, {x, y + rowStep}, kGroupLayer2});
}

// A "midi" label and the menu of the controller the value is sent as, "Off" first.
void AddMidiSendMenu(CBackPage& page, CCPageObject* parent, std::int32_t tag, std::int32_t x, std::int32_t y)
{
    page.AddLabel(parent, x, y, "midi", 1, true, 0);
    CCMenuSelectorEx* menu = page.NewMenu(tag, x, y, 36, 0);
    // "Off" takes value 0 here, which pushes the controllers up by one: controller 7 has value 8.
    // Code reading such a menu must subtract 1 after checking for 0.
    CBackPage::FillControllerMenu(menu, true, true, "Off");
    parent->AddChild(menu);
}

}  // namespace

const char* const* CBackPage::CurveMenuItems()
{
    return kCurveItems;
}

const char* const* CBackPage::RateMultiplierItems(bool fast)
{
    // Both tables hold kRateMultiplierItemCount entries and have static storage, so the caller can
    // keep the pointer and must not free it.
    return fast ? kFastRates : kNormalRates;
}

void CBackPage::BuildGatePanel(CCPageObject* tabPanel)
{
    m_gatePanel = AddEffectPanel(tabPanel, 1, kGatePanel);
    for (std::int32_t k = 0; k < 4; ++k) {
        // Tags 34 to 37, at x 181, 241, 301 and 361.
        AddPot(34 + k, CCPoint{181 + 60 * k, 82}, m_gatePanel, 0, kValueBox);
    }
}

void CBackPage::BuildCompressorPanel(CCPageObject* tabPanel)
{
    m_compressorPanel = AddEffectPanel(tabPanel, 2, kCompressorPanel);
    CCPanel* panel = m_compressorPanel;
    AddMidiSource(*this, panel, 21);
    AddLayerMarkers(panel, 137, 92, 48);
    for (std::int32_t k = 0; k < 5; ++k) {
        // Tags 38 to 42, 60 apart from x 152 to x 392. The markers added above label the rows for
        // all five at once.
        AddEndValueTriple(38 + k, CCPoint{152 + 60 * k, 82}, panel, false, kValueBox);
    }
}

void CBackPage::BuildLfoPanel(CCPageObject* tabPanel)
{
    m_lfoPanel = AddEffectPanel(tabPanel, 4, kLfoPanel);
    CCPanel* panel = m_lfoPanel;
    // BuildLfoSubPanel always fills its rate menus from kNormalRates. The flag has to match that,
    // or a rebuild after fast mode would leave it describing the wrong table.
    m_fastRates = 0;

    AddMidiSource(*this, panel, 25);
    // Uses the same spot as the MIDI frame from AddMidiSource; the different groups keep the two
    // apart.
    AddDecoration(panel, {kEnvelopeKnobFrame, {10, 30}, kGroupEnvelopeOnly});
    AddPotCompact(24, CCPoint{23, 70}, panel, kGroupEnvelopeOnly, kSmallValueBox);

    panel->AddChild(NewListMenu(43, 72, 136, 70, kTempoClocks, static_cast<std::int32_t>(std::size(kTempoClocks)), 0));
    AddText(panel, CCRect{73, 123, 140, 135}, m_labelFont, "tempo clock", kAlignLeft, 0);

    struct Switch {
        std::int32_t tag;
        std::int32_t y;
        const char* name;
    };
    constexpr Switch kSwitches[] = {{47, 25, "fast"}, {46, 49, "duo"}, {48, 73, "retrigger"}, {49, 97, "optical"}};
    for (const Switch& s : kSwitches) {
        CCOnOffButton* button = AddButton(panel, s.tag, CCPoint{128, s.y}, kSwitch, kButtonToggle, 0);
        CCStaticTextCtrl* name = AddSwitchCaptions(panel, 128, s.y, s.name, " ");
        // Retrigger is the one switch whose button and caption are kept for later access. The test
        // is on the tag, so reordering kSwitches does no harm.
        if (s.tag == 48) {
            m_retriggerButton = button;
            m_retriggerCaption = name;
        }
    }

    AddEndValueTriple(45, CCPoint{23, 136}, panel, false, kSmallValueBox);
    m_rateCaption = AddDecoration(panel, {kRateCaption, {27, 124}, 0});
    // These markers are placed one by one rather than through AddLayerMarkers, because their
    // pointers are kept and the lower one belongs to kGroupLayer1. The step is still 48, from 146
    // to 194.
    m_rateLayer2Caption = AddDecoration(panel, {kLayer2Marker, {9, 146}, kGroupLayer2});
    m_rateLayer1Caption = AddDecoration(panel, {kLayer1Marker, {9, 194}, kGroupLayer1});
    AddPot(44, CCPoint{92, 184}, panel, 0, kValueBox);
    AddCaptionPair(panel, 92, 184, " ", "level (dB)", 0);
    AddDecoration(panel, {kLfoDecoration, {149, 7}, 0});

    const CCRect subPanelRects[2] = {{155, 0, 571, 113}, {155, 116, 571, 229}};
    // Each sub-panel is 416 by 113. The first ends at y 113 and the second starts at 116, which
    // leaves a gap of 3 where the divider goes.
    for (int lfo = 0; lfo < 2; ++lfo) {
        auto* sub = new CCPanel(subPanelRects[lfo], 0, false, nullptr, 0);
        BuildLfoSubPanel(sub, lfo);
        panel->AddChild(sub);
        m_lfoSubPanels[static_cast<std::size_t>(lfo)] = sub;
    }
    AddDecoration(panel, {kDivider, {155, 113}, 0});
}

void CBackPage::BuildLfoSubPanel(CCPanel* subPanel, int lfo)
{
    // LFO B's tags lie 11 above those of LFO A, so the wave menu 54 becomes 65 and the MIDI send
    // menu 60 becomes 71. The phase pot breaks this pattern and is chosen explicitly below.
    const std::int32_t d = 11 * lfo;
    const auto n = static_cast<std::size_t>(lfo);

    AddDecoration(subPanel, {kLfoSubPanel, {0, 0}, 0});
    AddDecoration(subPanel, {lfo == 0 ? kLfoACaption : kLfoBCaption, {0, 0}, 0});
    AddLayerMarkers(subPanel, 25, 36, 44);

    struct RateMenu {
        std::int32_t tag;
        std::int32_t y;
        std::uint16_t groups;
    };
    // The order fixed value, layer 1, layer 2 is also the storage order. The fixed and layer 2
    // menus share y 76, as they belong to different groups; layer 1 sits a row lower.
    const RateMenu rateMenus[] = {{53 + d, 76, kGroupFixedValue}, {137 + d, 96, kGroupLayer1}, {188 + d, 76, kGroupLayer2}};
    for (std::size_t k = 0; k < std::size(rateMenus); ++k) {
        CCMenuSelector* menu = NewListMenu(rateMenus[k].tag, 265, rateMenus[k].y, 36, kNormalRates,
                                           kRateMultiplierItemCount, rateMenus[k].groups);
        subPanel->AddChild(menu);
        // Three slots per LFO: the layer 1 menu of LFO B is at 3 * 1 + 1 = 4, so the array needs
        // six entries.
        m_rateMultiplierMenus[3 * n + k] = menu;
    }
    AddDecoration(subPanel, {kLayer2Marker, {305, 80}, kGroupLayer2});
    AddDecoration(subPanel, {kLayer1Marker, {305, 100}, kGroupLayer1});
    subPanel->AddChild(
        NewListMenu(54 + d, 265, 56, 70, kWaveItems, static_cast<std::int32_t>(std::size(kWaveItems)), 0));

    AddEndValueTriple(59 + d, CCPoint{40, 26}, subPanel, true, kValueBox);
    AddEndValueTriple(58 + d, CCPoint{88, 26}, subPanel, true, kValueBox);
    AddPotCompact(50 + d, CCPoint{136, 26}, subPanel, 0, kValueBox);
    m_startCaptions[n] = AddDecoration(subPanel, {kStartCaption, {134, 14}, 0});
    // LFO B's phase is p63; p52 and p62 have no control.
    AddPotCompact(lfo == 0 ? 51 : 63, CCPoint{184, 26}, subPanel, 0, kValueBox);
    CCPanel* phaseCaption = AddDecoration(subPanel, {kPhaseCaption, {182, 14}, 0});
    // m_phaseCaption is a single pointer, not a pair; without this test the second call would
    // replace LFO A's caption with LFO B's.
    if (lfo == 0) {
        m_phaseCaption = phaseCaption;
    }
    m_dutyLayer2Captions[n] = AddDecoration(subPanel, {kLayer2Marker, {385, 36}, kGroupLayer2});
    m_dutyLayer1Captions[n] = AddDecoration(subPanel, {kLayer1Marker, {385, 80}, kGroupLayer1});
    // The duty controls and the first rise/fall pot start at the same point, 350, 26, so the two
    // sets are alternatives. Their captions are stored separately to let each set be switched with
    // its own caption.
    AddEndValueTriple(57 + d, CCPoint{350, 26}, subPanel, true, kValueBox);
    m_dutyCaptions[n] = AddDecoration(subPanel, {kDutyCaption, {337, 1}, 0});
    AddPotCompact(55 + d, CCPoint{350, 26}, subPanel, 0, kValueBox);
    AddPotCompact(56 + d, CCPoint{350, 70}, subPanel, 0, kValueBox);
    m_shapeCaptions[n] = AddDecoration(subPanel, {kRiseFallCaption, {351, 16}, 0});

    // The display is no parameter control, so it takes kTagDisplay instead of a numbered tag.
    // CLFOWaveform serves several kinds of drawing, and m_mode selects the LFO one.
    auto* waveform = new CLFOWaveform(kTagDisplay, CCRect{221, 1, 335, 52}, nullptr, 0);
    waveform->m_mode = CLFOWaveform::kModeLfo;
    subPanel->AddChild(waveform);
    m_lfoWaveforms[n] = waveform;

    AddMidiSendMenu(*this, subPanel, 60 + d, 177, 96);
}

void CBackPage::BuildVolumePanel(CCPageObject* tabPanel)
{
    m_volumePanel = AddEffectPanel(tabPanel, 8, kVolumePanel);
    CCPanel* panel = m_volumePanel;

    AddMidiSource(*this, panel, 29);
    // The same list that CurveMenuItems() returns, so positions mean the same curve in both.
    panel->AddChild(NewListMenu(73, 25, 199, 50, kCurveItems, kCurveMenuItemCount, 0));
    m_volumeCurveDisplay = new CLFOWaveform(kTagDisplay, CCRect{0, 71, 120, 175}, nullptr, 0);
    m_volumeCurveDisplay->m_mode = CLFOWaveform::kModeCurve;
    panel->AddChild(m_volumeCurveDisplay);

    AddLayerMarkers(panel, 180, 91, 48);
    AddEndValueTriple(72, CCPoint{192, 82}, panel, false, kValueBox);

    AddDecoration(panel, {kEnvelopeFrame, {247, 38}, kGroupEnvelopeOnly});
    for (std::int32_t k = 0; k < 5; ++k) {
        // Tags 76 to 80, at x 252 to 492. Tag 81 is the MIDI send menu at the end of this
        // function, so the sustain pot, 82, is added separately below the last of the five.
        AddPot(76 + k, CCPoint{252 + 60 * k, 82}, panel, kGroupEnvelopeOnly, kValueBox);
    }
    AddPot(82, CCPoint{492, 162}, panel, kGroupEnvelopeOnly, kValueBox);
    AddCaptionPair(panel, 492, 162, "midi", "sustain", kGroupEnvelopeOnly);
    m_envelopeDisplay = new CLFOWaveform(kTagDisplay, CCRect{246, 139, 465, 216}, nullptr, kGroupEnvelopeOnly);
    m_envelopeDisplay->m_mode = CLFOWaveform::kModeEnvelope;
    panel->AddChild(m_envelopeDisplay);

    // The toggle level and its two end values stay with the pedal and MIDI sources.
    constexpr std::uint16_t kToggleGroups = kGroupMidiOnly | kGroupPedalOnly;
    // The layer 2 pot shares its place with the fixed-value pot, 75, while the layer 1 pot sits 48
    // lower. Each mask joins a value group with the source groups, so both kinds of condition are
    // recorded on one control.
    AddPot(210, CCPoint{132, 130}, panel, kGroupLayer2 | kToggleGroups, kValueBox);
    AddPot(159, CCPoint{132, 178}, panel, kGroupLayer1 | kToggleGroups, kValueBox);
    AddPot(75, CCPoint{132, 130}, panel, kGroupFixedValue | kToggleGroups, kValueBox);
    m_volumeTogglePanel = AddDecoration(panel, {kTogglePanel, {121, 103}, kToggleGroups});
    AddButton(panel, 74, CCPoint{140, 70}, kSwitch, kButtonToggle, kToggleGroups);
    AddDecoration(panel, {kToggleCaption, {136, 57}, kToggleGroups});

    AddMidiSendMenu(*this, panel, 81, 125, 199);
}

void CBackPage::BuildLimiterPanel(CCPageObject* tabPanel)
{
    m_limiterPanel = AddEffectPanel(tabPanel, 16, kLimiterPanel);
    CCPanel* panel = m_limiterPanel;

    AddMidiSource(*this, panel, 33);
    AddDecoration(panel, {kEnvelopeKnobFrame, {10, 30}, kGroupEnvelopeOnly});
    // Lies inside the envelope frame and carries the same group, so frame and pot appear together.
    // The MIDI frame uses the same place under its own group.
    AddPot(32, CCPoint{23, 70}, panel, kGroupEnvelopeOnly, kSmallValueBox);
    AddLayerMarkers(panel, 227, 92, 48);
    // Both triples start at y 82, so the single pair of markers at y 92 and 140 serves them both.
    AddEndValueTriple(83, CCPoint{241, 82}, panel, false, kValueBox);
    AddEndValueTriple(84, CCPoint{301, 82}, panel, false, kValueBox);
}
