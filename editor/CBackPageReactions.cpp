#include <algorithm>
#include <cstdio>
#include <iterator>

#include "editor/CBackPage.h"
#include "editor/CLFOWaveform.h"
#include "editor/CompressorCurve.h"
#include "pedal/ParameterAddress.h"
#include "pedal/PresetNumber.h"
#include "toolkit/CCMenuSelector.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CControl.h"

namespace {

struct SourceLayers {
    std::uint16_t mask;
    std::uint16_t hidden;
};

// What each control source shows: "No control" the fixed values, every other source both layer
// rows and the objects of that source only.
SourceLayers LayersOf(std::int32_t source)
{
    switch (source) {
    case kSourceNone:
        return {kGroupFixedValue, kGroupLayer1 | kGroupLayer2 | kGroupMidiOnly | kGroupEnvelopeOnly | kGroupPedalOnly};
    case kSourcePedal:
        return {kGroupLayer1 | kGroupLayer2 | kGroupPedalOnly, kGroupFixedValue | kGroupMidiOnly | kGroupEnvelopeOnly};
    case kSourceEnvelope:
        return {kGroupLayer1 | kGroupLayer2 | kGroupEnvelopeOnly, kGroupFixedValue | kGroupMidiOnly | kGroupPedalOnly};
    case kSourceMidi:
        return {kGroupLayer1 | kGroupLayer2 | kGroupMidiOnly, kGroupFixedValue | kGroupEnvelopeOnly | kGroupPedalOnly};
    default:
        return {kGroupLayer1 | kGroupLayer2,
                kGroupFixedValue | kGroupMidiOnly | kGroupEnvelopeOnly | kGroupPedalOnly};
    }
}

// Menu values of the waveform menus to the display's wave types; a value the menu does not
// list draws no line.
constexpr std::int32_t kWaveTypes[] = {kWaveSine,     kWaveTriangle, kWaveSquare, kWaveSawUp,
                                       kWaveSawDown,  kWaveTrapezoid, kWaveRandom, kWaveClassic};
constexpr std::int32_t kNoWave = -1;

std::int32_t WaveTypeOf(std::int32_t menuValue)
{
    if (menuValue < 0 || menuValue >= static_cast<std::int32_t>(std::size(kWaveTypes))) {
        return kNoWave;
    }
    return kWaveTypes[menuValue];
}

std::int16_t ToInt16(std::int32_t v)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, INT16_MIN, INT16_MAX));
}

std::uint32_t NotNegative(std::int32_t v)
{
    return static_cast<std::uint32_t>(std::max(v, 0));
}

void Invalidate(CCPageObject* object)
{
    if (object != nullptr) {
        object->Invalidate(true);
    }
}

void Show(CCPageObject* object, bool shown)
{
    if (object != nullptr) {
        object->SetShown(shown);
    }
}

void ShowId(CBackPage* page, std::int32_t id, bool shown)
{
    CBackPage::ChildIdFlag rule{id, static_cast<std::uint8_t>(shown ? 1 : 0)};
    page->ForEachDescendant(&CBackPage::ShowChildIfId, &rule);
}

// The model marks the fixed knob of a parameter the pedal reports as layered with the
// fixed-value group; without it the pedal has no end values for it.
bool IsLayered(CBackPage* page, std::int32_t base)
{
    const CCPageObject* knob = page->FindById(base, true);
    return knob != nullptr && (knob->m_groupBits & kGroupFixedValue) != 0;
}

// A parameter's fixed knob, and its two end-value knobs only while the parameter is layered:
// the model hid those of a parameter that is not.
void ShowWithLayers(CBackPage* page, std::int32_t base, bool shown)
{
    ShowId(page, base, shown);
    const bool copies = shown && IsLayered(page, base);
    ShowId(page, base + kLayer1Offset, copies);
    ShowId(page, base + kLayer2Offset, copies);
}

