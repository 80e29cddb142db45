#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pedal/BackupFile.h"
#include "pedal/FirmwareImage.h"
#include "pedal/HidCommandReport.h"
#include "pedal/HidDevice.h"
#include "pedal/ParameterAddress.h"
#include "pedal/ParameterValueBlock.h"
#include "pedal/PedalCommand.h"
#include "pedal/PresetFileFormat.h"
#include "pedal/PresetFileReader.h"
#include "pedal/PresetFileWriter.h"
#include "pedal/PresetText.h"
#include "pedal/SetlistRecord.h"
#include "toolkit/CDevProcess.h"

class CCMenuSelectorEx;
class CControl;
class PARAMETER;
class ParameterTable;
class PedalPage;

// The editor's mirror of the pedal. It owns the parameter table and the pedal in use, follows the
// pedal's status, moves parameter data between the pedal and the page's controls, manages presets
// and setlists and reads and writes preset files. Main thread only.
class KalmorProcess : public CDevProcess {
public:
    // Page rows of the setlist panel: tags 221-240 (entry presets), 241-260 (programs), 261-280
    // (selection buttons); 220 is the name box.
    static constexpr int kSetlistRows = 20;

    KalmorProcess();
    ~KalmorProcess() override;

    // Connection, sync and status (KalmorProcessSync.cpp).
    // The first scan and connection, once after the page exists.
    void Connect();
    // Every editor tick: the rescan each second, the one-shot requests, the status poll. Runs
    // under the page-manager lock.
    void Tick();
    // A control's change (index up to 282): stored in the table and, while a pedal is connected,
    // sent to it.
    void ParameterChanged(std::int32_t index, float value);
    // The store dialog's OK and Cancel: the next tick closes the modal panel.
    void RequestPanelClose() { m_closePanelPending = true; }
    void Reconnect(bool full);
    // The number of reads that failed: the current preset, the parameter rows, its tag and name.
    int ReadFromPedal(bool full);
    void PollStatus();
    // True when the pedal reported done (status bit 4) within the second.
    bool WaitForPedal();
    void RefreshPedalList();

    // The parameter list and its traffic (KalmorProcessParameters.cpp).
    void CreateParameters() override;
    // Reads every address-table row: with `values` false it installs ranges, with it true values
    // (forced: the controls notify even when their value stays). Returns the rows that failed.
    int ReadAllParameters(bool values, bool forced);
    void SetParameterRange(std::int32_t index, std::int16_t minimum, std::int16_t maximum, std::int16_t value,
                           bool shown, std::uint16_t setGroups, std::uint16_t clearGroups);
    // Re-reads the rows the pedal names as changed, then dispatches the change queue.
    void PollChangedParameters();
    void ReadChangedParameter(std::uint8_t block, std::uint8_t section, std::uint8_t item);
    // Index 10 to 219; nothing while the echo guard is set.
    void WriteParameter(std::int32_t index, float value);

    // The control bound to a parameter index, or null (KalmorProcessControls.cpp).
    CControl* GetControl(std::int32_t index);

    // Setlists (KalmorProcessSetlists.cpp).
    void ReadSetlists();
    // The active setlist (p111) into the page's setlist rows.
    void ShowSetlist();
    void ResetSetlistPosition();
    // A change of the setlist page's fields, tags 220 to 280.
    void SetlistChanged(std::int32_t tag, float value);

    // Presets and the reset (KalmorProcessPresets.cpp).
    void DiscardChanges();
    bool StorePreset(std::uint32_t slot, const PresetTag& tag, const PresetName& name);
    void ResetAllSettings();
    void DeleteUserPreset();
    void SelectPreset(std::uint32_t preset);
    void StepPreset(bool up);

    // The preset menus (KalmorProcessMenus.cpp).
    // The page's preset menu and the 20 setlist entry menus, from the pedal's presets, which are
    // asked once for all of them.
    void RefreshPresetMenus();
    // Fills the menu with "Factory" and "User" sub-menus of ten presets each: factory presets the
    // pedal has (with includeFactory), user slots (only those in use with inUseOnly). Items read
    // "[F|P]NN: TAG | name" (the letter with withPrefix); their short text is the whole text or
    // the part from the tag on.
    void FillPresetMenu(CCMenuSelectorEx* menu, bool includeFactory, bool shortTextIsFull, bool withPrefix,
                        bool inUseOnly, bool clearFirst);

