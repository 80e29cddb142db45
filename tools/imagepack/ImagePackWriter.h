#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One image record of a pack, not yet enciphered.
struct PackRecord {
    std::uint32_t id = 0;
    std::vector<std::uint8_t> bytes;
};

// Enciphers a record in place for the given pack number and id; the loader's decipher hook must
// undo it. Empty: records are stored as they are.
using RecordCipher = std::function<void(std::int32_t packNumber, std::uint32_t id, std::uint8_t* bytes,
                                        std::uint32_t length)>;

// When a pack is full and the next records go into the pack with the next number. The index holds
// at most 4095 entries and every record must lie within the 32-bit offsets.
struct PackLimits {
    std::uint32_t maxEntries = 4095;
    std::uint64_t maxFileBytes = 0xFFFFFFFFu;
};

// Spreads the records, in their order, over as few packs as the limits allow. False when a single
// record cannot fit into an empty pack.
bool SplitIntoPacks(const std::vector<PackRecord>& records, const PackLimits& limits,
                    std::vector<std::vector<PackRecord>>* packs);

// The bytes of one pack file: the big-endian entry count, the index of 16-byte entries (id,
// offset, 64-bit length) and the records after it, each enciphered under its id and the pack
// number.
std::vector<std::uint8_t> EncodeImagePack(const std::vector<PackRecord>& records, std::int32_t packNumber,
                                          const RecordCipher& encipher);

// Writes the packs baseName, baseName with 1, 2, ... into the folder, each replaced atomically,
// and removes any higher-numbered pack left from an earlier run, since the loader searches on
// until the first missing file. The written paths go to *written.
bool WriteImagePacks(const std::string& folder, const std::string& baseName, const std::vector<PackRecord>& records,
                     const RecordCipher& encipher, const PackLimits& limits, std::vector<std::string>* written,
                     std::string* error);

// Writes the bytes to a temporary file beside the path and renames it into place.
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);
