/*
 * Holds the installed opener as a plain pointer; replacing it deletes nothing.
 */
#include "platform/UrlOpener.h"

namespace platform {

namespace {
UrlOpener* g_opener = nullptr;
}

UrlOpener* GetUrlOpener()
{
    return g_opener;
}

UrlOpener* SetUrlOpener(UrlOpener* opener)
{
    UrlOpener* previous = g_opener;
    g_opener = opener;
    return previous;
}

}  // namespace platform