    // Preset files (KalmorProcessFiles.cpp).
    // 0: export the current preset; 1: the full backup; anything else nothing.
    void SaveToFile(int mode);
    void ExportPreset();
    // Appends the current preset's container to the file's bytes.
    void WritePresetContainer(std::vector<std::uint8_t>& file);
    void EncodeEffectSlotChunk(RecordChunk& chunk, int slot, const ChunkTag& tag);
    void EncodeRecordChunk(RecordChunk& chunk, std::int32_t first, std::int32_t last, RecordIdMap map,
                           const ChunkTag& tag, std::uint32_t version);
    void LoadFile();
    void OpenFile(const std::string& path);
    // Reads the preset container at the region's position and, unless it is damaged, puts its
    // values into the page's controls. True when it was complete.
    bool ReadPresetContainer(FileRegion& region, bool& newer, PresetTag* tag, PresetName* name, bool* storeFlag);

    // The backup of every user preset, the setlists and the global settings, and its restore
    // (KalmorProcessBackup.cpp).
    void SaveFullBackup();
    // The "setl" chunk of the setlists as read; false when a backup cannot hold that many.
    bool EncodeSetlistChunk(RecordChunk& chunk);
    // Puts a backup checked whole by DecodeBackup into the pedal; true when every slot was done.
    bool RestoreBackup(const BackupContents& backup, bool& newer, bool& pedalError);
    // Writes a backup's setlist entries that fit the pedal's setlists to the pedal.
    void DecodeSetlistChunk(std::span<const SetlistFileValue> values);

    // The firmware offer (KalmorProcessFirmware.cpp).
    // After a reconnect with a full read: offers the image to a pedal with older firmware.
    void OfferFirmwareUpdate();
    // One write that puts the pedal into its firmware-update mode; no reply is read.
    bool EnterFirmwareMode();

