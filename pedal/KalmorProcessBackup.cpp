#include <cstdio>
#include <string>

#include "pedal/KalmorProcess.h"
#include "pedal/PageTags.h"
#include "pedal/PedalPage.h"
#include "pedal/PedalStatus.h"
#include "pedal/PresetNumber.h"
#include "platform/BlockingOperation.h"
#include "platform/Clock.h"
#include "platform/FileReplacer.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CControl.h"
#include "toolkit/ParameterTable.h"
#include "toolkit/PlatformUtilities.h"
#include "toolkit/SaturatingCast.h"

namespace {

constexpr std::uint32_t kPollStepMs = 5;
constexpr std::uint32_t kSlotLimitMs = 1000;
constexpr std::uint32_t kRestorePauseMs = 20;
// A pedal that fails this many transactions one after another has gone; the restore stops.
constexpr int kRestoreFailureLimit = 3;
constexpr std::int16_t kLastEntryProgram = 128;

constexpr const char* kDefaultBackupName = "Kalmor Backup";
constexpr const char* kEditedBackupQuestion =
    "The current preset has been edited.\n\nDo you want to discard the changes and make the backup?";
constexpr const char* kBackupNotice =
    "During backup, do not touch the controls on the Kalmor, and wait until the operation is complete.";
constexpr const char* kTooManySetlists =
    "This Kalmor has more setlists or setlist entries than a backup file can hold (64 setlists of 50 entries). "
    "No backup was made.";

// The modal progress panel of a backup or restore, drawn at once after every step, since the
// event loop does not run meanwhile.
class ProgressPanel {
public:
    ProgressPanel(CCPageManager* manager, PedalPage* page) : m_manager(manager)
    {
        if (m_manager == nullptr || page == nullptr) {
            return;
        }
        m_panel = page->CreateProgressDialog();
        m_manager->ShowModal(m_panel);
        if (m_panel != nullptr && m_manager->m_modalPanel != m_panel) {
            delete m_panel;  // not taken
            m_panel = nullptr;
        }
    }
    ~ProgressPanel() { Close(); }
    ProgressPanel(const ProgressPanel&) = delete;
    ProgressPanel& operator=(const ProgressPanel&) = delete;

    void Show(int done)
    {
        if (m_panel != nullptr) {
            if (auto* bar = dynamic_cast<CControl*>(m_panel->FindById(kProgressBarTag, true))) {
                bar->SetValue(done, true, true, false);
            }
        }
        if (m_manager != nullptr) {
            m_manager->FlushPending();
        }
    }

    void Close()
    {
        if (m_panel != nullptr && m_manager->m_modalPanel == m_panel) {
            m_manager->ShowModal(nullptr);
        }
        m_panel = nullptr;
    }

private:
    CCPageManager* m_manager;
    CCModalPanel* m_panel = nullptr;
};

std::string IncompleteBackupMessage(int saved)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "The backup is not complete: only %d of the 100 user presets could be saved, so the file was "
                  "not written.",
                  saved);
    return text;
}

}  // namespace

