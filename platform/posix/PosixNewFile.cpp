/*
 * Creates a file that must not exist yet, writes the bytes through to the disk, and on a later
 * failure removes what it made.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/NewFile.h"

namespace platform {

NewFileResult WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // O_EXCL lets the open itself decide whether the name is free, so there is no gap between
    // check and creation.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno == EEXIST ? NewFileResult::kExists : NewFileResult::kFailed;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(path.c_str());
        return NewFileResult::kFailed;
    }
    return NewFileResult::kWritten;
}

}  // namespace platform
