/*
 * Turns the headers and records of preset files into bytes and back, field by field at fixed
 * offsets, so the layout depends neither on struct padding nor on the machine's byte order. The
 * fixed-size parts are encoded into a zeroed array with numbers written in place, while record
 * chunks of varying length are appended to a growing vector. The decoders only unpack: kind,
 * signature, version and sizes are left for the caller to check.
 */
#include "pedal/PresetFileFormat.h"

#include <algorithm>
#include <cstring>

#include "kalmor/Settings.h"

namespace {

// Overwrites four bytes in place, lowest first; `at + 4` must not exceed N.
template <std::size_t N>
void Put32At(std::array<std::uint8_t, N>& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

void PutLe16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::uint16_t GetLe16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t GetLe32(const std::uint8_t* bytes)
{
    // Each byte is widened before its shift, since a byte of 0x80 or more moved up by 24 would not
    // fit a signed int. The bytes 01 02 00 00 give 513.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

FileHeader FileHeader::Make(const char (&kind)[kFileKindLength + 1])
{
    FileHeader header;
    // Takes 16 of the literal's 17 characters, leaving out the NUL; a literal of another length
    // does not compile.
    std::memcpy(header.kind.data(), kind, kFileKindLength);
    header.signature = settings::kFileSignature;
    header.version = kFileFormatVersion;
    return header;
}

std::array<std::uint8_t, kFileHeaderSize> FileHeader::Encode() const
{
    std::array<std::uint8_t, kFileHeaderSize> bytes{};
    std::memcpy(bytes.data(), kind.data(), kFileKindLength);
    Put32At(bytes, 16, signature);
    Put32At(bytes, 20, reserved);
    Put32At(bytes, 24, version);
    return bytes;
}

FileHeader FileHeader::Decode(std::span<const std::uint8_t, kFileHeaderSize> bytes)
{
    FileHeader header;
    std::memcpy(header.kind.data(), bytes.data(), kFileKindLength);
    header.signature = GetLe32(bytes.data() + 16);
    header.reserved = GetLe32(bytes.data() + 20);
    header.version = GetLe32(bytes.data() + 24);
    return header;
}

bool FileHeader::IsKind(const char (&wanted)[kFileKindLength + 1]) const
{
    // A string comparison could run on past the array, which need not hold a NUL.
    return std::memcmp(kind.data(), wanted, kFileKindLength) == 0;
}

std::array<std::uint8_t, kFileChunkHeaderSize> FileChunk::Encode() const
{
    std::array<std::uint8_t, kFileChunkHeaderSize> bytes{};
    std::memcpy(bytes.data(), tag.data(), tag.size());
    Put32At(bytes, 4, size);
    Put32At(bytes, 8, reserved);
    Put32At(bytes, 12, version);
    return bytes;
}

FileChunk FileChunk::Decode(std::span<const std::uint8_t, kFileChunkHeaderSize> bytes)
{
    FileChunk chunk;
    std::memcpy(chunk.tag.data(), bytes.data(), chunk.tag.size());
    chunk.size = GetLe32(bytes.data() + 4);
    chunk.reserved = GetLe32(bytes.data() + 8);
    chunk.version = GetLe32(bytes.data() + 12);
    return chunk;
}

// Bytes 0 to 2 hold the tag, 4 to 23 the name and 25 the flag. Bytes 3, 24, 26 and 27 stay zero,
// which leaves a NUL after each text.
std::array<std::uint8_t, kNameRecordSize> NameRecord::Encode() const
{
    std::array<std::uint8_t, kNameRecordSize> bytes{};
    for (std::size_t i = 0; i < tag.size(); ++i) {
        // Tag characters lose their top bit here; the name below keeps all eight bits.
        bytes[i] = static_cast<std::uint8_t>(tag[i] & 0x7F);
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        bytes[4 + i] = static_cast<std::uint8_t>(name[i]);
    }
    bytes[25] = storeFlag ? 1 : 0;
    return bytes;
}

NameRecord NameRecord::Decode(std::span<const std::uint8_t, kNameRecordSize> bytes)
{
    NameRecord record;
    std::copy_n(bytes.begin(), record.tag.size(), record.tag.begin());
    std::copy_n(bytes.begin() + 4, record.name.size(), record.name.begin());
    // Any nonzero byte counts as set, and Encode writes it back as 1.
    record.storeFlag = bytes[25] != 0;
    return record;
}

void RecordChunk::AppendTo(std::vector<std::uint8_t>& file) const
{
    FileChunk written = header;
    // Counted from the records at this moment, whatever size the stored header has: 12 records
    // give 48.
    written.size = static_cast<std::uint32_t>(records.size() * kChunkRecordSize);
    const auto bytes = written.Encode();
    file.insert(file.end(), bytes.begin(), bytes.end());
    for (const ChunkRecord& record : records) {
        PutLe16(file, record.id);
        // The cast keeps the bit pattern, so -2 is written as FE FF and is -2 again once read as
        // signed.
        PutLe16(file, static_cast<std::uint16_t>(record.value));
    }
}
