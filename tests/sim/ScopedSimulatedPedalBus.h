#pragma once

#include "tests/sim/SimulatedPedalBus.h"

namespace sim {

// Puts a simulated bus in place of the HID backend for its lifetime; the pedal link starts afresh
// on it and is dropped again before the bus goes.
class ScopedSimulatedPedalBus {
public:
    ScopedSimulatedPedalBus();
    ~ScopedSimulatedPedalBus();
    ScopedSimulatedPedalBus(const ScopedSimulatedPedalBus&) = delete;
    ScopedSimulatedPedalBus& operator=(const ScopedSimulatedPedalBus&) = delete;

    SimulatedPedalBus& operator*() { return m_bus; }
    SimulatedPedalBus* operator->() { return &m_bus; }

private:
    SimulatedPedalBus m_bus;
    platform::HidBackend* m_previous;
};

}  // namespace sim
