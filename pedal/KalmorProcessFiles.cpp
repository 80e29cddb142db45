/*
 * Saves the current preset to a file and loads preset or backup files. An export takes its values
 * from the parameter table and, when connected, its tag and name from the pedal, builds the bytes
 * in memory and hands them over in one replace. A load reads the whole file under a size limit,
 * checks the header, then decodes by kind: preset values go through the page's controls, while a
 * backup goes to RestoreBackup after two questions. Problems found after the file was read are
 * collected in flags and reported at the end.
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include "kalmor/Settings.h"
#include "pedal/KalmorProcess.h"
#include "pedal/PedalPage.h"
#include "pedal/PresetFileReader.h"
#include "pedal/PresetNumber.h"
#include "platform/FileReplacer.h"
#include "toolkit/ParameterTable.h"
#include "toolkit/PlatformUtilities.h"
#include "toolkit/SaturatingCast.h"

namespace {

constexpr const char* kDefaultPresetFileName = "Kalmor preset";
constexpr const char* kFileCharactersReplaced = "*/:<>?\\|";

// The name a preset file proposes: the preset's name, or the default, with control bytes and
// bytes above 0x7F as spaces and the characters file systems refuse as "-".
std::string ProposedFileName(const PresetName& name)
{
    std::string text = PresetTextOf(name);
    if (text.empty()) {
        text = kDefaultPresetFileName;
    }
    for (char& c : text) {
        // Where char is signed, bytes above 0x7F would be negative; the cast lets both range tests
        // see 0 to 255. "Lead/Solo?" becomes "Lead-Solo-".
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7F) {
            c = ' ';
        } else if (std::strchr(kFileCharactersReplaced, c) != nullptr) {
            c = '-';
        }
    }
    return text;
}

// The preset name a loaded file gives: its last path component up to its last ".", in
// printable ASCII only (it goes to the pedal), at most 20 characters.
PresetName NameOfFile(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last dot ends the name: "/a/My.Lead.x" gives "My.Lead", and ".x" gives an empty
    // name.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.resize(dot);
    }
    std::string printable;
    for (char c : name) {
        if (c >= 0x20 && c <= 0x7E) {
            printable.push_back(c);
        }
    }
    PresetName result{};
    SetPresetText(result, std::span<const char>(printable.data(), printable.size()));
    return result;
}

// The whole file, or nothing when it is larger than any preset or backup file can be. False
// when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, bool& tooLarge)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"), std::fclose);
    if (!file) {
        return false;
    }
    tooLarge = false;
    bytes.clear();
    std::uint8_t block[4096];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, file.get());
        // Tested before the block is added, so the buffer never grows past the limit; a file of
        // exactly the limit is taken.
        if (bytes.size() + n > kMaxPresetFileSize) {
            tooLarge = true;
            bytes.clear();
            // True here and after a read error, so that OpenFile reports the file as invalid;
            // false would make it return without a message.
            return true;
        }
        bytes.insert(bytes.end(), block, block + n);
        // A short block means end of file or an error, which ferror tells apart below. A file of
        // 8192 bytes needs a third read, which returns 0.
        if (n < sizeof block) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        tooLarge = true;  // what could be read is not the file; it is not taken
        bytes.clear();
    }
    return true;
}

}  // namespace

void KalmorProcess::SaveToFile(int mode)
{
    if (mode == 0) {
        ExportPreset();
    } else if (mode == 1) {
        SaveFullBackup();
    }
}

void KalmorProcess::ExportPreset()
{
    PresetName name{};
    // Without a pedal the name stays empty, and the dialog proposes the default name.
    if (m_connected) {
        ReadPresetName(m_currentPreset, name);
    }
    std::string path = ProposedFileName(name);
    const char* const types[] = {kPresetFileType};
    if (!SaveFileDialog(nullptr, "Export Preset", types, types, 1, path)) {
        return;
    }
    std::vector<std::uint8_t> file;
    const auto header = FileHeader::Make(kPresetFileKind).Encode();
    file.insert(file.end(), header.begin(), header.end());
    // The pedal is asked for tag and name only now, so a cancelled dialog costs just the name read
    // above.
    WritePresetContainer(file);
    if (!platform::GetFileReplacer().Replace(path, file)) {
        ShowErrorAlert(nullptr, "The file could not be saved.");
    }
}

void KalmorProcess::WritePresetContainer(std::vector<std::uint8_t>& file)
{
    NameRecord record;
    if (m_connected) {
        PresetTag tag{};
        PresetName name{};
        ReadPresetTag(m_currentPreset, tag);
        ReadPresetName(m_currentPreset, name);
        std::copy_n(tag.begin(), record.tag.size(), record.tag.begin());
        std::copy_n(name.begin(), record.name.size(), record.name.begin());
    }
    // Edits mark the preset as in use without asking the pedal, whatever its number. Otherwise
    // only a user preset is asked about, by its slot counted from 0, and an unedited factory
    // preset keeps the record's default flag.
    if (m_edited) {
        record.storeFlag = true;
    } else if (m_connected && m_currentPreset >= kFirstUserPreset) {
        HidReport reply{};
        const auto slot = static_cast<std::uint8_t>(m_currentPreset - kFirstUserPreset);
        // The reply counts only after a successful read; a failed one stores the flag as false,
        // whereas AppendBackupContainer gives the slot up in that case.
        record.storeFlag = ReadCommand(kPresetInUse, {slot, 0, 0, 0}, reply) && reply[0] != 0;
    }
    AppendPresetContainer(file, record, [this](std::int32_t index) { return FileValue(index); });
}

