#include "editor/CBackPage.h"

#include "pedal/KalmorProcess.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CControl.h"
#include "toolkit/KnobDrag.h"

namespace {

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

}  // namespace

void CBackPage::SetConnected(std::uint8_t connected)
{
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
    ApplySwitchModeRule();
}

void CBackPage::SetStatusIndicators(std::uint8_t on, std::uint8_t ledA, std::uint8_t ledB, std::uint8_t edited)
{
    SetIfPresent(m_onOffButton, on, true, false);
    SetIfPresent(m_ledA, ledA, true, false);
    SetIfPresent(m_ledB, ledB, true, false);
    SetIfPresent(m_editedLed, edited, true, false);
    if (m_discardButton != nullptr) {
        m_discardButton->SetEnabled(edited != 0, 0);
    }
}

void CBackPage::SetLevelMeters(std::uint8_t pedal, std::uint8_t /*controlPosition*/, std::uint8_t reductionA,
                               std::uint8_t reductionB, std::int16_t level, std::int16_t /*level2*/)
{
    SetIfPresent(m_pedalMeter, pedal, false, true);
    SetIfPresent(m_reductionMeterB, reductionB, false, true);
    SetIfPresent(m_reductionMeterA, reductionA, false, true);
    SetIfPresent(m_levelMeter, level, false, true);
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
    m_tab = static_cast<std::int32_t>(tab);
}

void CBackPage::ApplySwitchModeRule()
{
    ChildIdFlag rule{90, static_cast<std::uint8_t>(ValueOf(89, 0) > 1 ? 1 : 0)};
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