void KalmorProcess::SaveFullBackup()
{
    if (!m_connected || m_parameters == nullptr) {
        ShowErrorAlert(nullptr, kNoPedalConnected);
        return;
    }
    RecordChunk setlists;
    if (!EncodeSetlistChunk(setlists)) {
        ShowErrorAlert(nullptr, kTooManySetlists);
        return;
    }
    std::string path = kDefaultBackupName;
    const char* const types[] = {kBackupFileType};
    if (!SaveFileDialog(nullptr, "Save All (backup)", types, types, 1, path)) {
        return;
    }
    // The loop would have to throw the edits away to step the pedal on. Edits the model has not
    // seen yet count too: the save dialog held the status poll.
    if (!m_edited) {
        PollStatus();
    }
    if (m_edited && !AskQuestionAlert(nullptr, kEditedBackupQuestion)) {
        return;
    }
    ShowInfoAlert(nullptr, kBackupNotice);

    const platform::ScopedBlockingOperation blocking;
    ProgressPanel progress(m_pageManager, m_page);
    progress.Show(0);

    // The file is made in memory and written only when it holds every slot.
    std::vector<std::uint8_t> file;
    const auto header = FileHeader::Make(kBackupFileKind).Encode();
    file.insert(file.end(), header.begin(), header.end());
    RecordChunk chunk;
    const RecordChunkKind& midi = MidiRecordChunk();
    EncodeRecordChunk(chunk, midi.first, midi.last, midi.toId, midi.tag, kChunkVersion);
    chunk.AppendTo(file);
    const RecordChunkKind& globals = GlobalRecordChunk();
    EncodeRecordChunk(chunk, globals.first, globals.last, globals.toId, globals.tag, kChunkVersion);
    chunk.AppendTo(file);
    setlists.AppendTo(file);

    const auto preset =
        static_cast<std::uint32_t>(SaturatingCast<std::int32_t>(m_parameters->GetValue(kCurrentPresetTag)));
    const bool on = m_parameters->GetRaw(kPedalOnTag) != 0;
    WriteOnOff(false);
    m_busy = true;
    int saved = 0;
    for (std::uint32_t slot = 0; slot < kBackupPresetCount; ++slot) {
        if (!SelectSlotForBackup(slot)) {
            break;
        }
        const int failedReads = ReadFromPedal(false);
        if (!AppendBackupContainer(file, slot, failedReads)) {
            break;
        }
        saved = static_cast<int>(slot) + 1;
        progress.Show(saved);
    }
    ReturnToPreset(preset, on);
    m_busy = false;
    progress.Close();

    if (saved < kBackupPresetCount) {
        ShowErrorAlert(nullptr, IncompleteBackupMessage(saved).c_str());
    } else if (!platform::GetFileReplacer().Replace(path, file)) {
        ShowErrorAlert(nullptr, "The file could not be saved.");
    }
}

bool KalmorProcess::SelectSlotForBackup(std::uint32_t slot)
{
    const auto wireByte = static_cast<std::uint8_t>(kPresetUserFlag | slot);
    WritePresetSelection(wireByte);
    platform::Clock& clock = platform::GetClock();
    const std::uint32_t start = clock.NowMs();
    for (;;) {
        clock.SleepFor(kPollStepMs);
        HidReport reply{};
        if (!m_connected || !ReadCommand(kSysStatus, {}, reply)) {
            return false;
        }
        const PedalStatus status = PedalStatus::Decode(reply);
        if (status.Has(PedalStatus::kPresetReload)) {
            // The pedal refused the selection over its edits, which the user agreed to give up.
            if (WriteCommand(kPresetDiscard, {}, {})) {
                m_edited = false;
            }
            clock.SleepFor(kPollStepMs);
            WritePresetSelection(wireByte);
        }
        const bool late = platform::ElapsedMs(clock.NowMs(), start) > kSlotLimitMs;
        if (status.Has(PedalStatus::kPresetLoaded) || late) {
            return !late;
        }
    }
}

bool KalmorProcess::AppendBackupContainer(std::vector<std::uint8_t>& file, std::uint32_t slot, int failedReads)
{
    // Values, tag and name of another preset or of a failed read would be saved as this slot's.
    if (failedReads != 0 || m_currentPreset != kFirstUserPreset + slot) {
        return false;
    }
    // A failed in-use read saved as "empty" would make a restore delete the preset.
    HidReport inUse{};
    if (!ReadCommand(kPresetInUse, {static_cast<std::uint8_t>(slot), 0, 0, 0}, inUse)) {
        return false;
    }
    NameRecord record;
    std::copy_n(m_presetTag.begin(), record.tag.size(), record.tag.begin());
    std::copy_n(m_presetName.begin(), record.name.size(), record.name.begin());
    record.storeFlag = inUse[0] != 0;
    AppendPresetContainer(file, record, [this](std::int32_t index) { return FileValue(index); });
    return true;
}

bool KalmorProcess::EncodeSetlistChunk(RecordChunk& chunk)
{
    return EncodeSetlistRecords(chunk, m_setlists, m_setlistCount, m_setlistSize);
}

