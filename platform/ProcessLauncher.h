#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Runs a separate program and waits for it: no shell, the argument vector exactly as given
// (argument 0 included) and the process's environment. The child inherits standard input, output
// and error only, since every other descriptor the program holds is opened close-on-exec.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // The path names a regular file the process may execute.
    virtual bool IsRunnable(const std::string& path) = 0;
    // True when the program started and was waited for until it exited, whatever its exit status.
    virtual bool RunAndWait(const std::string& path, const std::vector<std::string>& arguments) = 0;
};

// The launcher every part of the program uses; the system's own unless a test put another.
ProcessLauncher& GetProcessLauncher();
// nullptr puts the system's back. Returns the previous one (null for the system's).
ProcessLauncher* SetProcessLauncher(ProcessLauncher* launcher);

// Where a helper program lives: the override when it is not empty, else the configured path; a
// relative path is taken from the folder of the executable (never from the working directory),
// so nothing at all when the executable is unknown.
std::string ResolveHelperProgram(std::string_view overridePath, std::string_view configuredPath,
                                 const std::string& executablePath);
// The same with the environment variable of that name as the override and this process's
// executable.
std::string FindHelperProgram(const char* environmentVariable, std::string_view configuredPath);

}  // namespace platform
