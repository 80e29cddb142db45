#pragma once

#include <cstdint>

#include "platform/Semaphore.h"

// A wake-up call between threads: one semaphore with a count of at most one, so that several
// signals before a wait wake it once.
class CEvent {
public:
    CEvent() = default;
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // 0 when signalled, 1 when the time ran out, 2 on any other failure; platform::kWaitForever
    // waits without a limit.
    virtual std::int32_t Wait(std::uint32_t timeoutMs);
    void Signal() { m_semaphore.Signal(); }

private:
    platform::Semaphore m_semaphore;
};
