#pragma once

#include "platform/UrlOpener.h"

namespace platform {

// Opens addresses through GIO's default handler for the scheme; nothing goes through a shell.
class GtkUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace platform
