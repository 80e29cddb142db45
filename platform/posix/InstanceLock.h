#pragma once

#include <string>

namespace platform {

// Keeps a second launch from starting a second editor: the first process holds an exclusive
// lock on a file in the user's runtime folder until it ends (the kernel drops the lock when the
// process dies, however it dies).
class InstanceLock {
public:
    enum class Result {
        kAcquired,       // this process is the running editor
        kHeldElsewhere,  // another process is: leave it as it is
        kUnavailable,    // the lock could not be taken at all: run without it
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // `name` is a plain file name (no '/').
    Result Acquire(const std::string& name);
    void Release();

    // $XDG_RUNTIME_DIR when it is an absolute path, else the user's cache folder.
    static std::string RuntimeFolder();

private:
    int m_fd = -1;
};

}  // namespace platform
