/*
 * Maps parameter indexes to the page's controls and puts pedal values into them; the table of raw
 * pointers is filled once and not refreshed here, so the controls must outlive the look-ups.
 */
#include "pedal/KalmorProcess.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CControl.h"
#include "toolkit/ParameterTable.h"

CControl* KalmorProcess::GetControl(std::int32_t index)
{
    if (m_pageManager == nullptr) {
        return nullptr;
    }
    if (!m_controlsCached) {
        for (std::int32_t i = 0; i < kParameterTableSize; ++i) {
            m_controls[static_cast<std::size_t>(i)] = dynamic_cast<CControl*>(m_pageManager->FindById(i, true));
        }
        m_controlsCached = true;
    }
    if (index >= 0 && index < kParameterTableSize) {
        if (CControl* cached = m_controls[static_cast<std::size_t>(index)]) {
            return cached;
        }
    }
    // An empty slot is searched for again, so a control added after the fill is still found.
    return dynamic_cast<CControl*>(m_pageManager->FindById(index, true));
}

void KalmorProcess::PutPedalValue(std::int32_t index, std::int32_t value, bool forced)
{
    CControl* control = GetControl(index);
    if (control == nullptr) {
        // Parameters without a control still hold what the pedal holds, for the files written later.
        if (m_parameters != nullptr) {
            m_parameters->SetValue(index, static_cast<float>(value));
        }
        return;
    }
    m_echoGuard = true;
    if (forced) {
        control->SetValueForced(value, true, true, false);
    } else {
        control->SetValue(value, true, true, false);
    }
    QueueChange(static_cast<std::uint32_t>(index));
    // The guard ends cleared even if it was set on entry, so a caller needing it longer sets it
    // again.
    m_echoGuard = false;
}
