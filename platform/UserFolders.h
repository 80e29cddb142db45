#pragma once

#include <optional>
#include <string>

namespace platform {

// Folders of the current user that the program keeps its own files in.
class UserFolders {
public:
    virtual ~UserFolders() = default;
    // The absolute path of the program's support folder (no trailing slash), made when it is
    // missing; nullopt when it cannot be found or made.
    virtual std::optional<std::string> AppSupportFolder() = 0;
};

// The folders the program uses: the system's unless a test put others in place.
UserFolders& GetUserFolders();
// nullptr puts the system's back. Returns the previous one (null for the system's).
UserFolders* SetUserFolders(UserFolders* folders);

}  // namespace platform
