/*
 * Turns setlists into flat records of a 16-bit id and a value and back, and reads a whole backup
 * front to back. The id alone carries setlist, entry and field, so encoder and decoder must share
 * the same strides. DecodeBackup moves one region cursor through the file, so its steps must keep
 * the file's order. It sets `valid` only at the very end; an early return hands back whatever was
 * read so far with `valid` still false.
 */
#include "pedal/BackupFile.h"

#include "pedal/RecordIdMaps.h"

namespace {

constexpr std::uint16_t kFirstEntryRecord = 1000;
constexpr std::uint16_t kSetlistStride = 1000;
constexpr std::uint16_t kEntryStride = 20;
constexpr std::uint16_t kProgramKind = 0;
constexpr std::uint16_t kPresetKind = 1;
constexpr std::uint8_t kEmptyEntry = 255;

}  // namespace

bool EncodeSetlistRecords(RecordChunk& chunk, std::span<const SetlistRecord> setlists, std::uint8_t count,
                          std::uint8_t size)
{
    // Emptied before the limits are checked, so a refused call leaves no records from an earlier
    // use and a header size of 0.
    chunk.records.clear();
    chunk.header = {kChunkSetlists, 0, 0, kChunkVersion};
    if (count > kMaxBackupSetlists || size > kMaxBackupSetlistEntries) {
        return false;
    }
    chunk.records.push_back({kSetlistCountRecord, count});
    chunk.records.push_back({kSetlistSizeRecord, size});
    for (std::uint16_t i = 0; i < count; ++i) {
        for (std::uint16_t j = 0; j < size; ++j) {
            SetlistRecord::Entry entry{kEmptyEntry, 0};
            if (i < setlists.size() && j < setlists[i].m_entries.size()) {
                entry = setlists[i].m_entries[j];
            }
            // Setlist 2, entry 3 gives 1000 + 2000 + 60 = 3060 for the program and 3061 for the
            // preset. The largest id, setlist 63 and entry 49, is 64981 and still fits 16 bits.
            const auto id = static_cast<std::uint16_t>(kFirstEntryRecord + kSetlistStride * i + kEntryStride * j);
            chunk.records.push_back({static_cast<std::uint16_t>(id + kProgramKind), entry.program});
            chunk.records.push_back({static_cast<std::uint16_t>(id + kPresetKind), entry.preset});
        }
    }
    // Known only once every record is in; it counts the payload without the chunk header.
    chunk.header.size = static_cast<std::uint32_t>(kChunkRecordSize * chunk.records.size());
    return true;
}

bool DecodeSetlistRecords(std::span<const std::uint8_t> payload, std::vector<SetlistFileValue>& out)
{
    if (payload.size() > kMaxSetlistPayload) {
        return false;
    }
    for (std::size_t at = 0; at + kChunkRecordSize <= payload.size(); at += kChunkRecordSize) {
        const std::uint16_t id = GetLe16(payload.data() + at);
        const auto value = static_cast<std::int16_t>(GetLe16(payload.data() + at + 2));
        if (id < kFirstEntryRecord) {
            continue;
        }
        // Undoes the encoder's sum: 3061 leaves 61 within its setlist, so kind 1, entry 61 / 20 =
        // 3 and setlist 3061 / 1000 - 1 = 2.
        const std::uint16_t within = id % kSetlistStride;
        const std::uint16_t kind = within % kEntryStride;
        if (kind != kProgramKind && kind != kPresetKind) {
            continue;
        }
        out.push_back({static_cast<std::uint8_t>(id / kSetlistStride - 1), static_cast<std::uint8_t>(within / kEntryStride),
                       kind == kPresetKind, value});
    }
    return true;
}

BackupContents DecodeBackup(FileRegion& region)
{
    BackupContents backup;

    // The MIDI settings of the preset current at the backup: always the first chunk, and of no
    // concern to a restore.
    const std::optional<std::span<const std::uint8_t>> first = region.Take(kFileChunkHeaderSize);
    if (!first) {
        return backup;
    }
    const FileChunk header = FileChunk::Decode(first->first<kFileChunkHeaderSize>());
    // The size is bounded before Take, and Take itself moves the cursor past the payload, whose
    // bytes are not looked at.
    if (header.tag != kChunkPreset || header.size > kMaxRecordPayload || !region.Take(header.size)) {
        return backup;
    }

    // The global settings and the setlists, up to the first container.
    for (;;) {
        // Kept so that the cursor can go back to a container's header, which DecodePresetContainer
        // has to read itself.
        const std::size_t start = region.Position();
        const std::optional<std::span<const std::uint8_t>> bytes = region.Take(kFileChunkHeaderSize);
        if (!bytes) {
            return backup;  // no container at all
        }
        const FileChunk chunk = FileChunk::Decode(bytes->first<kFileChunkHeaderSize>());
        if (chunk.tag == kChunkPreset) {
            region.Seek(start);
            break;
        }
        const std::optional<std::span<const std::uint8_t>> payload = region.Take(chunk.size);
        if (!payload) {
            return backup;
        }
        // The flags are set only after a successful read, so a copy skipped for its version does
        // not keep a later, older one from being read.
        const bool globals = chunk.tag == kChunkGlobal && !backup.hasGlobals;
        const bool setlists = chunk.tag == kChunkSetlists && !backup.hasSetlists;
        if (!globals && !setlists) {
            continue;  // a chunk of no concern, or a second copy
        }
        if (chunk.version >= 2) {  // newer than this reader: skipped
            backup.newer = true;
            continue;
        }
        const bool read = globals ? DecodeRecordChunk(*payload, GlobalRecordChunk().toParameter, backup.globals)
                                  : DecodeSetlistRecords(*payload, backup.setlists);
        if (!read) {
            return backup;
        }
        if (globals) {
            backup.hasGlobals = true;
        } else {
            backup.hasSetlists = true;
        }
    }

    // One incomplete container ends the read, so an index in `presets` is always the slot number.
    for (int slot = 0; slot < kBackupPresetCount; ++slot) {
        PresetContainer container = DecodePresetContainer(region);
        if (container.status != PresetContainer::Status::kComplete) {
            return backup;
        }
        backup.newer = backup.newer || container.newer;
        backup.presets.push_back(std::move(container));
    }
    backup.valid = true;
    return backup;
}
