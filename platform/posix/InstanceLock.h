#pragma once

#include <string>

namespace platform {

// Keeps a second launch from starting a second editor: the first process holds an exclusive
// lock on a file in the user's runtime folder until it ends (the kernel drops the lock when the
// process dies, however it dies). When the runtime folder cannot hold the lock (missing, not
// writable, a link in the lock's place), the user's cache folder holds it, so that two editors
// never share a pedal and a preferences file unknowingly.
class InstanceLock {
public:
    enum class Result {
        kAcquired,       // this process is the running editor
        kHeldElsewhere,  // another process is: leave it as it is
        kUnavailable,    // no folder could hold the lock at all: run without it
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // `name` is a plain file name (no '/').
    Result Acquire(const std::string& name);
    void Release();
    // Where the lock was taken or found held; empty otherwise. The running editor's other
    // files for a second launch belong beside it.
    const std::string& Folder() const { return m_folder; }

    // $XDG_RUNTIME_DIR when it is an absolute path, else the user's cache folder.
    static std::string RuntimeFolder();
    // $XDG_CACHE_HOME when it is an absolute path, else ~/.cache; made when missing.
    static std::string CacheFolder();

private:
    int m_fd = -1;
    std::string m_folder;
};

}  // namespace platform
