/*
 * Mirrors the pedal's setlists in m_setlists and links them to the setlist page.
 * ReadSetlistRecords rebuilds the mirror from the pedal, ShowSetlist copies the active record into
 * the page's rows, and SetlistChanged carries an edit on the page into the record and to the
 * pedal. The active setlist number counts from 1 with 0 for none, so setlist 1 is m_setlists[0].
 * While ShowSetlist fills the controls it holds m_echoGuard, which it shares with the parameter
 * code.
 */
#include <algorithm>

#include "pedal/KalmorProcess.h"
#include "pedal/PageTags.h"
#include "pedal/PedalPage.h"
#include "pedal/PresetNumber.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CControl.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"
#include "toolkit/SaturatingCast.h"

namespace {
}

// Drops the result, for callers that go on whether or not the pedal answered in full.
void KalmorProcess::ReadSetlists()
{
    ReadSetlistRecords();
}

// Returns true only if all the queries were answered. A failure does not stop the reading, and the
// fields it concerns keep their initial values.
bool KalmorProcess::ReadSetlistRecords()
{
    // Emptied first, so a pedal that stops answering leaves no setlists rather than outdated ones.
    m_setlists.clear();
    m_setlistCount = 0;
    m_setlistSize = 0;

    bool answered = true;
    HidReport reply{};
    const auto ask = [&](const PedalCommand& command, const HidCommandArgs& args) {
        const bool done = ReadCommand(command, args, reply);
        // The read has already run when the results are combined, so an earlier failure does not
        // keep later queries from being sent.
        answered = answered && done;
        return done;
    };
    if (ask(kSetlistCount, {})) {
        m_setlistCount = reply[0];
        LimitActiveSetlist();
    }
    if (ask(kSetlistSize, {})) {
        m_setlistSize = reply[0];
    }
    // Zero is a valid answer too: a pedal without setlists still returns true. With a count but a
    // size of 0, m_setlists stays empty although m_setlistCount does not.
    if (m_setlistCount == 0 || m_setlistSize == 0) {
        return answered;
    }
    m_setlists.resize(m_setlistCount);
    // The count comes from one reply byte, at most 255, so this 8-bit counter reaches its end
    // before it could wrap.
    for (std::uint8_t s = 0; s < m_setlistCount; ++s) {
        SetlistRecord& record = m_setlists[s];
        record.m_entries.resize(m_setlistSize);
        if (ask(kSetlistEditable, {s, 0, 0, 0})) {
            record.m_editable = reply[0] != 0;
        }
        record.m_name.fill(0);
        for (std::uint8_t part = 0; part < 2; ++part) {
            if (ask(kSetlistName, {s, part, 0, 0})) {
                // Part 0 fills characters 0-15 and part 1 16-31, which leaves the last byte of the
                // 33 as the closing zero.
                std::copy_n(reply.begin(), 16, record.m_name.begin() + 16 * part);
            }
        }
        for (std::uint8_t e = 0; e < m_setlistSize; ++e) {
            if (ask(kSetlistEntryPreset, {s, e, 0, 0})) {
                record.m_entries[e].preset = reply[0];
            }
            if (ask(kSetlistEntryProgram, {s, e, 0, 0})) {
                record.m_entries[e].program = reply[0];
            }
        }
    }
    return answered;
}

void KalmorProcess::LimitActiveSetlist()
{
    if (PARAMETER* active = m_parameters ? m_parameters->GetParameter(kActiveSetlistTag) : nullptr) {
        active->m_min = 0;
        active->m_max = m_setlistCount - 1;
    }
}

void KalmorProcess::ShowSetlist()
{
    if (m_pageManager == nullptr || m_parameters == nullptr) {
        return;
    }
    const std::int32_t active = m_parameters->GetRaw(kActiveSetlistTag);
    // With no setlist active, or a number the records do not cover, the page is left as it stands.
    if (active <= 0 || m_setlists.empty() || active - 1 >= m_setlistCount) {
        return;
    }
    const SetlistRecord& record = m_setlists[static_cast<std::size_t>(active - 1)];
    // The page has 20 rows; the record keeps every entry the pedal has.
    const int shown = std::min<int>(m_setlistSize, kSetlistRows);
    // Saved and put back at the end, so a caller that already holds the guard still holds it
    // afterwards.
    const bool guard = m_echoGuard;
    m_echoGuard = true;
    for (int e = 0; e < shown; ++e) {
        const SetlistRecord::Entry& entry = record.m_entries[static_cast<std::size_t>(e)];
        if (CControl* preset = GetControl(kFirstEntryPresetTag + e)) {
            preset->SetShown(true);
            preset->SetValue(entry.preset, true, true, false);
        }
        if (CControl* program = GetControl(kFirstEntryProgramTag + e)) {
            program->SetShown(true);
            program->SetValue(entry.program, true, true, false);
        }
    }
    // Rows past the setlist's end are hidden: with 8 entries, rows 0-7 are filled and 8-19
    // disappear.
    for (int e = shown; e < kSetlistRows; ++e) {
        for (std::int32_t tag : {kFirstEntryPresetTag + e, kFirstEntryProgramTag + e}) {
            if (CCPageObject* row = m_pageManager->FindById(tag, true)) {
                row->SetShown(false);
            }
        }
    }
    if (auto* name = dynamic_cast<CCTextCtrl*>(m_pageManager->FindById(kSetlistNameTag, true))) {
        name->SetText(record.m_name.data(), true);
    }
    if (m_page != nullptr) {
        if (CCPageObject* panel = m_page->GetSetlistPanel()) {
            panel->SetEnabled(record.m_editable, 0);
        }
    }
    m_echoGuard = guard;
}

