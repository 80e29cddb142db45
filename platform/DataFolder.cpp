/*
 * Locates the program's data folder and the files in it. GetDataFolder feeds the environment and
 * the executable's path to ResolveDataFolder, which holds the choice itself. The bundle lookups
 * build on that result and, unlike it, report a folder only when it exists.
 */
#include "platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

std::string ResolveDataFolder(std::string_view overrideFolder, const std::string& executablePath,
                              const std::function<bool(const std::string&)>& isFolder)
{
    if (!overrideFolder.empty()) {
        return std::string(overrideFolder);
    }
    if (executablePath.empty()) {
        return {};  // never a folder relative to the working directory
    }
    // Two levels up: /b/app/program gives /b, so /b/resources is tried first and /b/share/kalmor
    // is the fallback.
    const fs::path above = fs::path(executablePath).parent_path().parent_path();
    const fs::path buildTree = above / "resources";
    if (isFolder(buildTree.string())) {
        return buildTree.string();
    }
    // Returned without a test, so the folder may not exist.
    return (above / "share" / "kalmor").string();
}

std::string GetDataFolder()
{
    const char* env = std::getenv("KALMOR_DATA_DIR");
    std::error_code ec;
    // With an error code a failed read does not throw; it becomes an empty path, which resolves to
    // no folder unless the override is set.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ResolveDataFolder(env ? env : "", ec ? std::string() : exe.string(), [](const std::string& p) {
        std::error_code e;
        return fs::is_directory(p, e);
    });
}

std::optional<std::string> GetBundleResourceFolder(std::string_view bundleId)
{
    if (bundleId.empty()) {
        return std::nullopt;
    }
    std::string folder = GetDataFolder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        return std::nullopt;
    }
    return folder;
}

std::optional<std::string> FindResourceFile(const std::string& folder, std::string_view name)
{
    // Only a single plain name passes, which keeps the lookup directly inside the folder. A NUL
    // would end the path early in system calls.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const fs::path path = fs::path(folder) / fs::path(std::string(name));
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    return path.string();
}

std::optional<std::string> FindBundleResource(std::string_view bundleId, std::string_view name)
{
    std::optional<std::string> folder = GetBundleResourceFolder(bundleId);
    if (!folder) {
        return std::nullopt;
    }
    return FindResourceFile(*folder, name);
}

}  // namespace platform