// The duty is a percentage; a square wave drawn from anything else leaves the frame.
std::uint32_t DutyPercent(std::int32_t v)
{
    return static_cast<std::uint32_t>(std::clamp(v, 0, 100));
}

// Shown as far as the LFO panel decides, whichever effect the selector shows.
bool ShownInLfoPanel(CBackPage* page, const CCPageObject* object)
{
    const CCPageObject* o = object;
    for (; o != nullptr && o != page->m_lfoPanel; o = o->GetParent()) {
        if (!o->IsVisibleAndShown()) {
            return false;
        }
    }
    return o != nullptr;
}

// The waveform keeps showing the duty of a duty knob the panel shows: once what the panel shows
// changed, the first of its duty knobs, unless the waveform already shows one of them.
void FollowShownDuty(CBackPage* page, std::size_t lfo)
{
    CLFOWaveform* waveform = page->m_lfoWaveforms[lfo];
    if (waveform == nullptr) {
        return;
    }
    const std::int32_t d = 11 * static_cast<std::int32_t>(lfo);
    CControl* first = nullptr;
    for (const std::int32_t tag : {57 + d, 57 + d + kLayer2Offset, 57 + d + kLayer1Offset}) {
        auto* knob = dynamic_cast<CControl*>(page->FindById(tag, true));
        if (knob == nullptr || !ShownInLfoPanel(page, knob)) {
            continue;
        }
        if (DutyPercent(knob->GetValue()) == waveform->m_duty) {
            return;
        }
        first = first != nullptr ? first : knob;
    }
    if (first != nullptr) {
        waveform->SetDuty(DutyPercent(first->GetValue()));
        waveform->Invalidate(true);
    }
}

// The partner of a rise (55, 66) is its LFO's fall (56, 67) and the other way round.
bool IsRise(std::int32_t tag)
{
    return tag == 55 || tag == 66;
}

// Rise and fall of an LFO stay within 100 % together; the display gets them as drawable
// percentages whatever the pedal holds.
void ApplyRiseFallRule(CBackPage* page, std::int32_t tag, std::int32_t v)
{
    const bool rise = IsRise(tag);
    const std::int32_t partnerTag = rise ? tag + 1 : tag - 1;
    auto* partner = dynamic_cast<CControl*>(page->FindById(partnerTag, true));
    if (partner == nullptr) {
        return;
    }
    if (v + partner->GetValue() > 100) {
        // Notified, so the corrected value also reaches the pedal.
        partner->SetValue(100 - v, true, true, false);
    }
    // Both as the controls hold them now, after each one's own clamping.
    const std::int32_t own = page->ValueOf(tag, v);
    const std::int32_t other = partner->GetValue();
    const std::int32_t riseValue = std::clamp(rise ? own : other, 0, 100);
    const std::int32_t fallValue = std::clamp(rise ? other : own, 0, 100 - riseValue);
    CLFOWaveform* waveform = page->m_lfoWaveforms[tag < 60 ? 0 : 1];
    if (waveform != nullptr) {
        waveform->SetTrapezoid(static_cast<std::uint32_t>(riseValue), static_cast<std::uint32_t>(fallValue));
    }
    Invalidate(waveform);
}

}  // namespace

