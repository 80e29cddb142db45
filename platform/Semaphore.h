#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

enum class WaitResult : std::int32_t { kSignalled = 0, kTimedOut = 1, kFailed = 2 };

// Waits of this length, or longer than 2^31 ms, never time out.
inline constexpr std::uint32_t kWaitForever = 0xFFFFFFFFu;

// A semaphore whose count never goes above one: several signals before a wait wake it once.
// Built from a mutex, a condition variable and a flag rather than std::binary_semaphore, whose
// GCC 12 implementation can lose wake-ups. Timed waits run on platform::GetClock(), so a test's
// fake clock ends them.
class Semaphore {
public:
    Semaphore() = default;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Signal();
    // Takes the signal, waiting at most timeoutMs for it.
    WaitResult Wait(std::uint32_t timeoutMs);

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};

}  // namespace platform
