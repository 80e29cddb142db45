/*
 * Finds the user's base folders from the environment, with the home folder as the fallback, and
 * makes the program's own folder inside the data folder. DataHome and ConfigHome only build
 * strings; AppSupportFolder also creates its folder and returns the path only once that exists.
 */
#include "platform/posix/XdgUserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

constexpr const char* kSupportFolderName = "Kalmor";

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home);
    }
    // The password database is asked only when HOME is unset or relative. sysconf may give -1 for
    // no fixed limit, hence the 16384 bytes instead.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    // Copied out here because pw_dir points into the local buffer.
    return std::string(found->pw_dir);
}

// A base directory by the freedesktop.org rules: the variable when it holds an absolute path
// (a relative value is ignored), else the fallback inside the home folder.
std::optional<std::string> BaseDirectory(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        return std::string(value);
    }
    std::optional<std::string> home = HomeFolder();
    if (!home) {
        return std::nullopt;
    }
    if (home->size() > 1 && home->back() == '/') {
        home->pop_back();
    }
    return *home + fallback;
}

}  // namespace

std::optional<std::string> XdgUserFolders::DataHome()
{
    return BaseDirectory("XDG_DATA_HOME", "/.local/share");
}

std::optional<std::string> XdgUserFolders::ConfigHome()
{
    return BaseDirectory("XDG_CONFIG_HOME", "/.config");
}

std::optional<std::string> XdgUserFolders::AppSupportFolder()
{
    std::optional<std::string> dataHome = DataHome();
    if (!dataHome) {
        return std::nullopt;
    }
    while (dataHome->size() > 1 && dataHome->back() == '/') {
        dataHome->pop_back();
    }
    // A data folder of "/" counts as empty here, which gives "/Kalmor" and not "//Kalmor".
    std::string folder = (*dataHome == "/" ? std::string() : *dataHome) + "/" + kSupportFolderName;
    if (!MakePrivateFolders(folder)) {
        return std::nullopt;
    }
    return folder;
}

bool MakePrivateFolders(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    std::size_t next = 0;
    while (next != std::string::npos) {
        // Starting one past the last slash skips a leading one: "/a/b" is tried as "/a", then as
        // "/a/b", where find gives npos and the loop ends.
        next = path.find('/', next + 1);
        const std::string part = path.substr(0, next);
        if (part.empty() || IsFolder(part)) {
            continue;
        }
        // EEXIST is accepted when a folder stands there now, as when another process made it since
        // the check.
        if (::mkdir(part.c_str(), 0700) != 0 && !(errno == EEXIST && IsFolder(part))) {
            return false;
        }
    }
    return IsFolder(path);
}

}  // namespace platform
