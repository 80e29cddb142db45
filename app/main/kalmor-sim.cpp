// The editor with a simulated pedal on a simulated bus in place of the USB link, for tests on a
// virtual display and the start-up benchmark.
//
// KALMOR_FIRST_FRAME_FD: a descriptor on which the program writes "frame\n" once the window has
// first been painted.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/main/DesktopProgram.h"
#include "platform/gtk/GtkWindowHost.h"
#include "tests/sim/ScopedSimulatedPedalBus.h"

namespace {

int DescriptorFromEnvironment(const char* name)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return -1;
    }
    char* end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    return (*end == '\0' && fd > 2 && fd < 1024) ? static_cast<int>(fd) : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    sim::ScopedSimulatedPedalBus bus;
    bus->AddPedal("SIM-0001");
    const int frameFd = DescriptorFromEnvironment("KALMOR_FIRST_FRAME_FD");

    DesktopProgram program;
    program.name = "kalmor-sim";
    program.windowShown = [frameFd](CMacPanel&, platform::GtkWindowHost& window) {
        if (frameFd < 0) {
            return;
        }
        window.SetPaintObserver([frameFd, reported = false]() mutable {
            if (!reported) {
                reported = true;
                const char line[] = "frame\n";
                [[maybe_unused]] const ssize_t n = write(frameFd, line, sizeof line - 1);
                close(frameFd);
            }
        });
    };
    return RunDesktopProgram(argc, argv, program);
}
