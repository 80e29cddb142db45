#pragma once

#include "platform/AlertHost.h"

namespace platform {

// Alerts as GtkMessageDialog, run modally over the parent window. Main thread only, after GTK
// has been initialised.
class GtkAlertHost final : public AlertHost {
protected:
    AlertAnswer Run(const AlertRequest& request) override;
};

}  // namespace platform
