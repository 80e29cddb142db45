#pragma once

namespace platform {

// The main window registers its native handle here so that alerts and dialogs open over it
// (and stay above it when it is kept above other windows). The handle is opaque to everything
// but the backend that made it; null means no parent.
void SetDefaultDialogParent(void* window);
void* DefaultDialogParent();

}  // namespace platform
