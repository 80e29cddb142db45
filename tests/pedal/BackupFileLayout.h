#pragma once

// The backup file's layout written out on its own, apart from the program's reader and writer, so
// that tests can read the program's backups chunk by chunk and build backups of their own (damaged
// ones too): the header, the leading "pret" record chunk, "cust", "setl", and one preset container
// per user slot.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/pedal/PresetFileLayout.h"

namespace layout {

// The global settings p85-p117 and their "cust" record ids.
inline const std::vector<std::pair<int, int>>& GlobalRecords()
{
    static const std::vector<std::pair<int, int>> records = [] {
        std::vector<std::pair<int, int>> out = Run(85, 103, 1);
        const std::vector<std::pair<int, int>> middle = {{104, 22}, {105, 20}, {106, 26}, {107, 27}, {108, 28},
                                                         {109, 23}, {110, 21}, {111, 24}, {112, 25}};
        out.insert(out.end(), middle.begin(), middle.end());
        const std::vector<std::pair<int, int>> last = Run(113, 117, 29);
        out.insert(out.end(), last.begin(), last.end());
        return out;
    }();
    return records;
}

// Records as {id, value}.
inline std::vector<std::uint8_t> RecordBytes(const std::vector<std::pair<int, int>>& records)
{
    std::vector<std::uint8_t> payload;
    for (const auto& [id, value] : records) {
        Put16(payload, static_cast<std::uint32_t>(id));
        Put16(payload, static_cast<std::uint16_t>(value));
    }
    return payload;
}

// The setlist record id of an entry's program (its preset is the id + 1).
inline int SetlistEntryId(int setlist, int entry)
{
    return 1000 + 1000 * setlist + 20 * entry;
}

// A preset as the container of a backup slot: in use (store flag set) with its tag and name, or
// empty.
inline TestFile SlotPreset(const std::function<int(int)>& valueOf, bool inUse, const std::string& tag = "",
                           const std::string& name = "")
{
    TestFile preset = TestFile::Preset(valueOf, tag, name);
    preset.ChunkNamed("name").payload = NameRecord(tag, name, inUse);
    return preset;
}

// A backup as a test builds it.
struct TestBackup {
    std::string kind = "BREVAN-KALMOR-al";
    std::uint32_t signature = settings::kFileSignature;
    std::uint32_t version = 1;
    std::vector<TestChunk> leading;  // before the containers, in file order
    std::vector<TestFile> presets;   // one container each, slot 0 first
    std::vector<std::uint8_t> trailing;

    // The three leading chunks with the values of `valueOf` and these setlist records, and 100
    // slots as `slotOf` makes them.
    static TestBackup Of(const std::function<int(int)>& valueOf, const std::vector<std::pair<int, int>>& setlistRecords,
                         const std::function<TestFile(int slot)>& slotOf)
    {
        TestBackup backup;
        std::vector<std::pair<int, int>> midi;
        for (const auto& [index, id] : Run(10, 13, 801)) {
            midi.emplace_back(id, valueOf(index));
        }
        std::vector<std::pair<int, int>> globals;
        for (const auto& [index, id] : GlobalRecords()) {
            globals.emplace_back(id, valueOf(index));
        }
        backup.leading.push_back({"pret", RecordBytes(midi), 1, std::nullopt});
        backup.leading.push_back({"cust", RecordBytes(globals), 1, std::nullopt});
        backup.leading.push_back({"setl", RecordBytes(setlistRecords), 1, std::nullopt});
        for (int slot = 0; slot < 100; ++slot) {
            backup.presets.push_back(slotOf(slot));
        }
        return backup;
    }

    TestChunk* Leading(const std::string& tag)
    {
        for (TestChunk& chunk : leading) {
            if (chunk.tag == tag) {
                return &chunk;
            }
        }
        return nullptr;
    }

    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> out;
        AppendFileHeader(out, kind, signature, version);
        for (const TestChunk& chunk : leading) {
            chunk.AppendTo(out);
        }
        for (const TestFile& preset : presets) {
            preset.AppendContainerTo(out);
        }
        out.insert(out.end(), trailing.begin(), trailing.end());
        return out;
    }
};

// A chunk as a reader finds it.
struct FoundChunk {
    std::string tag;
    std::uint32_t version = 0;
    std::vector<std::uint8_t> payload;
};

// The chunks one after another from `from` to `to`; nullopt when a size reaches past `to`.
inline std::optional<std::vector<FoundChunk>> Chunks(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                                     std::size_t to)
{
    std::vector<FoundChunk> chunks;
    std::size_t at = from;
    while (at < to) {
        if (at + 16 > to) {
            return std::nullopt;
        }
        const std::uint32_t size = Get32(bytes, at + 4);
        if (size > to - at - 16) {
            return std::nullopt;
        }
        chunks.push_back({std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4),
                          Get32(bytes, at + 12),
                          std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at) + 16,
                                                    bytes.begin() + static_cast<long>(at + 16 + size))});
        at += 16 + size;
    }
    return chunks;
}

inline std::optional<std::vector<FoundChunk>> Chunks(const std::vector<std::uint8_t>& bytes)
{
    return Chunks(bytes, 0, bytes.size());
}

// The records of a payload as {id, value}.
inline std::vector<std::pair<int, int>> Records(const std::vector<std::uint8_t>& payload)
{
    std::vector<std::pair<int, int>> records;
    for (std::size_t at = 0; at + 4 <= payload.size(); at += 4) {
        records.emplace_back(Get16(payload, at), static_cast<std::int16_t>(Get16(payload, at + 2)));
    }
    return records;
}

}  // namespace layout
