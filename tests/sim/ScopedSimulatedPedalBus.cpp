/*
 * Swaps the simulated bus in as HID backend and later restores the previous one, resetting the
 * transport before each switch.
 */
#include "tests/sim/ScopedSimulatedPedalBus.h"

#include "pedal/HidDevice.h"

namespace sim {

ScopedSimulatedPedalBus::ScopedSimulatedPedalBus()
{
    ResetHidTransport();
    m_previous = platform::SetHidBackend(&m_bus);
}

ScopedSimulatedPedalBus::~ScopedSimulatedPedalBus()
{
    ResetHidTransport();
    platform::SetHidBackend(m_previous);
}

}  // namespace sim
