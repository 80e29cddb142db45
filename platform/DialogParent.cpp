/*
 * Holds the one window handle that dialogs without a parent use.
 */
#include "platform/DialogParent.h"

namespace platform {

namespace {
void* g_parent = nullptr;
}

void SetDefaultDialogParent(void* window)
{
    g_parent = window;
}

void* DefaultDialogParent()
{
    return g_parent;
}

}  // namespace platform
