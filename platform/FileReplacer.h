#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Writes whole files by replacing them: the bytes go to a temporary file in the target's folder,
// every write is checked, the file is flushed and synced, and only then renamed over the target.
// A failure at any step leaves the old file as it was and no temporary file behind.
class FileReplacer {
public:
    virtual ~FileReplacer() = default;
    virtual bool Replace(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
};

// The replacer every part of the program uses; the system's own unless a test put another.
FileReplacer& GetFileReplacer();
// Replaces the process's replacer; nullptr puts the system's back. Returns the previous one.
FileReplacer* SetFileReplacer(FileReplacer* replacer);

}  // namespace platform
