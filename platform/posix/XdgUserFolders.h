#pragma once

#include <optional>
#include <string>

#include "platform/UserFolders.h"

namespace platform {

// The freedesktop.org base directories: the support folder is "Kalmor" in the user's data
// folder ($XDG_DATA_HOME, or ~/.local/share when that is unset or not absolute).
class XdgUserFolders final : public UserFolders {
public:
    std::optional<std::string> AppSupportFolder() override;

    // The user's data folder as the environment gives it, without making anything.
    static std::optional<std::string> DataHome();
    // The user's configuration folder: $XDG_CONFIG_HOME, or ~/.config when that is unset or not
    // absolute; nothing is made.
    static std::optional<std::string> ConfigHome();
};

// Makes the folder and any missing parents, each with mode 0700 (private to the user); folders
// that exist keep their mode. False when a part exists but is not a folder, or mkdir fails.
bool MakePrivateFolders(const std::string& path);

}  // namespace platform
