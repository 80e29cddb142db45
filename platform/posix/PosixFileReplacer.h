#pragma once

#include "platform/FileReplacer.h"

namespace platform {

// The replacement through POSIX calls: a new file beside the target (mode 0666 less the umask),
// written in full, fsync'ed and closed, then rename(2)d over the target; the folder is synced
// afterwards so that the rename itself survives a crash.
class PosixFileReplacer final : public FileReplacer {
public:
    static PosixFileReplacer& Instance();

    bool Replace(const std::string& path, std::span<const std::uint8_t> bytes) override;
};

}  // namespace platform
