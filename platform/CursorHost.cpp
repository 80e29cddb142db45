/*
 * Keeps the process cursor host behind an atomic pointer. While that is null, callers get a host
 * whose methods do nothing, so they need no null check.
 */
#include "platform/CursorHost.h"

#include <atomic>

namespace platform {

namespace {

class NoCursorHost final : public CursorHost {
public:
    void SetShape(CursorShape) override {}
    void Hide() override {}
    void Show() override {}
    void Warp(std::int32_t, std::int32_t) override {}
};

NoCursorHost g_noCursorHost;
std::atomic<CursorHost*> g_cursorHost{nullptr};

}  // namespace

CursorHost& GetCursorHost()
{
    CursorHost* host = g_cursorHost.load(std::memory_order_acquire);
    return host ? *host : g_noCursorHost;
}

CursorHost* SetCursorHost(CursorHost* host)
{
    // The exchange swaps and returns the old host in one step.
    return g_cursorHost.exchange(host, std::memory_order_acq_rel);
}

}  // namespace platform
