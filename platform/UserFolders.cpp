/*
 * Hands out the installed folders or, with none installed, one system object built on the first
 * call that needs it.
 */
#include "platform/UserFolders.h"

#include "platform/posix/XdgUserFolders.h"

namespace platform {

namespace {
UserFolders* g_folders = nullptr;
}

UserFolders& GetUserFolders()
{
    if (g_folders != nullptr) {
        return *g_folders;
    }
    static XdgUserFolders system;
    return system;
}

UserFolders* SetUserFolders(UserFolders* folders)
{
    UserFolders* previous = g_folders;
    g_folders = folders;
    return previous;
}

}  // namespace platform
