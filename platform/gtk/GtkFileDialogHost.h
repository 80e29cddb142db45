#pragma once

#include "platform/FileDialogHost.h"

namespace platform {

// Open and save dialogs as GtkFileChooserDialog (GTK's own chooser: the desktop portal's takes
// no custom filter). Main thread only, after GTK has been initialised.
class GtkFileDialogHost final : public FileDialogHost {
protected:
    FileDialogReply Run(const FileDialogRequest& request) override;
};

}  // namespace platform
