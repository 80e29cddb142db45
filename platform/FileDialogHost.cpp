/*
 * Runs file dialogs through the installed backend, with the parent window settled and the modal
 * depth raised first.
 */
#include "platform/FileDialogHost.h"

#include "platform/DialogParent.h"
#include "platform/ModalDepth.h"

namespace platform {

namespace {
FileDialogHost* g_host = nullptr;
}

FileDialogReply FileDialogHost::Show(const FileDialogRequest& request)
{
    // A copy, since the request is const; a parent set by the caller is kept.
    FileDialogRequest resolved = request;
    if (resolved.parent == nullptr) {
        resolved.parent = DefaultDialogParent();
    }
    ModalScope modal;
    return Run(resolved);
}

FileDialogHost* GetFileDialogHost()
{
    return g_host;
}

FileDialogHost* SetFileDialogHost(FileDialogHost* host)
{
    FileDialogHost* previous = g_host;
    g_host = host;
    return previous;
}

}  // namespace platform
