/*
 * Runs a program with the caller's own environment and blocks until it has ended.
 */
#include "platform/posix/PosixProcessLauncher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform {

PosixProcessLauncher& PosixProcessLauncher::Instance()
{
    static PosixProcessLauncher launcher;
    return launcher;
}

bool PosixProcessLauncher::IsRunnable(const std::string& path)
{
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool PosixProcessLauncher::RunAndWait(const std::string& path, const std::vector<std::string>& arguments)
{
    if (path.empty() || arguments.empty()) {
        return false;
    }
    // The pointers borrow the caller's strings, which outlive the spawn call; the null pushed last
    // marks the end of argv.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    if (::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    for (;;) {
        if (::waitpid(child, &status, 0) == child) {
            // True means only that the program started and ended: its exit status is not looked
            // at, so an exit code of 1 also gives true.
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

}  // namespace platform
