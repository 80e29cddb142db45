/*
 * Takes an exclusive flock on a named file and remembers the folder it was in. Acquire tries the
 * runtime folder, then the cache folder if that is a different one, and moves on only when a file
 * cannot be opened or locked. The open descriptor carries the lock, so m_fd stays open until
 * Release.
 */
#include "platform/posix/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

enum class Attempt { kAcquired, kHeldElsewhere, kFailed };

Attempt TryLock(const std::string& path, int& fd)
{
    // Without O_CLOEXEC a program started from here would inherit the descriptor and could keep
    // the lock after this process ends.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Attempt::kFailed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return Attempt::kAcquired;
    }
    // Saved first because close may change errno.
    const int error = errno;
    ::close(fd);
    fd = -1;
    return error == EWOULDBLOCK ? Attempt::kHeldElsewhere : Attempt::kFailed;
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::RuntimeFolder()
{
    const std::string folder = AbsoluteEnv("XDG_RUNTIME_DIR");
    return folder.empty() ? CacheFolder() : folder;
}

std::string InstanceLock::CacheFolder()
{
    std::string folder = AbsoluteEnv("XDG_CACHE_HOME");
    if (folder.empty()) {
        const std::string home = AbsoluteEnv("HOME");
        if (home.empty()) {
            return {};
        }
        folder = home + "/.cache";
    }
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

InstanceLock::Result InstanceLock::Acquire(const std::string& name)
{
    if (m_fd >= 0) {
        return Result::kAcquired;
    }
    if (name.empty() || name.find('/') != std::string::npos) {
        return Result::kUnavailable;
    }
    std::vector<std::string> folders{RuntimeFolder()};
    if (const std::string cache = CacheFolder(); cache != folders.front()) {
        folders.push_back(cache);
    }
    for (const std::string& folder : folders) {
        if (folder.empty()) {
            continue;
        }
        int fd = -1;
        switch (TryLock(folder + "/" + name, fd)) {
        case Attempt::kAcquired:
            m_fd = fd;
            m_folder = folder;
            return Result::kAcquired;
        case Attempt::kHeldElsewhere:
            m_folder = folder;
            // Going on to the cache folder here would give the second process a lock of its own.
            return Result::kHeldElsewhere;
        case Attempt::kFailed:
            break;
        }
    }
    return Result::kUnavailable;
}

// The lock file stays on disk: unlinking it would let one process hold the old file while another
// locks a new one.
void InstanceLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_folder.clear();
}

}  // namespace platform
