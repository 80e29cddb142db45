/*
 * Passes a timed wait to the semaphore, giving its result as a number.
 */
#include "toolkit/CEvent.h"

CEvent::~CEvent() = default;

std::int32_t CEvent::Wait(std::uint32_t timeoutMs)
{
    return static_cast<std::int32_t>(m_semaphore.Wait(timeoutMs));
}
