/*
 * Holds a plain pointer without owning it, so a backend must outlive its time here.
 */
#include "platform/HidBackend.h"

namespace platform {

namespace {
HidBackend* g_backend = nullptr;
}

HidBackend* GetHidBackend()
{
    return g_backend;
}

HidBackend* SetHidBackend(HidBackend* backend)
{
    HidBackend* previous = g_backend;
    g_backend = backend;
    return previous;
}

}  // namespace platform
