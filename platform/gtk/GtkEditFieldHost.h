#pragma once

#include "platform/EditFieldHost.h"

namespace platform {

class GtkWindowHost;

// Edit fields as GtkEntry widgets in the window's GtkOverlay, laid over the page at the request's
// rect, styled so that a field of 10-pixel text fits a small box. Main thread only.
class GtkEditFieldHost final : public EditFieldHost {
public:
    explicit GtkEditFieldHost(GtkWindowHost& window) : m_window(window) {}

protected:
    std::unique_ptr<EditField> Create(const EditFieldRequest& request, EditKeyHandler onKey) override;

private:
    GtkWindowHost& m_window;
};

}  // namespace platform