bool KalmorProcess::RestoreBackup(const BackupContents& backup, bool& newer, bool& pedalError)
{
    if (!backup.valid || m_parameters == nullptr) {
        return false;
    }
    newer = newer || backup.newer;
    const platform::ScopedBlockingOperation blocking;
    ProgressPanel progress(m_pageManager, m_page);
    progress.Show(0);

    const auto preset =
        static_cast<std::uint32_t>(SaturatingCast<std::int32_t>(m_parameters->GetValue(kCurrentPresetTag)));
    const bool on = m_parameters->GetRaw(kPedalOnTag) != 0;
    m_failedInARow = 0;
    WriteOnOff(false);
    if (backup.hasGlobals) {
        ApplyFileValues(backup.globals);
    }
    if (backup.hasSetlists) {
        DecodeSetlistChunk(backup.setlists);
        ReadSetlists();
        ShowSetlist();
    }
    int done = 0;
    for (std::uint32_t slot = 0; slot < kBackupPresetCount && m_failedInARow < kRestoreFailureLimit; ++slot) {
        RestoreSlot(backup.presets[slot], slot, pedalError);
        done = static_cast<int>(slot) + 1;
        progress.Show(done);
    }
    if (m_failedInARow >= kRestoreFailureLimit) {
        pedalError = true;
    }
    m_menusDirty = true;
    ReturnToPreset(preset, on);
    progress.Close();
    return done == kBackupPresetCount;
}

void KalmorProcess::RestoreSlot(const PresetContainer& container, std::uint32_t slot, bool& pedalError)
{
    // A slot whose name record this reader does not take (a newer container or record) says
    // nothing of whether the slot is in use: it stays as it is on the pedal.
    if (!container.hasName) {
        return;
    }
    const auto s = static_cast<std::uint8_t>(slot);
    const auto gone = [this] { return m_failedInARow >= kRestoreFailureLimit; };
    if (container.name.storeFlag) {
        // Every value is written, also one the page already shows: the pedal's edit buffer need
        // not hold what the page shows (after an empty slot it holds the initial values).
        ApplyFileValues(container.values, true);
        PresetTag tag{};
        PresetName name{};
        SetPresetText(tag, std::span<const char>(container.name.tag));
        SetPresetText(name, std::span<const char>(container.name.name));
        if (gone()) {
            return;
        }
        if (!StorePreset(slot, tag, name)) {
            pedalError = true;
        }
    } else {
        // An empty slot's values would only be discarded: they are not sent.
        if (WriteCommand(kPresetDiscard, {}, {})) {
            m_edited = false;
        }
        platform::GetClock().SleepFor(kRestorePauseMs);
        WritePresetSelection(static_cast<std::uint8_t>(kPresetUserFlag | s));
    }
    if (gone()) {
        return;
    }
    if (!WaitForPedal()) {
        pedalError = true;
    }
    if (container.name.storeFlag || gone()) {
        return;
    }
    HidReport inUse{};
    if (!ReadCommand(kPresetInUse, {s, 0, 0, 0}, inUse)) {
        pedalError = true;
    } else if (inUse[0] != 0) {
        WriteCommand(kPresetDelete, {s, 0, 0, 0}, {});
        if (!WaitForPedal()) {
            pedalError = true;
        }
    }
}

void KalmorProcess::DecodeSetlistChunk(std::span<const SetlistFileValue> values)
{
    for (const SetlistFileValue& value : values) {
        // Only fields the pedal has, with values its menus offer.
        if (value.setlist >= m_setlistCount || value.entry >= m_setlistSize) {
            continue;
        }
        const std::int16_t v = value.value;
        const bool offered = value.isPreset ? (v >= 0 && v <= static_cast<std::int16_t>(kLastPreset)) || v == kPresetEmptyId
                                            : v >= 0 && v <= kLastEntryProgram;
        if (!offered) {
            continue;
        }
        HidReport payload{};
        payload[0] = static_cast<std::uint8_t>(value.value);
        WriteCommand(value.isPreset ? kSetlistEntryPreset : kSetlistEntryProgram, {value.setlist, value.entry, 0, 0},
                     payload);
    }
}

void KalmorProcess::ReturnToPreset(std::uint32_t preset, bool on)
{
    // Only a selection the pedal took is waited for: a pedal that has gone would hold the editor
    // for a second more.
    if (m_connected) {
        HidReport payload{};
        payload[0] = PresetToWireByte(preset);
        if (WriteCommand(kPresetCurrent, {}, payload)) {
            WaitForPedal();
        }
    }
    WriteOnOff(on);
    // The page shows what the pedal now holds, not the last slot stepped through.
    ReadFromPedal(false);
}

void KalmorProcess::WritePresetSelection(std::uint8_t wireByte)
{
    if (m_connected) {
        HidReport payload{};
        payload[0] = wireByte;
        WriteCommand(kPresetCurrent, {}, payload);
    }
}

void KalmorProcess::WriteOnOff(bool on)
{
    if (m_connected) {
        HidReport payload{};
        payload[0] = on ? 1 : 0;
        WriteCommand(kPresetOnOff, {}, payload);
    }
}
