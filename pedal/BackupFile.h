#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pedal/PresetFileFormat.h"
#include "pedal/PresetFileReader.h"
#include "pedal/SetlistRecord.h"

// What a backup file holds beyond the preset containers it shares with preset files. A backup is
// a FileHeader of the backup kind, the "pret" record chunk of the MIDI settings, the "cust" chunk
// of the global settings, the "setl" chunk of the setlists, then one preset container per user
// slot, slot 0 first.

inline constexpr int kBackupPresetCount = 100;

// Setlist record ids: 1 the number of setlists, 2 the entries per setlist; entry j of setlist i is
// 1000 + 1000 i + 20 j (its MIDI program) and 1000 + 1000 i + 20 j + 1 (its preset). The ids are
// 16 bits wide and an entry of 50 or more would read as one of the next setlist, so a backup holds
// at most 64 setlists of 50 entries.
inline constexpr std::uint16_t kSetlistCountRecord = 1;
inline constexpr std::uint16_t kSetlistSizeRecord = 2;
inline constexpr int kMaxBackupSetlists = 64;
inline constexpr int kMaxBackupSetlistEntries = 50;
inline constexpr std::size_t kMaxSetlistPayload =
    kChunkRecordSize * (2 + 2 * kMaxBackupSetlists * kMaxBackupSetlistEntries);

// One setlist field a backup gives.
struct SetlistFileValue {
    std::uint8_t setlist = 0;
    std::uint8_t entry = 0;
    bool isPreset = false;  // else the entry's MIDI program
    std::int16_t value = 0;

    bool operator==(const SetlistFileValue&) const = default;
};

// The "setl" chunk for `count` setlists of `size` entries each (a missing record or entry reads as
// an empty entry with program 0). False, with no records, when a backup cannot hold that many.
bool EncodeSetlistRecords(RecordChunk& chunk, std::span<const SetlistRecord> setlists, std::uint8_t count,
                          std::uint8_t size);
// The entry fields of a "setl" payload, read by the whole 16-bit id; the counts, other kinds and
// ids below 1000 are left out, and so is a trailing part of a record. False when the payload is
// larger than any setlist chunk can be.
bool DecodeSetlistRecords(std::span<const std::uint8_t> payload, std::vector<SetlistFileValue>& out);

// A whole backup as read before anything of it is applied.
struct BackupContents {
    bool valid = false;
    bool newer = false;  // a chunk of a version this reader does not take was skipped
    bool hasGlobals = false;
    std::vector<FileControlValue> globals;
    bool hasSetlists = false;
    std::vector<SetlistFileValue> setlists;
    std::vector<PresetContainer> presets;  // slot 0 first
};

// Reads a backup from the region, which stands right after the header: the leading "pret" record
// chunk (which a restore does not apply), "cust" and "setl" wherever they stand before the first
// container (each may be missing), then the containers of all 100 user slots. Valid only when
// each of these holds and every container is complete; a chunk or container of a newer version
// counts as complete and carries nothing.
BackupContents DecodeBackup(FileRegion& region);
