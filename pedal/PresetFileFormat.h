#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Preset and backup files: a FileHeader, then tagged chunks. All numbers are little-endian.

inline constexpr std::size_t kFileHeaderSize = 28;
inline constexpr std::size_t kFileChunkHeaderSize = 16;
inline constexpr std::size_t kChunkRecordSize = 4;
inline constexpr std::size_t kNameRecordSize = 28;
inline constexpr std::uint32_t kFileFormatVersion = 1;
inline constexpr std::uint32_t kChunkVersion = 1;

// The kinds, 16 characters each, no terminator in the file.
inline constexpr std::size_t kFileKindLength = 16;
inline constexpr char kPresetFileKind[] = "BREVAN-KALMOR-pr";
inline constexpr char kBackupFileKind[] = "BREVAN-KALMOR-al";

// The file types: file-name extensions and the dialogs' format names, in this order.
inline constexpr const char* kPresetFileType = "kalmor";
inline constexpr const char* kBackupFileType = "kalmor_all";
inline constexpr const char* kFileTypes[2] = {kPresetFileType, kBackupFileType};

using ChunkTag = std::array<char, 4>;

constexpr ChunkTag MakeChunkTag(const char (&text)[5])
{
    return {text[0], text[1], text[2], text[3]};
}

inline constexpr ChunkTag kChunkPreset = MakeChunkTag("pret");  // the container, and the MIDI records
inline constexpr ChunkTag kChunkName = MakeChunkTag("name");
inline constexpr std::array<ChunkTag, 5> kEffectSlotChunks = {MakeChunkTag("fxga"), MakeChunkTag("fxco"),
                                                             MakeChunkTag("fxlf"), MakeChunkTag("fxvo"),
                                                             MakeChunkTag("fxli")};
inline constexpr ChunkTag kChunkGlobal = MakeChunkTag("cust");
inline constexpr ChunkTag kChunkSetlists = MakeChunkTag("setl");

struct FileHeader {
    std::array<char, kFileKindLength> kind{};
    std::uint32_t signature = 0;
    std::uint32_t reserved = 0;
    std::uint32_t version = 0;

    // A header of the kind with the build's file signature and the current version.
    static FileHeader Make(const char (&kind)[kFileKindLength + 1]);
    std::array<std::uint8_t, kFileHeaderSize> Encode() const;
    static FileHeader Decode(std::span<const std::uint8_t, kFileHeaderSize> bytes);
    // The kind over exactly its 16 bytes.
    bool IsKind(const char (&kind)[kFileKindLength + 1]) const;
};

struct FileChunk {
    ChunkTag tag{};
    std::uint32_t size = 0;  // of the payload, not counting this header
    std::uint32_t reserved = 0;
    std::uint32_t version = kChunkVersion;

    std::array<std::uint8_t, kFileChunkHeaderSize> Encode() const;
    static FileChunk Decode(std::span<const std::uint8_t, kFileChunkHeaderSize> bytes);
};

// Bits 0-12 of a record id are the id; bit 13 marks the layer-1 value, bit 14 the layer-2 value.
inline constexpr std::uint16_t kRecordIdMask = 0x1FFF;
inline constexpr std::uint16_t kRecordLayer1 = 0x2000;
inline constexpr std::uint16_t kRecordLayer2 = 0x4000;
inline constexpr std::uint16_t kRecordFlagBits = 0xE000;

struct ChunkRecord {
    std::uint16_t id = 0;
    std::int16_t value = 0;
};

// The 28-byte "name" record of a preset.
struct NameRecord {
    std::array<char, 3> tag{};
    std::array<char, 20> name{};
    bool storeFlag = false;

    std::array<std::uint8_t, kNameRecordSize> Encode() const;
    static NameRecord Decode(std::span<const std::uint8_t, kNameRecordSize> bytes);
};

// A record chunk in memory: its header and its records. The header's size follows the records.
struct RecordChunk {
    FileChunk header;
    std::vector<ChunkRecord> records;

    void AppendTo(std::vector<std::uint8_t>& file) const;
};

void PutLe16(std::vector<std::uint8_t>& out, std::uint16_t value);
void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value);
std::uint16_t GetLe16(const std::uint8_t* bytes);
std::uint32_t GetLe32(const std::uint8_t* bytes);
