#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// One image pack opened for reading, with its size and its index (a 32-bit big-endian count,
// then 16 bytes an entry: id, record offset, 64-bit record length). Opened close-on-exec, so that
// an updater started later does not inherit it.
class ImagePackFile {
public:
    static constexpr std::uint32_t kMaxEntries = 4095;
    static constexpr std::size_t kEntryBytes = 16;

    explicit ImagePackFile(const std::string& path);
    ~ImagePackFile();
    ImagePackFile(const ImagePackFile&) = delete;
    ImagePackFile& operator=(const ImagePackFile&) = delete;

    // Opened, its size known, and a count of 1 to kMaxEntries with the whole index read.
    bool Usable() const { return m_usable; }
    std::uint64_t Size() const { return m_size; }
    std::uint32_t Count() const { return m_count; }
    // Entry i of the index, kEntryBytes long.
    const std::uint8_t* Entry(std::uint32_t i) const { return m_index.get() + i * kEntryBytes; }
    // Reads exactly count bytes at the offset; false for a failed read or a file that ends first.
    bool Read(void* buffer, std::uint64_t count, std::uint64_t offset);

    // Calls `use` with the pack at the path: the one a ScopedImagePackRun keeps open, else one
    // opened for this call alone.
    static void Use(const std::string& path, const std::function<void(ImagePackFile&)>& use);

private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
    std::uint32_t m_count = 0;
    std::unique_ptr<std::uint8_t[]> m_index;
    bool m_usable = false;
};

// While one lives, every pack a load or check reads stays open with its index read until the last
// one ends, so that a run of loads (start-up loading the page's images) opens each pack once
// instead of once per image. What the loads find is the same. Runs nest; any thread may load.
class ScopedImagePackRun {
public:
    ScopedImagePackRun();
    ~ScopedImagePackRun();
    ScopedImagePackRun(const ScopedImagePackRun&) = delete;
    ScopedImagePackRun& operator=(const ScopedImagePackRun&) = delete;
};