// Releases the row buttons along with the pedal's position. Should a release arrive in
// SetlistChanged, its test for a value above 0 stops it there.
void KalmorProcess::ResetSetlistPosition()
{
    WriteCommand(kSetlistResetPosition, {}, {});
    for (int e = 0; e < kSetlistRows; ++e) {
        if (CControl* button = GetControl(kFirstEntryButtonTag + e)) {
            button->SetValue(0, false, true, false);
        }
    }
}

// Sorts a page change by its tag: preset, program, row button or setlist name. Preset and program
// edits go into the record as well as to the pedal, so that ShowSetlist can redraw them without
// another read.
void KalmorProcess::SetlistChanged(std::int32_t tag, float value)
{
    if (m_parameters == nullptr) {
        return;
    }
    const std::int32_t active = m_parameters->GetRaw(kActiveSetlistTag);
    const bool inRange = active > 0 && active - 1 < m_setlistCount;
    // With no setlist active this becomes 255, so the writes below are sent only after inRange has
    // been tested.
    const auto setlist = static_cast<std::uint8_t>(active - 1);
    // May be null although the number is in range, when the pedal gave a count but an entry size
    // of 0. The name can still be sent then.
    SetlistRecord* record = inRange && static_cast<std::size_t>(active - 1) < m_setlists.size()
                                ? &m_setlists[static_cast<std::size_t>(active - 1)]
                                : nullptr;
    // Keeps the low byte after the cast: 300 becomes 44 and -1 becomes 255.
    const auto byte = static_cast<std::uint8_t>(SaturatingCast<std::int32_t>(value) & 0xFF);

    if (tag >= kFirstEntryPresetTag && tag < kFirstEntryPresetTag + kSetlistRows) {
        const int e = tag - kFirstEntryPresetTag;
        if (inRange && e < m_setlistSize) {
            if (record != nullptr) {
                record->m_entries[static_cast<std::size_t>(e)].preset = byte;
            }
            HidReport payload{};
            payload[0] = byte;
            WriteCommand(kSetlistEntryPreset, {setlist, static_cast<std::uint8_t>(e), 0, 0}, payload);
        }
        return;
    }
    if (tag >= kFirstEntryProgramTag && tag < kFirstEntryProgramTag + kSetlistRows) {
        const int e = tag - kFirstEntryProgramTag;
        if (inRange && e < m_setlistSize) {
            if (record != nullptr) {
                record->m_entries[static_cast<std::size_t>(e)].program = byte;
            }
            HidReport payload{};
            payload[0] = byte;
            WriteCommand(kSetlistEntryProgram, {setlist, static_cast<std::uint8_t>(e), 0, 0}, payload);
        }
        return;
    }
    if (tag >= kFirstEntryButtonTag && tag < kFirstEntryButtonTag + kSetlistRows) {
        // Written as a negation so that a NaN is turned away together with a released button's 0.
        if (active == 0 || !(value > 0.0f)) {
            return;
        }
        const int e = tag - kFirstEntryButtonTag;
        const bool usable = record != nullptr && e < m_setlistSize &&
                            record->m_entries[static_cast<std::size_t>(e)].preset <= kLastPreset;
        if (usable) {
            SelectPreset(record->m_entries[static_cast<std::size_t>(e)].preset);
        }
        // If row 3 was pressed and is usable, row 3 alone is skipped and the others are released.
        // If it is not usable, the others are skipped and row 3 alone is released.
        for (int other = 0; other < kSetlistRows; ++other) {
            if (usable == (other == e)) {
                continue;  // the chosen button stays on; an unusable one springs back alone
            }
            if (CControl* button = GetControl(kFirstEntryButtonTag + other)) {
                button->SetValue(0, false, true, false);
            }
        }
        return;
    }
    if (tag == kSetlistNameTag && active != 0 && m_pageManager != nullptr) {
        // The text does not travel in the float value, so it is fetched from the box itself.
        auto* box = dynamic_cast<CCTextCtrl*>(m_pageManager->FindById(kSetlistNameTag, true));
        if (box == nullptr) {
            return;
        }
        std::array<char, 33> name{};
        box->GetText(name.data(), name.size());
        // Nothing but zeros after the text, whatever the box leaves there.
        std::fill(std::find(name.begin(), name.end(), '\0'), name.end(), '\0');
        if (!inRange) {
            return;
        }
        if (record != nullptr) {
            record->m_name = name;
        }
        // Both halves are sent even for a short name, so that the zeros of the second overwrite
        // what a longer old name left there.
        for (std::uint8_t part = 0; part < 2; ++part) {
            HidReport payload{};
            std::copy_n(name.begin() + 16 * part, 16, payload.begin());
            WriteCommand(kSetlistName, {setlist, part, 0, 0}, payload);
        }
    }
}
