#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/EventLoopTimers.h"

// The event-loop timers of kalmor-sim: the desktop's own, passed through, and a call after each
// firing of the editor tick, once the tick and everything it drew are done. The control channel
// counts ticks this way without an object of its own in the page tree, also while a modal panel
// keeps the tick's message from the tree.
class EditorTickTimers final : public platform::EventLoopTimers {
public:
    // Installs itself in front of the process's timers; the previous ones come back when it goes.
    explicit EditorTickTimers(std::function<void()> tickDone);
    ~EditorTickTimers() override;
    EditorTickTimers(const EditorTickTimers&) = delete;
    EditorTickTimers& operator=(const EditorTickTimers&) = delete;

    platform::TimerHandle Install(std::uint32_t delayMs, std::uint32_t intervalMs, platform::TimerCallback callback,
                                  void* userData) override;
    void SetNextFire(platform::TimerHandle timer, std::uint32_t delayMs) override;
    void Remove(platform::TimerHandle timer) override;

private:
    struct Installed {
        EditorTickTimers* owner;
        platform::TimerCallback callback;
        void* userData;
    };
    static void Fire(platform::TimerHandle timer, void* installed);

    platform::EventLoopTimers* m_inner;
    std::function<void()> m_tickDone;
    std::unordered_map<platform::TimerHandle, std::unique_ptr<Installed>> m_installed;
};