bool CBackPage::OnMessage(CCMsg* msg)
{
    if (msg == nullptr) {
        return false;
    }
    if (msg->m_type == kMsgModalClosed) {
        return true;
    }
    if (msg->m_type != kMsgValueChanged) {
        return false;
    }
    const std::int32_t tag = msg->m_id;
    const std::int32_t v = static_cast<std::int32_t>(msg->m_intValue);
    CompressorCurve* curve = m_compressorCurve;
    switch (tag) {
    case 8:
        ShowPreset(v);
        break;
    case 14:
        if (curve != nullptr) {
            curve->SetGateEnabled(v != 0);
        }
        Invalidate(curve);
        break;
    case 18:
        if (curve != nullptr) {
            curve->SetCompressorEnabled(v != 0);
        }
        Invalidate(curve);
        break;
    case 19:
        ApplySourceLayers(m_compressorPanel, v);
        if (curve != nullptr) {
            curve->SetMorphEnabled(v != 0);
        }
        Invalidate(curve);
        break;
    case 23:
        ApplySourceLayers(m_lfoPanel, v);
        ApplySourceLayers(m_lfoSubPanels[0], v);
        ApplySourceLayers(m_lfoSubPanels[1], v);
        UpdateLfoDependents();
        break;
    case 27:
        ApplySourceLayers(m_volumePanel, v);
        UpdateVolumeDependents();
        break;
    case 31:
        ApplySourceLayers(m_limiterPanel, v);
        break;
    case 34:
    case 35:
        if (curve != nullptr) {
            tag == 34 ? curve->SetGateStrength(ToInt16(v)) : curve->SetGateThreshold(ToInt16(v));
        }
        Invalidate(curve);
        break;
    case 38:
    case 39:
    case 122:
    case 123:
    case 173:
    case 174: {
        const std::int32_t layer = tag < 100 ? 0 : tag < 150 ? 1 : 2;
        const bool strength = tag == 38 || tag == 122 || tag == 173;
        if (curve != nullptr) {
            strength ? curve->SetCompressorStrength(ToInt16(v), layer)
                     : curve->SetCompressorThreshold(ToInt16(v), layer);
        }
        Invalidate(curve);
        break;
    }
    case 43:
    case 46:
    case 47:
    case 48:
        UpdateLfoDependents();
        break;
    case 54:
    case 65: {
        CLFOWaveform* waveform = m_lfoWaveforms[tag == 54 ? 0 : 1];
        if (waveform != nullptr) {
            waveform->SetWaveType(WaveTypeOf(v));
        }
        UpdateLfoDependents();
        Invalidate(waveform);
        break;
    }
    case 55:
    case 56:
    case 66:
    case 67:
        ApplyRiseFallRule(this, tag, v);
        break;
    case 57:
    case 141:
    case 192:
    case 68:
    case 152:
    case 203: {
        // Only a duty knob the panel shows: a read brings the fixed value and both end values,
        // and the last of them must not replace the one the user sees.
        CLFOWaveform* waveform = m_lfoWaveforms[tag == 57 || tag == 141 || tag == 192 ? 0 : 1];
        if (waveform != nullptr && ShownInLfoPanel(this, FindById(tag, true))) {
            waveform->SetDuty(DutyPercent(v));
            Invalidate(waveform);
        }
        break;
    }
    case 73:
    case 113: {
        CLFOWaveform* display = tag == 73 ? m_volumeCurveDisplay : m_expressionCurveDisplay;
        if (display != nullptr) {
            display->SetCurveShape(ToInt16(v - 9));
        }
        Invalidate(display);
        break;
    }
    case 74:
        UpdateVolumeDependents();
        break;
    case 76:
    case 77:
    case 78:
    case 79:
        if (m_envelopeDisplay != nullptr) {
            // Times below zero mean nothing; as unsigned milliseconds they would run off the display.
            switch (tag) {
            case 76:
                m_envelopeDisplay->m_attackMs = NotNegative(v);
                break;
            case 77:
                m_envelopeDisplay->m_decayMs = NotNegative(v);
                break;
            case 78:
                m_envelopeDisplay->m_sustainDb = v;
                break;
            default:
                m_envelopeDisplay->m_releaseMs = NotNegative(v);
                break;
            }
        }
        Invalidate(m_envelopeDisplay);
        break;
    case 88: {
        ShowId(this, 110, ValueOf(88, -1) == 2);
        if (m_tabPanel != nullptr) {
            m_tabPanel->Invalidate(false);
        }
        break;
    }
    case 89:
        ApplySwitchModeRule();
        break;
    default:
        break;
    }
    return false;
}

