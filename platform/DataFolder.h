#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The folder that holds the program's data (image packs, icon, fonts): $KALMOR_DATA_DIR when it
// is set and not empty; else the build tree's "resources" folder when the executable runs from
// the build tree (<build>/<folder>/program beside <build>/resources); else <prefix>/share/kalmor
// for an executable installed as <prefix>/bin/program. Empty when the executable is unknown.
std::string GetDataFolder();

// The rule of GetDataFolder with its inputs given: the override (empty for none), the
// executable's absolute path and a test for an existing folder.
std::string ResolveDataFolder(std::string_view overrideFolder, const std::string& executablePath,
                              const std::function<bool(const std::string&)>& isFolder);

// The resource folder of the bundle with this identifier. The program is its own and only
// bundle, so any identifier but the empty one names the data folder; nothing when that folder
// does not exist.
std::optional<std::string> GetBundleResourceFolder(std::string_view bundleId);

// The path of the resource file of that name directly inside the folder, when it exists as a
// regular file. A name that is empty, ".", ".." or holds a "/" names no resource.
std::optional<std::string> FindResourceFile(const std::string& folder, std::string_view name);

// Both steps: the resource file of that name in the bundle with this identifier.
std::optional<std::string> FindBundleResource(std::string_view bundleId, std::string_view name);

}  // namespace platform
