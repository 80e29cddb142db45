#pragma once

// The preset file's layout written out on its own, apart from the program's reader and writer, so
// that tests can check the program's files byte by byte and build files of their own (damaged ones
// too): the header, the chunk headers and the record ids of every chunk of a preset container.

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kalmor/Settings.h"

namespace layout {

// One chunk of the container: its tag and its records as (parameter index, record id).
struct Chunk {
    const char* tag;
    std::vector<std::pair<int, int>> records;
};

inline std::vector<std::pair<int, int>> Run(int firstIndex, int lastIndex, int firstId)
{
    std::vector<std::pair<int, int>> records;
    for (int i = firstIndex; i <= lastIndex; ++i) {
        records.emplace_back(i, firstId + (i - firstIndex));
    }
    return records;
}

inline bool Layered(int index)
{
    return index >= 34 && index <= 84;
}

// The chunks after "name", in file order.
inline const std::vector<Chunk>& Container()
{
    static const std::vector<Chunk> chunks = {
        {"fxga", Run(14, 17, 101)},
        {"fxco", Run(18, 21, 101)},
        {"fxlf", Run(22, 25, 101)},
        {"fxvo", Run(26, 29, 101)},
        {"fxli", Run(30, 33, 101)},
        {"gate", Run(34, 37, 201)},
        {"comp", Run(38, 42, 301)},
        {"lfoc", {{43, 401}, {44, 405}, {45, 402}, {46, 403}, {47, 407}, {48, 404}, {49, 406}}},
        {"lfo0", Run(50, 60, 501)},
        {"lfo1", Run(61, 71, 501)},
        {"volm", Run(72, 82, 601)},
        {"limt", Run(83, 84, 701)},
        {"pret", Run(10, 13, 801)},
    };
    return chunks;
}

// Every index a preset file carries: p10-p84 and the layer copies p118-p219.
inline std::vector<int> Indices()
{
    std::vector<int> indices;
    for (const Chunk& chunk : Container()) {
        for (const auto& [index, id] : chunk.records) {
            indices.push_back(index);
            if (Layered(index)) {
                indices.push_back(index + 84);
                indices.push_back(index + 135);
            }
        }
    }
    return indices;
}

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

inline std::uint16_t Get16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// A chunk as a test builds it; the size is the payload's unless given.
struct TestChunk {
    std::string tag;
    std::vector<std::uint8_t> payload;
    std::uint32_t version = 1;
    std::optional<std::uint32_t> size;

    void AppendTo(std::vector<std::uint8_t>& out) const
    {
        out.insert(out.end(), tag.begin(), tag.begin() + 4);
        Put32(out, size.value_or(static_cast<std::uint32_t>(payload.size())));
        Put32(out, 0);
        Put32(out, version);
        out.insert(out.end(), payload.begin(), payload.end());
    }
};

// The records of a layout chunk for the values of `valueOf`, layers after each layered base.
inline std::vector<std::uint8_t> Records(const Chunk& chunk, const std::function<int(int)>& valueOf)
{
    std::vector<std::uint8_t> payload;
    for (const auto& [index, id] : chunk.records) {
        Put16(payload, static_cast<std::uint32_t>(id));
        Put16(payload, static_cast<std::uint16_t>(valueOf(index)));
        if (Layered(index)) {
            Put16(payload, static_cast<std::uint32_t>(id | 0x2000));
            Put16(payload, static_cast<std::uint16_t>(valueOf(index + 84)));
            Put16(payload, static_cast<std::uint32_t>(id | 0x4000));
            Put16(payload, static_cast<std::uint16_t>(valueOf(index + 135)));
        }
    }
    return payload;
}

inline std::vector<std::uint8_t> NameRecord(const std::string& tag, const std::string& name, bool storeFlag)
{
    std::vector<std::uint8_t> record(28, 0);
    std::memcpy(record.data(), tag.data(), std::min<std::size_t>(tag.size(), 3));
    std::memcpy(record.data() + 4, name.data(), std::min<std::size_t>(name.size(), 20));
    record[25] = storeFlag ? 1 : 0;
    return record;
}

// A file's header: 16 bytes of its kind, the signature, a zero word and the version.
inline void AppendFileHeader(std::vector<std::uint8_t>& out, const std::string& kind, std::uint32_t signature,
                             std::uint32_t version)
{
    out.insert(out.end(), kind.begin(), kind.begin() + 16);
    Put32(out, signature);
    Put32(out, 0);
    Put32(out, version);
}

// A preset file as a test builds it.
struct TestFile {
    std::string kind = "BREVAN-KALMOR-pr";
    std::uint32_t signature = settings::kFileSignature;
    std::uint32_t version = 1;
    std::uint32_t containerVersion = 1;
    std::optional<std::uint32_t> containerSize;
    std::vector<TestChunk> chunks;  // inside the container
    std::vector<std::uint8_t> trailing;  // after the container

    // A complete preset with the values of `valueOf`.
    static TestFile Preset(const std::function<int(int)>& valueOf, const std::string& tag = "ABC",
                           const std::string& name = "Lead")
    {
        TestFile file;
        file.chunks.push_back({"name", NameRecord(tag, name, false), 1, std::nullopt});
        for (const Chunk& chunk : Container()) {
            file.chunks.push_back({chunk.tag, Records(chunk, valueOf), 1, std::nullopt});
        }
        return file;
    }

    TestChunk& ChunkNamed(const std::string& tag)
    {
        for (TestChunk& chunk : chunks) {
            if (chunk.tag == tag) {
                return chunk;
            }
        }
        return chunks.front();
    }

    // The "pret" container of the chunks, as preset files and each slot of a backup hold it.
    void AppendContainerTo(std::vector<std::uint8_t>& out) const
    {
        std::vector<std::uint8_t> inner;
        for (const TestChunk& chunk : chunks) {
            chunk.AppendTo(inner);
        }
        TestChunk{"pret", inner, containerVersion, containerSize}.AppendTo(out);
    }

    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> out;
        AppendFileHeader(out, kind, signature, version);
        AppendContainerTo(out);
        out.insert(out.end(), trailing.begin(), trailing.end());
        return out;
    }
};

}  // namespace layout
