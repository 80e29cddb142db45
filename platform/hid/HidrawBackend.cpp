/*
 * Keeps a list of the hidraw devices with one vendor and product id and tells a watcher as they
 * come and go. Start, Enumerate and the monitor callback end in Rescan, which compares a fresh
 * enumeration with m_known by path and reports the differences. Callers hold devices as shared
 * handles, and OwnNode turns such a handle back into a Node before the serial, open, close and
 * report calls use it. Open does nothing until Start has succeeded, and Stop closes the handles of
 * nodes still alive before it lets hidapi go.
 */
#include "platform/hid/HidrawBackend.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Utf8.h"

namespace platform {

namespace {
constexpr const char* kSubsystem = "hidraw";
}

// One stay of a device: path and serial are set when Rescan makes the node, and a device that goes
// and returns gets a new one. m_handle is null while the device is closed, which Open, Close and
// the report calls test.
class HidrawBackend::Node final : public HidDeviceNode {
public:
    Node(const HidBackend* owner, std::string path, std::optional<std::string> serial)
        : HidDeviceNode(owner), m_path(std::move(path)), m_serial(std::move(serial))
    {
    }

    std::string m_path;
    std::optional<std::string> m_serial;
    HidrawHandle m_handle = nullptr;
};

std::optional<std::string> SerialToUtf8(const std::wstring& serial)
{
    // The loop below takes each wchar_t as one whole code point, which 16-bit units would not be.
    static_assert(sizeof(wchar_t) == 4, "hidapi gives UTF-32 serials on Linux");
    if (serial.empty()) {
        return std::nullopt;
    }
    std::string out;
    for (wchar_t wide : serial) {
        const auto c = static_cast<std::uint32_t>(wide);
        // A surrogate half or a value past the last character is no character.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            // Giving up the whole serial keeps a damaged one from passing for a shorter, valid
            // one.
            return std::nullopt;
        }
        AppendUtf8(out, static_cast<char32_t>(c));
    }
    return out;
}

HidrawBackend::HidrawBackend(HidrawCalls& calls) : m_calls(calls) {}

HidrawBackend::~HidrawBackend()
{
    Stop();
}

bool HidrawBackend::Start(std::uint16_t vendorId, std::uint16_t productId, HidDeviceWatcher& watcher)
{
    // A repeated Start first releases the nodes, monitor and hidapi state of the earlier run. If
    // HidInit then fails, the backend stays stopped.
    Stop();
    if (m_calls.HidInit() != 0) {
        return false;
    }
    m_started = true;
    m_vendorId = vendorId;
    m_productId = productId;
    m_watcher = &watcher;
    // Without a monitor the pedal link's own rescans find what comes and goes.
    m_monitoring = m_calls.UdevMonitorOpen(kSubsystem);
    if (m_monitoring) {
        m_watchId = m_calls.WatchReadable(m_calls.UdevMonitorFd(), [this] { OnMonitorReadable(); });
    }
    // Scanning after the monitor is open means that a device plugged in between the two still
    // raises an event. Devices already present are reported through DeviceArrived before Start
    // returns.
    Rescan();
    return true;
}

void HidrawBackend::Stop()
{
    if (!m_started) {
        return;
    }
    if (m_monitoring) {
        // The watch polls the monitor's descriptor, so it has to go before that descriptor is
        // closed.
        m_calls.RemoveWatch(m_watchId);
        m_watchId = 0;
        m_calls.UdevMonitorClose();
        m_monitoring = false;
    }
    // An unplugged device has left m_known while a caller may still hold its node open, hence
    // m_made. With the handle nulled, a later Close on that node does nothing.
    for (const std::weak_ptr<Node>& weak : m_made) {
        if (std::shared_ptr<Node> node = weak.lock(); node && node->m_handle) {
            m_calls.HidClose(node->m_handle);
            node->m_handle = nullptr;
        }
    }
    m_made.clear();
    // The list is emptied without DeviceRemoved calls, so the watcher is not told of a Stop.
    m_known.clear();
    m_watcher = nullptr;
    m_started = false;
    m_calls.HidExit();
}

void HidrawBackend::Enumerate()
{
    if (m_started) {
        Rescan();
    }
}

// The owner check is what makes the cast valid: the nodes this backend hands out are made in
// Rescan with itself as owner. An empty handle, or one from another backend, gives null.
HidrawBackend::Node* HidrawBackend::OwnNode(const HidDeviceRef& device) const
{
    if (!device || device->Owner() != this) {
        return nullptr;
    }
    return static_cast<Node*>(device.get());
}

std::optional<std::string> HidrawBackend::SerialNumber(const HidDeviceRef& device)
{
    Node* node = OwnNode(device);
    return node ? node->m_serial : std::nullopt;
}

void HidrawBackend::Open(const HidDeviceRef& device)
{
    Node* node = OwnNode(device);
    if (node && !node->m_handle && m_started) {
        // A failed open leaves the handle null: nothing is reported here, the report calls fail,
        // and Open may be tried again.
        node->m_handle = m_calls.HidOpenPath(node->m_path);
    }
}

