// The editor with a simulated pedal on a simulated bus in place of the USB link, for tests on a
// virtual display, snapshots of the page (tools/snapshot.sh) and the start-up benchmark.
//
// KALMOR_SIM_CONTROL=1: commands on standard input, answers on standard output (SimControlChannel.h).
// KALMOR_FIRST_FRAME_FD: a descriptor on which the program writes "frame\n" once the window has
// first been painted.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/main/DesktopProgram.h"
#include "app/main/EditorTickTimers.h"
#include "app/main/SimControlChannel.h"
#include "platform/cairo/CairoPngEncoder.h"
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
    sim::SimulatedPedal& pedal = bus->AddPedal("SIM-0001");
    const int frameFd = DescriptorFromEnvironment("KALMOR_FIRST_FRAME_FD");
    const char* control = std::getenv("KALMOR_SIM_CONTROL");
    const bool controlled = control != nullptr && std::string(control) == "1";
    platform::CairoPngEncoder png;
    std::unique_ptr<SimControlChannel> channel;
    std::unique_ptr<EditorTickTimers> timers;

    DesktopProgram program;
    program.name = "kalmor-sim";
    program.servicesReady = [&] {
        if (controlled) {
            timers = std::make_unique<EditorTickTimers>([&] {
                if (channel) {
                    channel->OnEditorTick();
                }
            });
        }
    };
    program.windowShown = [&](CMacPanel& panel, platform::GtkWindowHost& window) {
        if (controlled) {
            channel = std::make_unique<SimControlChannel>(pedal, panel, window, png, STDIN_FILENO, STDOUT_FILENO);
        }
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
    program.runEnded = [&] {
        channel.reset();
        timers.reset();
    };
    return RunDesktopProgram(argc, argv, program);
}
