#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pedal/PresetFileFormat.h"
#include "pedal/RecordIdMaps.h"

// The reading of preset and backup files, over the file's bytes in memory and without the
// pedal model: each chunk is read within the bounds of what holds it, and the values found are
// collected for the caller to apply once the whole structure has been checked.

// No preset or backup file comes near this size; a larger one is not read at all.
inline constexpr std::size_t kMaxPresetFileSize = 4u << 20;
// Record and name chunks are far smaller; a larger payload marks a damaged file.
inline constexpr std::size_t kMaxRecordPayload = 4096;

// A value the file gives the control of a tag.
struct FileControlValue {
    std::int32_t tag;
    std::int32_t value;

    bool operator==(const FileControlValue&) const = default;
};

// A window on a file's bytes; nothing is ever read past its end.
class FileRegion {
public:
    explicit FileRegion(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_bytes.size() - m_position; }
    // Within the region; a position past its end is taken as its end.
    void Seek(std::size_t position) { m_position = position < m_bytes.size() ? position : m_bytes.size(); }
    // The next n bytes, moving past them; nothing (and no move) when fewer remain.
    std::optional<std::span<const std::uint8_t>> Take(std::size_t n);

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

enum class ChunkSearch {
    kFound,    // the region stands at the start of the chunk's payload, which lies within it
    kMissing,  // no such chunk before the region's end; the region stands where it stood
    kDamaged,  // a chunk on the way claims more bytes than the region has left
};

// Walks the chunk headers from the region's position up to the first with the tag.
ChunkSearch FindChunk(const ChunkTag& tag, FileRegion& region, FileChunk& header);

// Reads the 28-byte header; false when fewer bytes are there.
bool ReadFileHeader(FileRegion& region, FileHeader& header);

// The records of a chunk, by the chunk's reader map. A record the map does not know is ignored,
// and so are layer bits except exactly one of bits 13 and 14 on a layered parameter (p34-p84).
// A trailing part of a record is ignored. False when the payload is larger than any record
// chunk can be.
bool DecodeRecordChunk(std::span<const std::uint8_t> payload, ParameterMap map, std::vector<FileControlValue>& out);
// The records of effect slot 0-4: only ids 101-104 count.
bool DecodeEffectSlotChunk(std::span<const std::uint8_t> payload, int slot, std::vector<FileControlValue>& out);

// One preset container ("pret" with its nested chunks) at the region's position; the region
// then stands after it.
struct PresetContainer {
    enum class Status {
        kComplete,    // every chunk was there (a container of a newer version counts so, read as nothing)
        kIncomplete,  // a chunk or the name record is missing; the values found are still given
        kNotFound,    // no container before the region's end
        kDamaged,     // a size reaches past what holds it, or a payload is implausibly large
    };

    Status status = Status::kNotFound;
    bool newer = false;      // a chunk of a version this reader does not take was skipped
    bool hasName = false;    // the name record was read
    NameRecord name;
    std::vector<FileControlValue> values;  // in file order
};

PresetContainer DecodePresetContainer(FileRegion& region);
