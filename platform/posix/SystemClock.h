#pragma once

#include "platform/Clock.h"

namespace platform {

// The steady clock of the system, truncated to 32 bits of milliseconds.
class SystemClock final : public Clock {
public:
    static SystemClock& Instance();

    std::uint32_t NowMs() const override;
    void SleepUntil(std::uint32_t deadlineMs) override;
    void WaitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                   std::optional<std::uint32_t> deadlineMs) override;
    void Notify(std::condition_variable& condition) override;
};

}  // namespace platform
