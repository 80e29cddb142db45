#include "tests/sim/SimulatedPedalBus.h"

#include <algorithm>

#include "kalmor/Settings.h"
#include "platform/Clock.h"

namespace sim {

class SimulatedPedalBus::Node final : public platform::HidDeviceNode {
public:
    Node(const HidBackend* owner, SimulatedPedal* pedal) : HidDeviceNode(owner), m_pedal(pedal) {}

    SimulatedPedal* m_pedal;
    bool m_present = true;
    bool m_open = false;
    std::optional<std::string> m_serial;  // as enumerated
};

SimulatedPedalBus::SimulatedPedalBus() = default;

SimulatedPedalBus::~SimulatedPedalBus() = default;

SimulatedPedal& SimulatedPedalBus::AddPedal(std::optional<std::string> serial, bool plugged,
                                            SimulatedPedal::Config config)
{
    m_sockets.push_back(Socket{std::make_unique<SimulatedPedal>(std::move(serial), config), nullptr});
    SimulatedPedal& pedal = *m_sockets.back().pedal;
    if (plugged) {
        Plug(pedal);
    }
    return pedal;
}

SimulatedPedalBus::Socket* SimulatedPedalBus::SocketOf(const SimulatedPedal& pedal)
{
    for (Socket& socket : m_sockets) {
        if (socket.pedal.get() == &pedal) {
            return &socket;
        }
    }
    return nullptr;
}

const SimulatedPedalBus::Socket* SimulatedPedalBus::SocketOf(const SimulatedPedal& pedal) const
{
    return const_cast<SimulatedPedalBus*>(this)->SocketOf(pedal);
}

bool SimulatedPedalBus::Matches(const SimulatedPedal& pedal) const
{
    return m_vendorId == settings::kPedalVendorId && pedal.ProductId() == m_productId;
}

void SimulatedPedalBus::Plug(SimulatedPedal& pedal)
{
    Socket* socket = SocketOf(pedal);
    if (socket == nullptr || socket->device) {
        return;
    }
    socket->device = std::make_shared<Node>(this, &pedal);
    socket->device->m_serial = pedal.Serial();
    if (m_watcher && Matches(pedal)) {
        m_watcher->DeviceArrived(socket->device);
    }
}

void SimulatedPedalBus::Unplug(SimulatedPedal& pedal)
{
    Socket* socket = SocketOf(pedal);
    if (socket == nullptr || !socket->device) {
        return;
    }
    std::shared_ptr<Node> device = std::move(socket->device);
    device->m_present = false;
    device->m_open = false;
    if (m_watcher && Matches(pedal)) {
        m_watcher->DeviceRemoved(device);
    }
}

void SimulatedPedalBus::LeaveUpdateMode(SimulatedPedal& pedal)
{
    Unplug(pedal);
    pedal.SetProductId(kNormalProductId);
    Plug(pedal);
}

bool SimulatedPedalBus::IsPlugged(const SimulatedPedal& pedal) const
{
    const Socket* socket = SocketOf(pedal);
    return socket != nullptr && socket->device != nullptr;
}

platform::HidDeviceRef SimulatedPedalBus::DeviceOf(const SimulatedPedal& pedal) const
{
    const Socket* socket = SocketOf(pedal);
    return socket ? socket->device : nullptr;
}

bool SimulatedPedalBus::IsOpen(const SimulatedPedal& pedal) const
{
    const Socket* socket = SocketOf(pedal);
    return socket != nullptr && socket->device && socket->device->m_open;
}

void SimulatedPedalBus::FailReport(int n)
{
    if (n > 0) {
        m_failing.insert(m_reports + n);
    }
}

void SimulatedPedalBus::FailReports(std::initializer_list<int> ns)
{
    for (int n : ns) {
        FailReport(n);
    }
}

bool SimulatedPedalBus::NextReportFails()
{
    ++m_reports;
    return m_failAll || m_failing.erase(m_reports) > 0;
}

bool SimulatedPedalBus::Start(std::uint16_t vendorId, std::uint16_t productId, platform::HidDeviceWatcher& watcher)
{
    ++m_starts;
    if (m_failSetUp) {
        return false;
    }
    m_vendorId = vendorId;
    m_productId = productId;
    m_watcher = &watcher;
    for (Socket& socket : m_sockets) {
        if (socket.device && Matches(*socket.pedal)) {
            m_watcher->DeviceArrived(socket.device);
        }
    }
    return true;
}

void SimulatedPedalBus::Stop()
{
    m_watcher = nullptr;
    for (Socket& socket : m_sockets) {
        if (socket.device) {
            socket.device->m_open = false;
        }
    }
}

SimulatedPedalBus::Node* SimulatedPedalBus::LiveNode(const platform::HidDeviceRef& device) const
{
    if (!device || device->Owner() != this) {
        return nullptr;
    }
    return static_cast<Node*>(device.get());
}

std::optional<std::string> SimulatedPedalBus::SerialNumber(const platform::HidDeviceRef& device)
{
    Node* node = LiveNode(device);
    if (node == nullptr || !node->m_serial || node->m_serial->empty()) {
        return std::nullopt;
    }
    return node->m_serial;
}

void SimulatedPedalBus::Open(const platform::HidDeviceRef& device)
{
    if (Node* node = LiveNode(device); node && node->m_present && m_watcher) {
        node->m_open = true;
    }
}

void SimulatedPedalBus::Close(const platform::HidDeviceRef& device)
{
    if (Node* node = LiveNode(device)) {
        node->m_open = false;
    }
}

bool SimulatedPedalBus::SendOutputReport(const platform::HidDeviceRef& device, std::span<const std::uint8_t> report)
{
    Node* node = LiveNode(device);
    if (node == nullptr) {
        return false;
    }
    Entry entry;
    entry.pedal = node->m_pedal;
    entry.direction = Direction::kOut;
    std::copy_n(report.begin(), std::min(report.size(), entry.bytes.size()), entry.bytes.begin());
    const bool fails = NextReportFails();
    entry.delivered = node->m_present && node->m_open && report.size() == entry.bytes.size() && !fails;
    m_transcript.push_back(entry);
    if (!entry.delivered) {
        return false;
    }
    SimulatedPedal& pedal = *node->m_pedal;
    pedal.ReceiveOutputReport(entry.bytes);
    if (pedal.TakeLeaveRequest()) {
        Unplug(pedal);
        pedal.SetProductId(kUpdateModeProductId);
        Plug(pedal);
    }
    return true;
}

std::optional<std::size_t> SimulatedPedalBus::FetchInputReport(const platform::HidDeviceRef& device,
                                                                std::span<std::uint8_t> buffer)
{
    Node* node = LiveNode(device);
    if (node == nullptr) {
        return std::nullopt;
    }
    Entry entry;
    entry.pedal = node->m_pedal;
    entry.direction = Direction::kIn;
    if (node->m_present && node->m_pedal->ReplyDelayMs() > 0) {
        platform::GetClock().SleepFor(node->m_pedal->ReplyDelayMs());
    }
    const bool fails = NextReportFails();
    std::optional<Report> reply;
    if (node->m_present && node->m_open && buffer.size() == entry.bytes.size() && !fails) {
        reply = node->m_pedal->AnswerInputReport();
    }
    entry.delivered = reply.has_value();
    if (reply) {
        entry.bytes = *reply;
        std::copy(reply->begin(), reply->end(), buffer.begin());
    }
    m_transcript.push_back(entry);
    if (!reply) {
        return std::nullopt;
    }
    return reply->size();
}

}  // namespace sim