    std::uint32_t m_lastScanMs = 0;
    PresetTag m_presetTag{};
    PresetName m_presetName{};
    // The controls of the page by index, filled once on the first look-up with a page manager.
    std::array<CControl*, kParameterTableSize> m_controls{};
    bool m_controlsCached = false;
    bool m_connected = false;
    HidDevice m_device;
    std::array<std::uint8_t, 6> m_version{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::array<char, 25> m_deviceId{};  // 24 upper-case hexadecimal digits
    std::uint32_t m_currentPreset = 0;
    std::uint8_t m_factoryPresetCount = 0;
    bool m_locked = false;
    bool m_edited = false;
    // Set while the model itself puts pedal values into controls: their changes come back through
    // ParameterChanged and are stored, but nothing is sent to the pedal.
    bool m_echoGuard = false;
    bool m_menusDirty = false;
    bool m_closePanelPending = false;
    bool m_firmwareCheckDue = false;
    bool m_busy = false;
    bool m_pedalInitiatedLoad = false;
    std::uint8_t m_setlistCount = 0;
    std::uint8_t m_setlistSize = 0;
    std::vector<SetlistRecord> m_setlists;

    // Every step of a read asks the pedal for itself, as the reads were first laid out: the full
    // read reads the setlists three times and every row twice, and each preset menu reads the
    // presets on its own. Kept so that tests and the benchmark can hold the shared reads against it.
    bool m_readEachStepAfresh = false;

    // The editor's page; null until the page exists. Set by the editor.
    PedalPage* m_page = nullptr;
    // Called by the tick after a reconnect with a full read armed the firmware offer.
    std::function<void()> m_offerFirmwareUpdate;
    // Runs the firmware update on the image file: the editor's UpdateFirmware. Set by the editor.
    std::function<void(const std::string& path)> m_updateFirmware;
    // What the offer offers: the build's image unless a test gives another.
    FirmwareImage m_firmwareImage = EmbeddedFirmwareImage();
    // Transactions with the pedal in use that failed one after another (0 after a success).
    int m_failedInARow = 0;

private:
    static constexpr const char* kNoPedalConnected = "No Kalmor is connected.";
    static constexpr const char* kEditedQuestion =
        "The current preset has been edited.\n\nDo you want to discard changes and select a new preset?";

    // What the pedal said of one preset the preset menus may list.
    struct PresetListing {
        bool listed = false;    // the menu has an item for it
        bool complete = false;  // its tag and both name parts were read
        PresetTag tag{};
        PresetName name{};
    };
    using PresetListings = std::vector<PresetListing>;  // by preset number

    // The menus, setlists and rows of a full read; `listings` keeps what the menus read. Returns
    // the rows whose values could not be read.
    int ReadFullState(PresetListings& listings);
    // One address-table row read and put into the controls of its index and layer copies; false
    // when the read failed.
    bool ReadParameterRow(const ParameterAddress& row, bool forced);
    // One address-table row as the pedal answers it; nothing when the read failed.
    std::optional<ParameterValueBlock> ReadParameterBlock(const ParameterAddress& row);
    // The range pass reading every row once: ranges go into the controls, and the replies (none
    // for a row whose read failed) are kept for the value pass.
    std::vector<std::optional<ParameterValueBlock>> ReadParameterRanges();
    // The value pass from the range pass's replies; a row without one is read now. Returns the
    // rows whose values could not be read.
    int PutParameterValues(const std::vector<std::optional<ParameterValueBlock>>& replies, bool forced);
    void PutParameterRange(std::int32_t index, const ParameterValueBlock& block);
    void PutParameterRow(const ParameterAddress& row, const ParameterValueBlock& block, bool forced);
    // The setlist records afresh; true when every read was answered.
    bool ReadSetlistRecords();
    // p111 ranges over the setlists as counted.
    void LimitActiveSetlist();
    // RefreshPresetMenus, handing what it read to `kept` when it read anything.
    void RebuildPresetMenus(PresetListings* kept);
    // The in-use answers, tags and names of the presets a menu lists, in the order a fill asks.
    void ReadPresetListings(PresetListings& listings, bool includeFactory, bool inUseOnly);
    void AddPresetItems(CCMenuSelectorEx* menu, const PresetListings& listings, bool includeFactory,
                        bool shortTextIsFull, bool withPrefix);
    // A value read from the pedal into the control of an index under the echo guard, queued for
    // dispatch; an index without a control gets it in the parameter table.
    void PutPedalValue(std::int32_t index, std::int32_t value, bool forced);
    // Dispatches the change queue under the echo guard: what the controls then report is stored,
    // never sent back to the pedal.
    void DispatchQuietly();
    // The preset menu (p8) back on the pedal's current preset.
    void ShowCurrentPreset();
    bool ReadPresetTag(std::uint32_t preset, PresetTag& tag);
    // The name's second read (characters 16-19) waits for the first to answer when
    // `partOneAfterPartZero` is set. False when a read failed.
    bool ReadPresetName(std::uint32_t preset, PresetName& name, bool partOneAfterPartZero = false);
    // The table value of an index as the files store it.
    std::int16_t FileValue(std::int32_t index) const;
    // Applies a file's values through the page's controls; forced, a value a control already
    // shows is written again.
    void ApplyFileValues(std::span<const FileControlValue> values, bool forced = false);

    // The steps of a backup and a restore (KalmorProcessBackup.cpp).
    // Selects user slot `slot` and waits until the pedal says it is done; false when a status read
    // failed or the pedal was not done within the second.
    bool SelectSlotForBackup(std::uint32_t slot);
    // The current preset's container, its store flag the slot's in-use flag; false when the slot
    // is not the current preset or any of its reads failed.
    bool AppendBackupContainer(std::vector<std::uint8_t>& file, std::uint32_t slot, int failedReads);
    void RestoreSlot(const PresetContainer& container, std::uint32_t slot, bool& pedalError);
    // The preset and on/off state of before a backup or restore, then the pedal read again.
    void ReturnToPreset(std::uint32_t preset, bool on);
    void WritePresetSelection(std::uint8_t wireByte);
    void WriteOnOff(bool on);

    // One command with the pedal in use (KalmorProcessLink.cpp). A read clears the reply first.
    bool ReadCommand(const PedalCommand& command, const HidCommandArgs& args, HidReport& reply);
    bool WriteCommand(const PedalCommand& command, const HidCommandArgs& args, HidReport payload);

    // The table and the parameters live as long as the model; the parameters go first, since
    // each empties its own slot.
    std::unique_ptr<ParameterTable> m_ownedTable;
    std::vector<std::unique_ptr<PARAMETER>> m_ownedParameters;
};
