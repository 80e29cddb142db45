/*
 * Lays image records out as numbered pack files and puts them on disk. WriteImagePacks drives the
 * rest: SplitIntoPacks groups the records, EncodeImagePack builds the bytes of a group in memory,
 * and WriteFileAtomically stores them under the name for the group's number. Packs written before
 * a failure stay on disk, and old higher-numbered packs are removed last.
 */
#include "tools/imagepack/ImagePackWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "toolkit/CCBitmap.h"

namespace {

constexpr std::uint64_t kEntryBytes = 16;

void PutBig32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = std::uint8_t(v >> 24);
    out[at + 1] = std::uint8_t(v >> 16);
    out[at + 2] = std::uint8_t(v >> 8);
    out[at + 3] = std::uint8_t(v);
}

}  // namespace

bool SplitIntoPacks(const std::vector<PackRecord>& records, const PackLimits& limits,
                    std::vector<std::vector<PackRecord>>* packs)
{
    packs->clear();
    // Record offsets are 32 bits wide, whatever the limit asks.
    const std::uint64_t maxFileBytes = std::min<std::uint64_t>(limits.maxFileBytes, 0xFFFFFFFFu);
    // Counts the record bytes of the last pack alone, so it returns to 0 whenever a new pack is
    // opened.
    std::uint64_t recordBytes = 0;
    // Size of a pack file: the count, the index and the records. Two records of 100 and 50 bytes
    // need 4 + 2 * 16 + 150 = 186 bytes.
    auto fileBytes = [&](std::size_t entries, std::uint64_t bytes) { return 4 + entries * kEntryBytes + bytes; };
    for (const PackRecord& r : records) {
        // Tests the record against a pack of its own, so one that passes is sure to fit the fresh
        // pack opened below.
        if (r.bytes.empty() || limits.maxEntries == 0 || fileBytes(1, r.bytes.size()) > maxFileBytes) {
            return false;
        }
        if (packs->empty() || packs->back().size() >= limits.maxEntries ||
            fileBytes(packs->back().size() + 1, recordBytes + r.bytes.size()) > maxFileBytes) {
            packs->emplace_back();
            recordBytes = 0;
        }
        packs->back().push_back(r);
        recordBytes += r.bytes.size();
    }
    return true;
}

std::vector<std::uint8_t> EncodeImagePack(const std::vector<PackRecord>& records, std::int32_t packNumber,
                                          const RecordCipher& encipher)
{
    // The count and the whole index are reserved first, so records can be appended and out.size()
    // is the offset of the next one. With two records the first starts at 36.
    std::vector<std::uint8_t> out(4 + records.size() * kEntryBytes, 0);
    PutBig32(out, 0, static_cast<std::uint32_t>(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const PackRecord& r = records[i];
        const std::size_t entry = 4 + i * kEntryBytes;
        const std::uint64_t length = r.bytes.size();
        PutBig32(out, entry, r.id);
        PutBig32(out, entry + 4, static_cast<std::uint32_t>(out.size()));
        PutBig32(out, entry + 8, static_cast<std::uint32_t>(length >> 32));
        PutBig32(out, entry + 12, static_cast<std::uint32_t>(length));
        const std::size_t at = out.size();
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
        // Works on the copy inside the pack, so the caller's records stay plain. The pointer is
        // taken after the insert, which may have moved the buffer.
        if (encipher && length > 0) {
            encipher(packNumber, r.id, out.data() + at, static_cast<std::uint32_t>(length));
        }
    }
    return out;
}

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wbe");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up here even though fwrite reported
    // success.
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    // The temporary file sits in the target's folder, so the rename stays within one file system
    // and can replace the old file in one step.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

bool WriteImagePacks(const std::string& folder, const std::string& baseName, const std::vector<PackRecord>& records,
                     const RecordCipher& encipher, const PackLimits& limits, std::vector<std::string>* written,
                     std::string* error)
{
    std::vector<std::vector<PackRecord>> packs;
    if (!SplitIntoPacks(records, limits, &packs)) {
        *error = "a record is empty or does not fit into one pack";
        return false;
    }
    if (packs.empty()) {
        packs.emplace_back();  // an empty pack still marks the start of the search
    }
    written->clear();
    const std::filesystem::path dir(folder);
    for (std::size_t n = 0; n < packs.size(); ++n) {
        const std::string path = (dir / ImagePackFileName(baseName, std::int32_t(n))).string();
        if (!WriteFileAtomically(path, EncodeImagePack(packs[n], std::int32_t(n), encipher))) {
            *error = path + ": cannot be written";
            return false;
        }
        written->push_back(path);
    }
    // Begins at the first number not written and stops at the first gap, where remove returns
    // false without an error. If three packs existed and one was written now, numbers 1 and 2 go
    // and the loop ends at 3.
    for (auto n = std::int32_t(packs.size());; ++n) {
        const std::filesystem::path stale = dir / ImagePackFileName(baseName, n);
        std::error_code ec;
        if (!std::filesystem::remove(stale, ec)) {
            if (ec) {
                *error = stale.string() + ": an old pack cannot be removed";
                return false;
            }
            break;
        }
    }
    return true;
}
