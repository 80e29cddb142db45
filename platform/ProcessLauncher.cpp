/*
 * Chooses the launcher for helper programs and works out where a helper lives. FindHelperProgram
 * reads the environment and the path of the running executable; ResolveHelperProgram decides from
 * its arguments alone.
 */
#include "platform/ProcessLauncher.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/posix/PosixProcessLauncher.h"

namespace platform {

namespace {
ProcessLauncher* g_launcher = nullptr;
}

ProcessLauncher& GetProcessLauncher()
{
    return g_launcher ? *g_launcher : PosixProcessLauncher::Instance();
}

ProcessLauncher* SetProcessLauncher(ProcessLauncher* launcher)
{
    ProcessLauncher* previous = g_launcher;
    g_launcher = launcher;
    return previous;
}

std::string ResolveHelperProgram(std::string_view overridePath, std::string_view configuredPath,
                                 const std::string& executablePath)
{
    namespace fs = std::filesystem;
    const fs::path chosen(std::string(overridePath.empty() ? configuredPath : overridePath));
    if (chosen.empty()) {
        return {};
    }
    if (chosen.is_absolute()) {
        return chosen.string();
    }
    if (executablePath.empty()) {
        return {};
    }
    // With /opt/app/bin/editor as the executable, ../lib/tool gives /opt/app/bin/../lib/tool; the
    // dots are kept.
    return (fs::path(executablePath).parent_path() / chosen).string();
}

std::string FindHelperProgram(const char* environmentVariable, std::string_view configuredPath)
{
    const char* overridePath = environmentVariable != nullptr ? std::getenv(environmentVariable) : nullptr;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An unset variable becomes "" because a string_view cannot be made from a null pointer. If
    // the link cannot be read, only an absolute helper path still resolves.
    return ResolveHelperProgram(overridePath != nullptr ? overridePath : "", configuredPath,
                                ec ? std::string() : exe.string());
}

}  // namespace platform
