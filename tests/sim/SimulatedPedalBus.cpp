/*
 * Plays the HID backend for simulated pedals: it announces them to a watcher, carries reports to
 * and from them, and injects faults. Each socket owns a pedal and, while plugged, a node for that
 * one connection; replugging makes a new node, so references to the old one stay dead. Start sets
 * the watcher and the ids that Matches needs. Plug and Unplug then tell the watcher at once in
 * signal mode; otherwise Enumerate finds the differences. Reports in both directions share one
 * counter, against which failures, lost acknowledgements and unplugs are scheduled.
 */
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
    // The pedal sits behind a unique_ptr so that the returned reference and the nodes' raw
    // pointers stay valid when m_sockets grows.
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
    // Copied at plug time: a later SetSerial shows only after the pedal is unplugged and plugged
    // again.
    socket->device->m_serial = pedal.Serial();
    if (m_watcher && m_monitor == Monitor::kSignals && Matches(pedal)) {
        Announce(socket->device);
    }
}

void SimulatedPedalBus::Unplug(SimulatedPedal& pedal)
{
    Socket* socket = SocketOf(pedal);
    if (socket == nullptr || !socket->device) {
        return;
    }
    // The socket is emptied and the node marked gone before the watcher hears of it, so a query
    // from the callback sees the pedal unplugged. Without signals, the node stays in m_announced
    // until the next Enumerate retracts it.
    std::shared_ptr<Node> device = std::move(socket->device);
    device->m_present = false;
    device->m_open = false;
    if (m_watcher && m_monitor == Monitor::kSignals) {
        Retract(device);
    }
}

void SimulatedPedalBus::Announce(const std::shared_ptr<Node>& device)
{
    m_announced.push_back(device);
    m_watcher->DeviceArrived(device);
}

// The entry is erased before the callback, so device must not refer to an element of m_announced
// itself. Nodes that were not announced are ignored, which keeps removals paired with arrivals.
void SimulatedPedalBus::Retract(const std::shared_ptr<Node>& device)
{
    const auto found = std::find(m_announced.begin(), m_announced.end(), device);
    if (found == m_announced.end()) {
        return;
    }
    m_announced.erase(found);
    m_watcher->DeviceRemoved(device);
}

void SimulatedPedalBus::Enumerate()
{
    if (m_watcher == nullptr) {
        return;
    }
    ++m_enumerations;
    // What went first, then what came, as the hidraw backend compares its enumerations.
    const std::vector<std::shared_ptr<Node>> announced = m_announced;
    // Walks the copy because Retract erases from m_announced.
    for (const std::shared_ptr<Node>& device : announced) {
        if (!device->m_present || !Matches(*device->m_pedal)) {
            Retract(device);
        }
    }
    for (Socket& socket : m_sockets) {
        if (socket.device && Matches(*socket.pedal) &&
            std::find(m_announced.begin(), m_announced.end(), socket.device) == m_announced.end()) {
            Announce(socket.device);
        }
    }
}

void SimulatedPedalBus::LeaveUpdateMode(SimulatedPedal& pedal)
{
    // The id changes between the two calls, so Plug tests the new id with Matches and a watcher of
    // normal pedals is told of the arrival.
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
        // n counts from now, in both directions together: with 10 reports made, n = 2 fails report
        // 12. Zero and negative values schedule nothing.
        m_failing.insert(m_reports + n);
    }
}

void SimulatedPedalBus::FailReports(std::initializer_list<int> ns)
{
    for (int n : ns) {
        FailReport(n);
    }
}

void SimulatedPedalBus::LoseAcknowledgement(int n)
{
    if (n > 0) {
        m_lostAcknowledgements.insert(m_reports + n);
    }
}

void SimulatedPedalBus::UnplugAfterReports(SimulatedPedal& pedal, int n)
{
    if (n > 0) {
        m_unplugs.emplace_back(m_reports + n, &pedal);
    }
}

bool SimulatedPedalBus::NextReportFails()
{
    ++m_reports;
    return m_failAll || m_failing.erase(m_reports) > 0;
}

// Runs last for each report: the lost-acknowledgement mark has to survive until the caller has
// checked it, and an unplug due at this number takes effect only once the report is through.
void SimulatedPedalBus::AfterReport()
{
    m_lostAcknowledgements.erase(m_reports);
    for (auto due = m_unplugs.begin(); due != m_unplugs.end();) {
        if (due->first != m_reports) {
            ++due;
            continue;
        }
        SimulatedPedal* pedal = due->second;
        due = m_unplugs.erase(due);
        Unplug(*pedal);
    }
}

bool SimulatedPedalBus::Start(std::uint16_t vendorId, std::uint16_t productId, platform::HidDeviceWatcher& watcher)
{
    ++m_starts;
    // A failed start is still counted in m_starts, but leaves the ids and the watcher untouched.
    if (m_failSetUp) {
        return false;
    }
    m_vendorId = vendorId;
    m_productId = productId;
    m_watcher = &watcher;
    m_announced.clear();
    for (Socket& socket : m_sockets) {
        if (socket.device && Matches(*socket.pedal)) {
            Announce(socket.device);
        }
    }
    return true;
}

void SimulatedPedalBus::Stop()
{
    m_watcher = nullptr;
    m_announced.clear();
    for (Socket& socket : m_sockets) {
        if (socket.device) {
            socket.device->m_open = false;
        }
    }
}

// The owner check is what permits the static_cast, since Plug makes its nodes with this bus as
// owner. An unplugged node still comes back, so callers test m_present themselves where it
// matters.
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
    if (node->m_present && m_reportMs > 0) {
        platform::GetClock().SleepFor(m_reportMs);
    }
    const bool fails = NextReportFails();
    const bool acknowledged = !AcknowledgementLost();
    // A report of the wrong size is recorded in the transcript, cut if too long, but is not passed
    // to the pedal.
    entry.delivered = node->m_present && node->m_open && report.size() == entry.bytes.size() && !fails;
    m_transcript.push_back(entry);
    if (entry.delivered) {
        SimulatedPedal& pedal = *node->m_pedal;
        pedal.ReceiveOutputReport(entry.bytes);
        if (pedal.TakeLeaveRequest()) {
            // The product id changes while the pedal is unplugged, so it returns as a new node and
            // device keeps naming the old, absent one.
            Unplug(pedal);
            pedal.SetProductId(kUpdateModeProductId);
            Plug(pedal);
        }
    }
    AfterReport();
    // A lost acknowledgement reports failure although the pedal has acted on the report; the
    // transcript shows it as delivered.
    return entry.delivered && acknowledged;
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
    if (node->m_present && m_reportMs > 0) {
        platform::GetClock().SleepFor(m_reportMs);
    }
    const bool fails = NextReportFails();
    const bool acknowledged = !AcknowledgementLost();
    std::optional<Report> reply;
    // When the report fails here the pedal is not asked at all, so a read it has pending stays
    // pending for a later request.
    if (node->m_present && node->m_open && buffer.size() == entry.bytes.size() && !fails) {
        reply = node->m_pedal->AnswerInputReport();
    }
    entry.delivered = reply.has_value();
    if (reply) {
        entry.bytes = *reply;
    }
    m_transcript.push_back(entry);
    AfterReport();
    // With a lost acknowledgement the pedal has already given its reply, yet the caller gets
    // nothing and buffer stays untouched.
    if (!reply || !acknowledged) {
        return std::nullopt;
    }
    std::copy(reply->begin(), reply->end(), buffer.begin());
    return reply->size();
}

}  // namespace sim
