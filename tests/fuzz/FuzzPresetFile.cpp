// Feeds arbitrary bytes to the preset file reader: the header, then preset containers one after
// another as preset and backup files hold them, and the whole backup reader. Beyond the
// sanitizers' own checks it traps when a decoded value names a tag no file may set, when a damaged
// container still hands out values, when a backup passes without all its containers, or when the
// reader stops making progress.

#include <cstddef>
#include <cstdint>
#include <span>

#include "pedal/BackupFile.h"
#include "pedal/ParameterAddress.h"
#include "pedal/PresetFileReader.h"

namespace {

void Require(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

bool IsFileTag(std::int32_t tag)
{
    if (tag >= kFirstAddressedParameter && tag <= 84) {
        return true;
    }
    // Layer copies only of layered parameters.
    return (tag >= kFirstLayeredParameter + kLayer1Offset && tag <= kLastLayeredParameter + kLayer1Offset) ||
           (tag >= kFirstLayeredParameter + kLayer2Offset && tag <= kLastLayeredParameter + kLayer2Offset);
}

void ReadContainers(std::span<const std::uint8_t> bytes)
{
    FileRegion region(bytes);
    for (;;) {
        const std::size_t before = region.Position();
        const PresetContainer container = DecodePresetContainer(region);
        Require(region.Position() <= bytes.size());
        if (container.status == PresetContainer::Status::kNotFound) {
            Require(region.Position() == before);
            return;
        }
        if (container.status == PresetContainer::Status::kDamaged) {
            Require(container.values.empty() && !container.newer && !container.hasName);
            return;
        }
        Require(region.Position() >= before + kFileChunkHeaderSize);
        for (const FileControlValue& value : container.values) {
            Require(IsFileTag(value.tag));
            Require(value.value >= -32768 && value.value <= 32767);
        }
    }
}

void ReadBackup(std::span<const std::uint8_t> bytes)
{
    FileRegion region(bytes);
    const BackupContents backup = DecodeBackup(region);
    Require(region.Position() <= bytes.size());
    if (!backup.valid) {
        return;
    }
    Require(backup.presets.size() == static_cast<std::size_t>(kBackupPresetCount));
    for (const PresetContainer& container : backup.presets) {
        Require(container.status == PresetContainer::Status::kComplete);
    }
    for (const FileControlValue& value : backup.globals) {
        Require(value.tag >= 85 && value.tag <= 117);
    }
    for (const SetlistFileValue& value : backup.setlists) {
        Require(value.setlist <= kMaxBackupSetlists && value.entry < kMaxBackupSetlistEntries);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    FileRegion region(bytes);
    FileHeader header;
    if (ReadFileHeader(region, header)) {
        Require(region.Position() == kFileHeaderSize);
        ReadContainers(bytes.subspan(kFileHeaderSize));
    } else {
        Require(size < kFileHeaderSize && region.Position() == 0);
    }
    // Containers also from the first byte, so that inputs without a header reach them at once.
    ReadContainers(bytes);
    ReadBackup(bytes.size() >= kFileHeaderSize ? bytes.subspan(kFileHeaderSize) : bytes);
    ReadBackup(bytes);

    // The record decoders on the raw bytes, with every map.
    std::vector<FileControlValue> values;
    for (const RecordChunkKind& kind : EffectParameterChunks()) {
        DecodeRecordChunk(bytes, kind.toParameter, values);
    }
    DecodeRecordChunk(bytes, MidiRecordChunk().toParameter, values);
    for (int slot = 0; slot < kEffectSlotCount; ++slot) {
        DecodeEffectSlotChunk(bytes, slot, values);
    }
    for (const FileControlValue& value : values) {
        Require(IsFileTag(value.tag));
    }
    Require(bytes.size() <= kMaxRecordPayload || values.empty());
    std::vector<SetlistFileValue> setlists;
    Require(DecodeSetlistRecords(bytes, setlists) == (bytes.size() <= kMaxSetlistPayload));
    return 0;
}
