#pragma once

#include <string>

namespace platform {

// Opens an address with the user's default handler for its scheme, without a shell.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address is not valid or no handler would take it.
    virtual bool Open(const std::string& url) = 0;
};

// The opener the program uses; null until start-up installs one (addresses then stay unopened).
UrlOpener* GetUrlOpener();
// Returns the previous opener.
UrlOpener* SetUrlOpener(UrlOpener* opener);

}  // namespace platform