// The leading :: in the body is needed: inside the class the plain name finds this member and
// hides the free function that does the encoding.
void KalmorProcess::EncodeEffectSlotChunk(RecordChunk& chunk, int slot, const ChunkTag& tag)
{
    ::EncodeEffectSlotChunk(chunk, slot, tag, [this](std::int32_t index) { return FileValue(index); });
}

void KalmorProcess::EncodeRecordChunk(RecordChunk& chunk, std::int32_t first, std::int32_t last, RecordIdMap map,
                                      const ChunkTag& tag, std::uint32_t version)
{
    ::EncodeRecordChunk(chunk, first, last, map, tag, version, [this](std::int32_t index) { return FileValue(index); });
}

std::int16_t KalmorProcess::FileValue(std::int32_t index) const
{
    // Table values are floats and the file holds 16 bits, so a value out of range is held at the
    // limit: 40000 is stored as 32767. Without a table every index reads as 0.
    return m_parameters ? SaturatingCast<std::int16_t>(m_parameters->GetValue(index)) : 0;
}

void KalmorProcess::LoadFile()
{
    std::string path;
    if (OpenFileDialog(nullptr, "Load File", kFileTypes, kFileTypes, 2, path)) {
        OpenFile(path);
    }
}

void KalmorProcess::OpenFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    bool tooLarge = false;
    if (!ReadWholeFile(path, bytes, tooLarge)) {
        return;
    }
    bool newer = false;
    bool pedalError = false;
    bool invalid = false;
    FileRegion region(bytes);
    FileHeader header;
    // The order matters: an oversized file has had its bytes cleared, and the signature means
    // something only once the header was read.
    if (tooLarge || !ReadFileHeader(region, header) || header.signature != settings::kFileSignature) {
        invalid = true;
    } else if (header.version > kFileFormatVersion) {
        // A newer format stops here with nothing applied, while a newer part inside a readable
        // file sets the same flag but may still be applied in part.
        newer = true;
    } else if (header.version == 0) {
        invalid = true;
    } else if (header.IsKind(kPresetFileKind)) {
        // A copy is passed, so the model's tag changes only when the container was complete;
        // without a name record it keeps its old value. The name is taken from the file's path, so
        // none is requested from the container.
        PresetTag tag = m_presetTag;
        const bool ok = ReadPresetContainer(region, newer, &tag, nullptr, nullptr);
        invalid = !ok;
        if (ok) {
            m_presetTag = tag;
            m_presetName = NameOfFile(path);
        }
    } else if (header.IsKind(kBackupFileKind)) {
        // Only a backup needs the pedal; a preset can be loaded into the page without one.
        if (!m_connected) {
            ShowErrorAlert(nullptr, kNoPedalConnected);
            return;
        }
        // The whole file is read first: a damaged one changes nothing on the pedal.
        const BackupContents backup = DecodeBackup(region);
        if (!backup.valid) {
            // Declining either question sets no flag, so the load ends without a message.
            invalid = true;
        } else if (AskQuestionAlert(nullptr, "You are loading a complete backup of the Kalmor. This will replace all "
                                             "your presets with those from the backup.\n\nAre you sure you want to "
                                             "do this?") &&
                   AskQuestionAlert(nullptr, "During backup restore, do not touch the controls on the Kalmor, and "
                                             "wait until the operation is complete.\n\nDo you want to continue?")) {
            // False means that not every slot was gone through; errors in single slots set
            // pedalError inside the call even when it returns true.
            if (!RestoreBackup(backup, newer, pedalError)) {
                pedalError = true;
            }
        }
    } else {
        invalid = true;
    }
    // The three tests are independent, so one load can show more than one message.
    if (newer) {
        ShowErrorAlert(nullptr, "This file requires a newer version of this application. It could not be processed "
                                "completely.");
    }
    if (pedalError) {
        ShowErrorAlert(nullptr, "An error occured on the Kalmor during loading, so the operation may not be complete.");
    }
    if (invalid) {
        ShowErrorAlert(nullptr, "The file is not valid or it may be corrupt. It could not be processed.");
    }
}

bool KalmorProcess::ReadPresetContainer(FileRegion& region, bool& newer, PresetTag* tag, PresetName* name,
                                        bool* storeFlag)
{
    const PresetContainer container = DecodePresetContainer(region);
    // The flag is only ever set here, never cleared, so what the caller already found is kept.
    if (container.newer) {
        newer = true;
    }
    // A damaged file is not applied at all: nothing of it reaches the pedal.
    if (container.status == PresetContainer::Status::kDamaged ||
        container.status == PresetContainer::Status::kNotFound) {
        return false;
    }
    ApplyFileValues(container.values);
    // Without a name record the caller's tag, name and flag stay untouched.
    if (container.hasName) {
        if (tag != nullptr) {
            SetPresetText(*tag, std::span<const char>(container.name.tag));
        }
        if (name != nullptr) {
            SetPresetText(*name, std::span<const char>(container.name.name));
        }
        if (storeFlag != nullptr) {
            *storeFlag = container.name.storeFlag;
        }
    }
    // False does not mean that nothing changed: only the two statuses refused above return before
    // the values are applied.
    return container.status == PresetContainer::Status::kComplete;
}

void KalmorProcess::ApplyFileValues(std::span<const FileControlValue> values, bool forced)
{
    if (m_page == nullptr) {
        return;
    }
    // Unlike PutPedalValue this sets no echo guard, so the changes the controls report can go on
    // to a connected pedal. RestoreSlot relies on that to fill the edit buffer before it stores a
    // preset.
    for (const FileControlValue& value : values) {
        m_page->SetControlValue(value.tag, value.value, forced);
    }
}
