// The editor with a simulated pedal on a simulated bus in place of the USB link, for tests on a
// virtual display.
#include "app/main/DesktopProgram.h"
#include "tests/sim/ScopedSimulatedPedalBus.h"

int main(int argc, char** argv)
{
    sim::ScopedSimulatedPedalBus bus;
    bus->AddPedal("SIM-0001");
    DesktopProgram program;
    program.name = "kalmor-sim";
    return RunDesktopProgram(argc, argv, program);
}
