#pragma once

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

// What the launch tests read of a program this process starts: the descriptors it would inherit,
// and what kalmor-test-updater recorded of its start.

// The descriptors this process holds that a program it starts inherits: standard input, output
// and error, and whatever the test's own starter left open without close-on-exec.
inline std::set<int> InheritableDescriptors()
{
    std::set<int> fds;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) {
            fds.insert(fd);
        }
    }
    return fds;
}

// What the recording updater wrote to its log: its arguments and the descriptors it found open.
struct UpdaterRecord {
    std::vector<std::string> arguments;
    std::set<int> descriptors;
};

inline UpdaterRecord ReadUpdaterRecord(const std::filesystem::path& log)
{
    UpdaterRecord recorded;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("arg ", 0) == 0) {
            recorded.arguments.push_back(line.substr(line.find(' ', 4) + 1));
        } else if (line.rfind("fd ", 0) == 0) {
            recorded.descriptors.insert(std::stoi(line.substr(3)));
        }
    }
    return recorded;
}
