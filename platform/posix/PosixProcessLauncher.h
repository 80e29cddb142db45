#pragma once

#include "platform/ProcessLauncher.h"

namespace platform {

// The launch through posix_spawn(3) (which reports a program that cannot be executed as its own
// failure) and waitpid(2), retried when a signal interrupts it.
class PosixProcessLauncher final : public ProcessLauncher {
public:
    static PosixProcessLauncher& Instance();

    bool IsRunnable(const std::string& path) override;
    bool RunAndWait(const std::string& path, const std::vector<std::string>& arguments) override;
};

}  // namespace platform
