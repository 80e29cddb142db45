#include "editor/CBackPage.h"

#include <cstdio>

#include "editor/CompressorCurve.h"
#include "pedal/KalmorProcess.h"
#include "pedal/PageTags.h"
#include "pedal/PresetNumber.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CControl.h"
#include "toolkit/KnobDrag.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

namespace {

constexpr std::int32_t kSwitchMode = 89;
constexpr std::int32_t kSwitchModeDependent = 90;
// The editor's own version, shown beside the pedal's.
constexpr unsigned kEditorVersion[3] = {1, 3, 1};

// Controls that a locked pedal disables: the parameters and setlist slots, and the load, store,
// discard, delete and reset buttons.
bool FollowsTheLock(std::int32_t id)
{
    return (id >= 7 && id <= 281) || (id >= 308 && id <= 318);
}

void SetIfPresent(CControl* control, std::int32_t value, bool notify, bool objectOnly)
{
    if (control != nullptr) {
        control->SetValue(value, notify, true, objectOnly);
    }
}

void SetTextIfPresent(CCStaticTextCtrl* text, const char* value)
{
    if (text != nullptr) {
        text->SetText(value);
    }
}

// Room for three bytes at their widest, "255.255.255".
struct VersionText {
    char text[16];
};

VersionText FormatVersion(unsigned major, unsigned minor, unsigned patch)
{
    VersionText v{};
    std::snprintf(v.text, sizeof v.text, "%01u.%01u.%02u", major, minor, patch);
    return v;
}

}  // namespace

void CBackPage::SetConnected(std::uint8_t connected)
{
    if (connected == 0) {
        for (CCStaticTextCtrl* text : {m_firmwareVersionText, m_secondVersionText, m_pedalIdText, m_editorVersionText}) {
            SetTextIfPresent(text, "");
        }
    }
    // A pointer hidden by a knob drag comes back.
    if (GetTimers() != nullptr) {
        ShowCursorIfHidden();
    }
    CCPageManager* manager = GetManager();
    if (manager == nullptr || m_mainPanel == nullptr) {
        return;
    }
    manager->BeginUpdate();
    m_mainPanel->SetEnabled(connected != 0, 0);
    manager->EndUpdate();
}

void CBackPage::ShowDeviceInfo(KalmorProcess* model)
{
    if (model == nullptr || !model->m_connected) {
        return;
    }
    const auto& v = model->m_version;
    SetTextIfPresent(m_firmwareVersionText, FormatVersion(v[0], v[1], v[2]).text);
    SetTextIfPresent(m_secondVersionText, FormatVersion(v[3], v[4], v[5]).text);
    SetTextIfPresent(m_pedalIdText, model->m_deviceId.data());
    SetTextIfPresent(m_editorVersionText, FormatVersion(kEditorVersion[0], kEditorVersion[1], kEditorVersion[2]).text);
    ApplySwitchModeRule();
}

void CBackPage::SetStatusIndicators(std::uint8_t on, std::uint8_t ledA, std::uint8_t ledB, std::uint8_t edited)
{
    SetIfPresent(m_onOffButton, on, true, false);
    SetIfPresent(m_ledA, ledA, true, false);
    SetIfPresent(m_ledB, ledB, true, false);
    SetIfPresent(m_editedLed, edited, true, false);
    m_edited = edited != 0 ? 1 : 0;
    // A locked pedal keeps discard disabled, edited or not; the unlock applies the edited state.
    if (m_discardButton != nullptr) {
        m_discardButton->SetEnabled(m_edited != 0 && m_locked == 0, 0);
    }
}

void CBackPage::SetLevelMeters(std::uint8_t pedal, std::uint8_t controlPosition, std::uint8_t reductionA,
                               std::uint8_t reductionB, std::int16_t level, std::int16_t /*level2*/)
{
    SetIfPresent(m_pedalMeter, pedal, false, true);
    SetIfPresent(m_reductionMeterB, reductionB, false, true);
    SetIfPresent(m_reductionMeterA, reductionA, false, true);
    SetIfPresent(m_levelMeter, level, false, true);
    if (m_compressorCurve == nullptr) {
        return;
    }
    // Levels come in 1/128 dB, reductions in 1/4 dB; the marker takes the unclamped level.
    const float inputDb = static_cast<float>(level) * 0.0078125f;
    const float outputDb = inputDb - static_cast<float>(reductionA + reductionB) * 0.25f;
    m_compressorCurve->SetLevelMarker(inputDb, outputDb);
    const std::uint16_t position =
        controlPosition == 255 ? std::uint16_t{0xFFFF} : static_cast<std::uint16_t>(controlPosition * 256);
    m_compressorCurve->SetControlPosition(position, false);
    m_compressorCurve->Invalidate(true);
}

void CBackPage::SetLocked(std::uint8_t locked)
{
    if (locked == m_locked) {
        return;
    }
    m_locked = locked;
    CCPageManager* manager = GetManager();
    if (m_lockOverlay != nullptr) {
        m_lockOverlay->SetShown(locked != 0);
        if (manager != nullptr) {
            manager->InvalidateObject(m_lockOverlay, false);
        }
    }
    if (manager != nullptr) {
        manager->BeginUpdate();
    }
    SetIfPresent(m_lockLed, locked, true, false);
    ForEachDescendant(&CBackPage::EnableParameterControl, this);
    // The walk enables every control of the two ranges; those with rules of their own follow them
    // again: delete only for a user preset, discard only when edited, p90 by p89.
    if (locked == 0) {
        if (m_deleteButton != nullptr) {
            m_deleteButton->SetEnabled(ValueOf(kCurrentPresetTag, 0) >= static_cast<std::int32_t>(kFirstUserPreset), 0);
        }
        if (m_discardButton != nullptr) {
            m_discardButton->SetEnabled(m_edited != 0, 0);
        }
    }
    ApplySwitchModeRule();
    if (manager != nullptr) {
        manager->EndUpdate();
    }
}

void CBackPage::SetControlValue(std::int32_t tag, std::int32_t value, bool forced)
{
    if (auto* control = dynamic_cast<CControl*>(FindById(tag, true))) {
        if (forced) {
            control->SetValueForced(value, true, true, false);
        } else {
            control->SetValue(value, true, true, false);
        }
    }
}

void CBackPage::SetExportMode(std::uint32_t tab)
{
    if (tab == 0) {
        SetTextIfPresent(m_exportLabel, "Export Preset");
    } else if (tab <= 3) {
        SetTextIfPresent(m_exportLabel, "Save All");
    }
    m_tab = static_cast<std::int32_t>(tab);
}

void CBackPage::ApplySwitchModeRule()
{
    // p89 is the pedal's on/off switch mode; p90 only means something for the two on/off modes.
    const bool enabled = ValueOf(kSwitchMode, 0) > 1 && m_locked == 0;
    // The table's flag rides on every value the model dispatches to the knob.
    if (ParameterTable* table = GetParameterTable()) {
        if (PARAMETER* parameter = table->GetParameter(kSwitchModeDependent)) {
            parameter->SetEnabled(enabled);
        }
    }
    ChildIdFlag rule{kSwitchModeDependent, static_cast<std::uint8_t>(enabled ? 1 : 0)};
    ForEachDescendant(&CBackPage::EnableChildIfId, &rule);
}

bool CBackPage::EnableParameterControl(void* page, CCPageObject* object)
{
    const auto* self = static_cast<const CBackPage*>(page);
    if (dynamic_cast<CControl*>(object) != nullptr && FollowsTheLock(object->GetId())) {
        object->SetEnabled(self->m_locked == 0, 0);
    }
    return false;
}
