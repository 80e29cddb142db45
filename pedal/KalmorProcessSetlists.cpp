#include <algorithm>

#include "pedal/KalmorProcess.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

namespace {
constexpr std::int32_t kActiveSetlist = 111;
}

void KalmorProcess::ReadSetlists()
{
    m_setlists.clear();
    m_setlistCount = 0;
    m_setlistSize = 0;

    HidReport reply{};
    if (ReadCommand(kSetlistCount, {}, reply)) {
        m_setlistCount = reply[0];
        if (PARAMETER* active = m_parameters ? m_parameters->GetParameter(kActiveSetlist) : nullptr) {
            active->m_min = 0;
            active->m_max = m_setlistCount - 1;
        }
    }
    if (ReadCommand(kSetlistSize, {}, reply)) {
        m_setlistSize = reply[0];
    }
    if (m_setlistCount == 0 || m_setlistSize == 0) {
        return;
    }
    m_setlists.resize(m_setlistCount);
    for (std::uint8_t s = 0; s < m_setlistCount; ++s) {
        SetlistRecord& record = m_setlists[s];
        record.m_entries.resize(m_setlistSize);
        if (ReadCommand(kSetlistEditable, {s, 0, 0, 0}, reply)) {
            record.m_editable = reply[0] != 0;
        }
        record.m_name.fill(0);
        for (std::uint8_t part = 0; part < 2; ++part) {
            if (ReadCommand(kSetlistName, {s, part, 0, 0}, reply)) {
                std::copy_n(reply.begin(), 16, record.m_name.begin() + 16 * part);
            }
        }
        for (std::uint8_t e = 0; e < m_setlistSize; ++e) {
            if (ReadCommand(kSetlistEntryPreset, {s, e, 0, 0}, reply)) {
                record.m_entries[e].preset = reply[0];
            }
            if (ReadCommand(kSetlistEntryProgram, {s, e, 0, 0}, reply)) {
                record.m_entries[e].program = reply[0];
            }
        }
    }
}
