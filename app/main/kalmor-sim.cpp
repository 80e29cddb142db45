// The editor with a simulated pedal on a simulated bus in place of the USB link, for tests on a
// virtual display and the start-up benchmark. Until the page has controls of its own, a probe bar
// bound to the pedal's display brightness (p92) stands in for one.
//
// KALMOR_SIM_CONTROL=1: commands on standard input, answers on standard output (SimControlChannel.h).
// KALMOR_FIRST_FRAME_FD: a descriptor on which the program writes "frame\n" once the window has
// first been painted.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "app/CMacPanel.h"
#include "app/main/DesktopProgram.h"
#include "app/main/SimControlChannel.h"
#include "app/main/SimProbeControl.h"
#include "editor/CAudioEffect.h"
#include "editor/CBackPage.h"
#include "editor/CCEditor.h"
#include "pedal/KalmorProcess.h"
#include "platform/gtk/GtkWindowHost.h"
#include "tests/sim/ScopedSimulatedPedalBus.h"

namespace {

constexpr std::int32_t kProbeTag = 92;
constexpr CCRect kProbeRect{20, 60, 221, 76};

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

SimProbeControl* AddProbe(CCEditor& editor)
{
    std::lock_guard<std::recursive_mutex> lock(editor.m_mutex);
    if (editor.m_page == nullptr || editor.m_process == nullptr) {
        return nullptr;
    }
    auto* probe = new SimProbeControl(kProbeTag, kProbeRect);
    editor.m_page->AddChild(probe);
    // The pedal was read before the probe joined the page: read it again.
    editor.m_process->m_controlsCached = false;
    editor.m_process->Reconnect(true);
    return probe;
}

}  // namespace

int main(int argc, char** argv)
{
    sim::ScopedSimulatedPedalBus bus;
    sim::SimulatedPedal& pedal = bus->AddPedal("SIM-0001");
    const int frameFd = DescriptorFromEnvironment("KALMOR_FIRST_FRAME_FD");
    const char* control = std::getenv("KALMOR_SIM_CONTROL");
    const bool controlled = control != nullptr && std::string(control) == "1";
    std::unique_ptr<SimControlChannel> channel;

    DesktopProgram program;
    program.name = "kalmor-sim";
    program.windowShown = [&](CMacPanel& panel, platform::GtkWindowHost& window) {
        SimProbeControl* probe = panel.m_effect != nullptr ? AddProbe(*panel.m_effect->m_editor) : nullptr;
        if (controlled && probe != nullptr) {
            channel = std::make_unique<SimControlChannel>(pedal, panel, window, *probe, STDIN_FILENO, STDOUT_FILENO);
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
    program.runEnded = [&] { channel.reset(); };
    return RunDesktopProgram(argc, argv, program);
}
