/*
 * Runs timers as GLib sources on the default main context. Install creates a source and keeps it
 * in a map by handle; SetNextFire and Remove find it there and ignore unknown handles.
 * DispatchTimer sets the next ready time before calling back, so a callback's own SetNextFire has
 * the last word. A timer that comes due inside a modal loop uses up that firing without a
 * callback.
 */
#include "platform/gtk/GlibEventLoopTimers.h"

#include <glib.h>

#include "platform/ModalDepth.h"

namespace platform {

namespace {

struct TimerSource {
    // Must stay first: GLib allocates the whole struct through g_source_new, and the casts between
    // GSource and TimerSource rely on it.
    GSource source;
    TimerHandle handle;
    TimerCallback callback;
    void* userData;
    gint64 intervalUs;
    gint64 dueUs;  // the ready time this firing was scheduled for
};

gboolean DispatchTimer(GSource* source, GSourceFunc, gpointer)
{
    auto* timer = reinterpret_cast<TimerSource*>(source);
    const gint64 now = g_source_get_time(source);
    if (timer->intervalUs > 0) {
        // The next period after now: a loop that was blocked skips what it missed.
        const gint64 late = now > timer->dueUs ? now - timer->dueUs : 0;
        // Keeps the original beat. With an interval of 10000, due at 50000 and now 73000, late is
        // 23000, so three periods are added and the next firing is at 80000; on time, just one is
        // added.
        timer->dueUs += (late / timer->intervalUs + 1) * timer->intervalUs;
        g_source_set_ready_time(source, timer->dueUs);
    } else {
        g_source_set_ready_time(source, -1);  // spent, but stays installed
    }
    if (!InModalLoop()) {
        // The callback may re-arm or remove this very timer; nothing of it is touched afterwards.
        timer->callback(timer->handle, timer->userData);
    }
    return G_SOURCE_CONTINUE;
}

// No prepare or check function is needed, as the ready time alone makes a source dispatch.
GSourceFuncs g_timerFuncs = {nullptr, nullptr, DispatchTimer, nullptr, nullptr, nullptr};

gint64 ReadyTimeAfter(std::uint32_t delayMs)
{
    return g_get_monotonic_time() + static_cast<gint64>(delayMs) * 1000;
}

}  // namespace

GlibEventLoopTimers::~GlibEventLoopTimers()
{
    for (auto& [handle, source] : m_sources) {
        // Destroying detaches the source from the context; the unref then gives up the reference
        // held since g_source_new.
        g_source_destroy(source);
        g_source_unref(source);
    }
}

TimerHandle GlibEventLoopTimers::Install(std::uint32_t delayMs, std::uint32_t intervalMs, TimerCallback callback,
                                         void* userData)
{
    if (callback == nullptr) {
        return kNoTimer;
    }
    GSource* source = g_source_new(&g_timerFuncs, sizeof(TimerSource));
    auto* timer = reinterpret_cast<TimerSource*>(source);
    timer->handle = m_nextHandle++;
    timer->callback = callback;
    timer->userData = userData;
    timer->intervalUs = static_cast<gint64>(intervalMs) * 1000;
    timer->dueUs = ReadyTimeAfter(delayMs);
    g_source_set_ready_time(source, timer->dueUs);
    g_source_set_name(source, "kalmor timer");
    if (g_source_attach(source, nullptr) == 0) {
        g_source_unref(source);
        return kNoTimer;
    }
    m_sources.emplace(timer->handle, source);
    return timer->handle;
}

void GlibEventLoopTimers::SetNextFire(TimerHandle timer, std::uint32_t delayMs)
{
    const auto it = m_sources.find(timer);
    if (it == m_sources.end()) {
        return;
    }
    auto* source = reinterpret_cast<TimerSource*>(it->second);
    // dueUs moves together with the ready time because DispatchTimer counts later periods from it.
    // This also re-arms a spent one-shot.
    source->dueUs = ReadyTimeAfter(delayMs);
    g_source_set_ready_time(it->second, source->dueUs);
}

void GlibEventLoopTimers::Remove(TimerHandle timer)
{
    const auto it = m_sources.find(timer);
    if (it == m_sources.end()) {
        return;
    }
    g_source_destroy(it->second);
    g_source_unref(it->second);
    m_sources.erase(it);
}

}  // namespace platform
