#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/EventLoopTimers.h"

typedef struct _GSource GSource;

namespace platform {

// Timers of the default GLib main context: one source per timer, armed by ready time. Main
// thread only.
class GlibEventLoopTimers final : public EventLoopTimers {
public:
    GlibEventLoopTimers() = default;
    ~GlibEventLoopTimers() override;

    GlibEventLoopTimers(const GlibEventLoopTimers&) = delete;
    GlibEventLoopTimers& operator=(const GlibEventLoopTimers&) = delete;

    TimerHandle Install(std::uint32_t delayMs, std::uint32_t intervalMs, TimerCallback callback,
                        void* userData) override;
    void SetNextFire(TimerHandle timer, std::uint32_t delayMs) override;
    void Remove(TimerHandle timer) override;

private:
    std::unordered_map<TimerHandle, GSource*> m_sources;
    TimerHandle m_nextHandle = 1;
};

}  // namespace platform
