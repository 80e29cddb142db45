/*
 * Shows an alert through the installed backend: Show settles the parent window, then calls the
 * backend's Run under a raised modal depth.
 */
#include "platform/AlertHost.h"

#include "platform/DialogParent.h"
#include "platform/ModalDepth.h"

namespace platform {

namespace {
AlertHost* g_host = nullptr;
}

AlertAnswer AlertHost::Show(const AlertRequest& request)
{
    AlertRequest resolved = request;
    if (resolved.parent == nullptr) {
        resolved.parent = DefaultDialogParent();
    }
    // Must live until Run returns, since quit requests wait on this depth.
    ModalScope modal;
    return Run(resolved);
}

AlertHost* GetAlertHost()
{
    return g_host;
}

AlertHost* SetAlertHost(AlertHost* host)
{
    AlertHost* previous = g_host;
    g_host = host;
    return previous;
}

}  // namespace platform