void HidrawBackend::Close(const HidDeviceRef& device)
{
    Node* node = OwnNode(device);
    if (node && node->m_handle) {
        m_calls.HidClose(node->m_handle);
        node->m_handle = nullptr;
    }
}

bool HidrawBackend::SendOutputReport(const HidDeviceRef& device, std::span<const std::uint8_t> report)
{
    Node* node = OwnNode(device);
    if (!node || !node->m_handle || report.size() > kHidMaxReportLength) {
        return false;
    }
    // hidapi takes the report id as the first byte.
    std::array<std::uint8_t, kHidMaxReportLength + 1> buffer{};
    // Byte 0 stays zero, the id hidapi expects for devices without numbered reports. A report of 8
    // bytes goes out as 9, and any result other than 9 counts as a failure.
    std::copy(report.begin(), report.end(), buffer.begin() + 1);
    const std::size_t length = report.size() + 1;
    return m_calls.HidWrite(node->m_handle, buffer.data(), length) == static_cast<int>(length);
}

std::optional<std::size_t> HidrawBackend::FetchInputReport(const HidDeviceRef& device, std::span<std::uint8_t> buffer)
{
    Node* node = OwnNode(device);
    if (!node || !node->m_handle || buffer.size() > kHidMaxReportLength) {
        return std::nullopt;
    }
    // A GET_REPORT request: the reply is what follows the report id byte. hid_read would take
    // whatever interrupt report is queued, not the answer to the command.
    std::array<std::uint8_t, kHidMaxReportLength + 1> reply{};
    const int got = m_calls.HidGetInputReport(node->m_handle, reply.data(), buffer.size() + 1);
    if (got < 1) {
        return std::nullopt;
    }
    // The count includes the id byte: with a buffer of 8, 9 bytes are requested, and a result of 9
    // gives 8 bytes of data. A result of 1 gives an empty report, not a failure.
    const std::size_t length = std::min(static_cast<std::size_t>(got - 1), buffer.size());
    std::copy_n(reply.begin() + 1, length, buffer.begin());
    return length;
}

void HidrawBackend::OnMonitorReadable()
{
    if (!m_started) {
        return;
    }
    // A node that was removed and came back under the same path before this ran would look
    // unchanged to the enumeration; its remove event makes it a removal and a new arrival.
    while (std::optional<UdevEvent> event = m_calls.UdevMonitorReceive()) {
        // Other events are read only to empty the queue, since the watch fires again while any are
        // pending; the Rescan below finds what they brought.
        if (event->action != "remove") {
            continue;
        }
        auto gone = std::find_if(m_known.begin(), m_known.end(),
                                 [&](const std::shared_ptr<Node>& node) { return node->m_path == event->devnode; });
        if (gone != m_known.end()) {
            std::shared_ptr<Node> node = *gone;
            m_known.erase(gone);
            m_watcher->DeviceRemoved(node);
        }
    }
    Rescan();
}

// Removals are reported before arrivals, both from one enumeration. With hidraw1 and hidraw2 known
// and hidraw2 and hidraw3 listed, hidraw1 is removed, hidraw2 keeps its Node and any open handle,
// and hidraw3 arrives.
void HidrawBackend::Rescan()
{
    std::vector<HidrawDeviceInfo> listed;
    for (HidrawDeviceInfo& info : m_calls.HidEnumerate(m_vendorId, m_productId)) {
        // hidapi takes an id of 0 as "any"; a device matches only with both ids equal. A device
        // with several interfaces or usages is listed once per path.
        if (info.vendorId != m_vendorId || info.productId != m_productId || info.path.empty()) {
            continue;
        }
        const bool seen = std::any_of(listed.begin(), listed.end(),
                                      [&](const HidrawDeviceInfo& other) { return other.path == info.path; });
        if (!seen) {
            listed.push_back(std::move(info));
        }
    }

    for (auto it = m_known.begin(); it != m_known.end();) {
        const bool still = std::any_of(listed.begin(), listed.end(),
                                       [&](const HidrawDeviceInfo& info) { return info.path == (*it)->m_path; });
        if (still) {
            ++it;
            continue;
        }
        // This copy keeps the node alive through the callback once the list has let go of it.
        std::shared_ptr<Node> node = *it;
        it = m_known.erase(it);
        m_watcher->DeviceRemoved(node);
    }

    for (const HidrawDeviceInfo& info : listed) {
        const bool known = std::any_of(m_known.begin(), m_known.end(),
                                       [&](const std::shared_ptr<Node>& node) { return node->m_path == info.path; });
        if (known) {
            continue;
        }
        auto node = std::make_shared<Node>(this, info.path, info.serial ? SerialToUtf8(*info.serial) : std::nullopt);
        m_known.push_back(node);
        // Dropping expired entries keeps m_made from growing with each replug. The new node is in
        // both lists before the watcher hears of it.
        std::erase_if(m_made, [](const std::weak_ptr<Node>& weak) { return weak.expired(); });
        m_made.push_back(node);
        m_watcher->DeviceArrived(node);
    }
}

}  // namespace platform