void CBackPage::ShowPreset(std::int32_t preset)
{
    const auto n = static_cast<std::uint32_t>(std::max(preset, 0));
    char text[16];
    const bool user = n >= kFirstUserPreset;
    std::snprintf(text, sizeof text, "%c%02u", user ? 'P' : 'F', (user ? n - kFirstUserPreset : n) % 100);
    if (m_presetNumberText != nullptr) {
        m_presetNumberText->SetText(text);
        m_presetNumberText->Invalidate(true);
    }
    if (m_deleteButton != nullptr) {
        m_deleteButton->SetEnabled(user && m_locked == 0, 0);
    }
}

void CBackPage::ApplySourceLayers(CCPageObject* panel, std::int32_t source)
{
    if (panel == nullptr) {
        return;
    }
    const SourceLayers layers = LayersOf(source);
    panel->SetGroupMask(layers.mask, layers.hidden);
    panel->Invalidate(true);
}

void CBackPage::UpdateVolumeDependents()
{
    const bool on = ValueOf(74, 0) > 0;
    Show(m_volumeTogglePanel, on);
    ShowId(this, 75, on);
    // The toggle level and its layer-2 copy share a place, and the pedal and MIDI sources show
    // both: while the toggle level shows, its copies give way.
    const std::int32_t source = ValueOf(27, kSourceNone);
    const bool toggleShown = on && (source == kSourcePedal || source == kSourceMidi);
    const bool copies = !toggleShown && IsLayered(this, 75);
    ShowId(this, 75 + kLayer1Offset, copies);
    ShowId(this, 75 + kLayer2Offset, copies);
    if (m_volumePanel != nullptr) {
        m_volumePanel->Invalidate(false);
    }
}

void CBackPage::UpdateLfoDependents()
{
    const std::int32_t clock = ValueOf(43, 0);
    const bool tempo = clock == 0;
    const bool sync = clock == 2;

    ShowWithLayers(this, 45, tempo);
    Show(m_rateLayer2Caption, tempo);
    Show(m_rateLayer1Caption, tempo);
    Show(m_rateCaption, tempo);

    const bool duo = ValueOf(46, 0) > 0;
    Show(m_lfoSubPanels[1], duo);
    if (duo) {
        // Showing the sub-panel showed everything in it, also the end values the pedal has not.
        for (const std::int32_t base : {64, 69, 70}) {
            ShowWithLayers(this, base, true);
        }
    }

    Show(m_retriggerButton, !sync);
    const bool retrigger = !sync && ValueOf(48, 0) > 0;
    ShowId(this, 50, retrigger);
    ShowId(this, 51, sync || retrigger);
    ShowId(this, 61, retrigger);
    Show(m_retriggerCaption, !sync);
    Show(m_phaseCaption, sync || retrigger);
    Show(m_startCaptions[0], retrigger);
    Show(m_startCaptions[1], retrigger);

    for (std::size_t n = 0; n < 2; ++n) {
        const std::int32_t d = 11 * static_cast<std::int32_t>(n);
        const std::int32_t wave = ValueOf(54 + d, 0);
        const bool duty = wave == 2 || wave == 7;
        ShowWithLayers(this, 57 + d, duty);
        Show(m_dutyCaptions[n], duty);
        Show(m_dutyLayer2Captions[n], duty);
        Show(m_dutyLayer1Captions[n], duty);
        const bool shape = wave == 5;
        ShowId(this, 55 + d, shape);
        ShowId(this, 56 + d, shape);
        Show(m_shapeCaptions[n], shape);
        FollowShownDuty(this, n);
    }

    const bool fast = ValueOf(47, 0) > 0;
    if (fast != (m_fastRates != 0)) {
        m_fastRates = fast ? 1 : 0;
        for (CCMenuSelector* menu : m_rateMultiplierMenus) {
            if (menu != nullptr) {
                menu->SetItems(RateMultiplierItems(fast), kRateMultiplierItemCount);
            }
        }
    }
    if (m_lfoPanel != nullptr) {
        m_lfoPanel->Invalidate(false);
    }
}
