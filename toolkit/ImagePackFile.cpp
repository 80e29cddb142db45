/*
 * Reads image packs and shares open ones between loads. The constructor checks the count and reads
 * the whole index, and Use hands the pack to a callback. While a run's depth is above zero, Use
 * takes packs from a process-wide map under one lock; otherwise it opens one that closes when the
 * call ends.
 */
#include "toolkit/ImagePackFile.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <new>

namespace {

std::uint32_t ReadBig32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The packs a run keeps open, by path; its lock also keeps one pack's reads from mixing with
// another thread's.
struct PackRun {
    std::mutex lock;
    int depth = 0;
    std::map<std::string, std::unique_ptr<ImagePackFile>> packs;
};

PackRun& Run()
{
    static PackRun run;
    return run;
}

}  // namespace

ImagePackFile::ImagePackFile(const std::string& path) : m_file(std::fopen(path.c_str(), "rbe"))
{
    struct stat status {};
    if (m_file == nullptr || fstat(fileno(m_file), &status) != 0) {
        return;
    }
    m_size = static_cast<std::uint64_t>(status.st_size);
    std::uint8_t countBytes[4];
    if (!Read(countBytes, sizeof countBytes, 0)) {
        return;
    }
    m_count = ReadBig32(countBytes);
    // The limit also bounds the allocation below: 4095 entries of 16 bytes are 65520 bytes. A
    // refused count stays in m_count, so check Usable before calling Entry.
    if (m_count == 0 || m_count > kMaxEntries) {
        return;
    }
    m_index.reset(new (std::nothrow) std::uint8_t[m_count * kEntryBytes]);
    m_usable = m_index != nullptr && Read(m_index.get(), m_count * kEntryBytes, 4);
}

ImagePackFile::~ImagePackFile()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool ImagePackFile::Read(void* buffer, std::uint64_t count, std::uint64_t offset)
{
    return m_file != nullptr && offset <= std::uint64_t(INT64_MAX) &&
           fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, count, m_file) == count;
}

void ImagePackFile::Use(const std::string& path, const std::function<void(ImagePackFile&)>& use)
{
    PackRun& run = Run();
    std::unique_lock<std::mutex> lock(run.lock);
    if (run.depth == 0) {
        // Without a run the pack is private to this call, so the callback runs unlocked.
        lock.unlock();
        ImagePackFile pack(path);
        use(pack);
        return;
    }
    std::unique_ptr<ImagePackFile>& pack = run.packs[path];
    if (pack == nullptr) {
        pack = std::make_unique<ImagePackFile>(path);
    }
    // The lock is still held here and is not recursive, so during a run the callback must not call
    // Use or start or end a run.
    use(*pack);
}

ScopedImagePackRun::ScopedImagePackRun()
{
    PackRun& run = Run();
    const std::lock_guard<std::mutex> lock(run.lock);
    ++run.depth;
}

ScopedImagePackRun::~ScopedImagePackRun()
{
    PackRun& run = Run();
    const std::lock_guard<std::mutex> lock(run.lock);
    if (--run.depth == 0) {
        run.packs.clear();
    }
}
