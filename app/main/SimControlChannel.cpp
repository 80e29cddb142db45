#include "app/main/SimControlChannel.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <vector>

#include "app/CMacPanel.h"
#include "app/main/SimProbeControl.h"
#include "editor/CAudioEffect.h"
#include "editor/CCEditor.h"
#include "pedal/KalmorProcess.h"
#include "pedal/ParameterAddress.h"
#include "platform/WindowHost.h"
#include "platform/gtk/GtkWindowCapture.h"
#include "platform/gtk/GtkWindowHost.h"
#include "tests/sim/SimulatedPedal.h"

namespace {

constexpr std::uint32_t kPollMs = 10;

sim::ParameterSlot SlotOf(std::int32_t index)
{
    for (const ParameterAddress& row : kParameterAddressTable) {
        if (row.index == index) {
            return {row.block, row.section, row.item, row.variant};
        }
    }
    return {};
}

}  // namespace

SimControlChannel::SimControlChannel(sim::SimulatedPedal& pedal, CMacPanel& panel, platform::GtkWindowHost& window,
                                     SimProbeControl& probe, int inputFd, int outputFd)
    : m_pedal(pedal), m_panel(panel), m_window(window), m_probe(probe), m_input(inputFd), m_output(outputFd)
{
    fcntl(m_input, F_SETFL, fcntl(m_input, F_GETFL) | O_NONBLOCK);
    m_timer = platform::GetEventLoopTimers().Install(kPollMs, kPollMs, &SimControlChannel::OnTimer, this);
}

SimControlChannel::~SimControlChannel()
{
    if (m_timer != platform::kNoTimer) {
        platform::GetEventLoopTimers().Remove(m_timer);
    }
}

void SimControlChannel::OnTimer(platform::TimerHandle, void* self)
{
    static_cast<SimControlChannel*>(self)->Poll();
}

void SimControlChannel::Poll()
{
    char buffer[256];
    for (;;) {
        const ssize_t n = read(m_input, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t end;
    while ((end = m_pending.find('\n')) != std::string::npos) {
        const std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        const std::string answer = Answer(line) + "\n";
        [[maybe_unused]] const ssize_t written = write(m_output, answer.data(), answer.size());
    }
}

std::string SimControlChannel::Answer(const std::string& command)
{
    CCEditor* editor = m_panel.m_effect != nullptr ? m_panel.m_effect->m_editor : nullptr;
    const std::int32_t tag = m_probe.m_tag;
    const CCRect& r = m_probe.GetRect();
    if (command == "connected") {
        const bool connected = editor != nullptr && editor->m_process != nullptr && editor->m_process->m_connected;
        return std::string("connected ") + (connected ? "1" : "0");
    }
    if (command == "probe") {
        return "probe " + std::to_string(tag) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
               std::to_string(r.right) + " " + std::to_string(r.bottom);
    }
    if (command.rfind("turn ", 0) == 0) {
        int value = 0;
        const char* text = command.c_str() + 5;
        if (std::from_chars(text, command.c_str() + command.size(), value).ec != std::errc()) {
            return "error";
        }
        m_turnTick = m_probe.m_ticks;
        m_turned = true;
        m_pedal.TurnKnob(SlotOf(tag), value);
        return "turned";
    }
    if (command == "shown") {
        const bool since = m_turned && m_probe.m_drawnAtTick >= m_turnTick;
        const std::uint32_t tick = since ? m_probe.m_drawnAtTick - m_turnTick + 1 : 0;
        return "shown " + std::to_string(m_probe.m_drawnValue) + " " + std::to_string(tick) + " " +
               std::to_string(CapturedFill());
    }
    if (command == "pedal") {
        return "pedal " + std::to_string(m_pedal.Parameter(SlotOf(tag)).value);
    }
    if (command == "position") {
        const platform::PixelRect content = m_window.ContentRect();
        return "position " + std::to_string(content.left) + " " + std::to_string(content.top);
    }
    return "error";
}

std::int32_t SimControlChannel::CapturedFill() const
{
    const CCRect& r = m_probe.GetRect();
    const std::int32_t row = (r.top + r.bottom) / 2;
    const std::vector<std::uint32_t> pixels = platform::CaptureContent(m_window, {r.left, row, r.right, row + 1});
    std::int32_t fill = 0;
    for (std::uint32_t p : pixels) {
        const std::uint32_t red = p >> 16 & 0xFF;
        const std::uint32_t green = p >> 8 & 0xFF;
        if (green > 150 && red < 100) {
            ++fill;
        }
    }
    return fill;
}
