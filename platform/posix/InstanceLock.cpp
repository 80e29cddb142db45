#include "platform/posix/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::RuntimeFolder()
{
    std::string folder = AbsoluteEnv("XDG_RUNTIME_DIR");
    if (!folder.empty()) {
        return folder;
    }
    folder = AbsoluteEnv("XDG_CACHE_HOME");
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
    const std::string folder = RuntimeFolder();
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos) {
        return Result::kUnavailable;
    }
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Result::kUnavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::kHeldElsewhere : Result::kUnavailable;
    }
    m_fd = fd;
    return Result::kAcquired;
}

void InstanceLock::Release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

}  // namespace platform
