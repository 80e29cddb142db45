#include "pedal/HidDevice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <span>

namespace {

class ManagerCallbacks final : public platform::HidDeviceWatcher {
public:
    void DeviceArrived(const platform::HidDeviceRef& device) override { OnHidDeviceMatched(device); }
    void DeviceRemoved(const platform::HidDeviceRef& device) override { OnHidDeviceRemoved(device); }
};

enum class SetUp { kNotYet, kRunning, kFailed };

struct Transport {
    std::vector<HidDevice> list;
    std::vector<platform::HidDeviceRef> arrivals;
    std::vector<platform::HidDeviceRef> removals;
    std::map<platform::HidDeviceRef, int> openCounts;
    int handleCount = 0;
    SetUp setUp = SetUp::kNotYet;
    platform::HidBackend* backend = nullptr;  // the one set up
    ManagerCallbacks callbacks;
};

// Never destroyed: handles that live in other statics may still close their devices at exit, and
// the system closes whatever is left open.
Transport& State()
{
    static Transport* transport = new Transport;
    return *transport;
}

void PrintDiagnostic()
{
    std::fputs("unable to create matching dictionary\n", stderr);
}

void StopManager()
{
    Transport& t = State();
    if (t.setUp == SetUp::kRunning && t.backend != nullptr) {
        t.backend->Stop();
    }
    // What the stopped backend signalled is stale; the next start announces every pedal afresh.
    t.arrivals.clear();
    t.removals.clear();
    t.setUp = SetUp::kNotYet;
    t.backend = nullptr;
}

void SetUpManager(std::uint16_t vendorId, std::uint16_t productId)
{
    Transport& t = State();
    t.backend = platform::GetHidBackend();
    if (t.backend != nullptr && t.backend->Start(vendorId, productId, t.callbacks)) {
        t.setUp = SetUp::kRunning;
        return;
    }
    // Set up once only: without a backend every later scan lists no pedal.
    t.setUp = SetUp::kFailed;
    PrintDiagnostic();
}

std::vector<std::string> SnapshotDeviceSerials()
{
    std::vector<std::string> serials;
    for (const HidDevice& device : State().list) {
        serials.push_back(device.Serial());
    }
    return serials;
}

// Devices known before the scan stand first, in their old order, then the new ones by arrival.
void RestoreDeviceOrder(const std::vector<std::string>& snapshot)
{
    std::vector<HidDevice>& list = State().list;
    for (auto serial = snapshot.rbegin(); serial != snapshot.rend(); ++serial) {
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const HidDevice& device) { return device.Serial() == *serial; });
        if (found != list.end()) {
            std::rotate(list.begin(), found, found + 1);
        }
    }
}

}  // namespace

HidDevice::HidDevice()
{
    ++State().handleCount;
}

HidDevice::HidDevice(const HidDevice& other) : m_serial(other.m_serial), m_device(other.m_device)
{
    ++State().handleCount;
    Open();
}

HidDevice& HidDevice::operator=(const HidDevice& other)
{
    Assign(other);
    return *this;
}

HidDevice::HidDevice(HidDevice&& other) noexcept
    : m_serial(std::move(other.m_serial)),
      m_device(std::move(other.m_device)),
      m_holdsOpen(other.m_holdsOpen),
      m_failing(other.m_failing)
{
    ++State().handleCount;
    other.m_serial.clear();
    other.m_device.reset();
    other.m_holdsOpen = false;
    other.m_failing = false;
}

HidDevice& HidDevice::operator=(HidDevice&& other) noexcept
{
    if (&other != this) {
        Clear();
        m_serial = std::move(other.m_serial);
        m_device = std::move(other.m_device);
        m_holdsOpen = other.m_holdsOpen;
        m_failing = other.m_failing;
        other.m_serial.clear();
        other.m_device.reset();
        other.m_holdsOpen = false;
        other.m_failing = false;
    }
    return *this;
}

HidDevice::~HidDevice()
{
    Clear();
    Transport& t = State();
    if (--t.handleCount == 0) {
        t.openCounts.clear();
        StopManager();
    }
}

void HidDevice::Assign(const HidDevice& other)
{
    if (&other == this) {
        return;
    }
    Close();
    m_serial = other.m_serial;
    m_device = other.m_device;
    m_failing = false;
    Open();
}

void HidDevice::Set(const platform::HidDeviceRef& device, const std::string& serial)
{
    Clear();
    if (device && !serial.empty()) {
        m_device = device;
        m_serial = serial;
        Open();
    }
}

void HidDevice::Open()
{
    // One count per handle, so that a handle opened twice cannot keep its device open forever.
    if (!m_device || m_holdsOpen) {
        return;
    }
    m_holdsOpen = true;
    Transport& t = State();
    auto [entry, added] = t.openCounts.try_emplace(m_device, 1);
    if (!added) {
        ++entry->second;
        return;
    }
    if (IsHidDevice(m_device)) {
        platform::GetHidBackend()->Open(m_device);
    }
}

void HidDevice::Close()
{
    if (!m_device || !m_holdsOpen) {
        return;
    }
    m_holdsOpen = false;
    Transport& t = State();
    auto entry = t.openCounts.find(m_device);
    if (entry == t.openCounts.end() || --entry->second > 0) {
        return;
    }
    t.openCounts.erase(entry);
    if (IsHidDevice(m_device)) {
        platform::GetHidBackend()->Close(m_device);
    }
}

void HidDevice::Clear()
{
    Close();
    m_serial.clear();
    m_device.reset();
    m_failing = false;
}

bool HidDevice::SetReport(const std::uint8_t* data, std::size_t length)
{
    if (!IsHidDevice(m_device) || length > platform::kHidMaxReportLength) {
        return false;
    }
    std::array<std::uint8_t, 256> buffer{};
    std::copy_n(data, length, buffer.begin());
    return platform::GetHidBackend()->SendOutputReport(m_device, std::span(buffer.data(), length));
}

bool HidDevice::GetReport(std::uint8_t* buffer, std::size_t length)
{
    if (!IsHidDevice(m_device) || length > platform::kHidMaxReportLength) {
        return false;
    }
    std::array<std::uint8_t, 256> reply{};
    const std::optional<std::size_t> got =
        platform::GetHidBackend()->FetchInputReport(m_device, std::span(reply.data(), length));
    if (!got) {
        return false;
    }
    std::copy_n(reply.begin(), std::min(*got, length), buffer);
    return true;
}

int HidDevice::Scan(std::uint16_t vendorId, std::uint16_t productId, HidDevice& current)
{
    Transport& t = State();
    const bool currentValid = IsHidDevice(current.m_device);
    const std::vector<std::string> snapshot = SnapshotDeviceSerials();

    if (t.setUp == SetUp::kNotYet) {
        SetUpManager(vendorId, productId);
    } else if (t.setUp == SetUp::kRunning && (!currentValid || current.m_failing || !t.backend->SignalsChanges())) {
        // udev may never say that a pedal came or went (a container, a minimal system): while no
        // pedal is in use, while the one in use does not answer, or without a monitor at all, the
        // bus is asked. The set-up has just listed the bus itself.
        t.backend->Enumerate();
    }

    const bool queued = !t.arrivals.empty() || !t.removals.empty();
    std::vector<platform::HidDeviceRef> arrivals;
    arrivals.swap(t.arrivals);
    for (const platform::HidDeviceRef& device : arrivals) {
        // A serial that is missing, empty or does not convert leaves the device unlisted.
        std::optional<std::string> serial = GetSerialNumberProperty(device);
        if (serial && !serial->empty()) {
            HidDevice entry;
            entry.Set(device, *serial);
            t.list.push_back(std::move(entry));
        }
    }
    std::vector<platform::HidDeviceRef> removals;
    removals.swap(t.removals);
    for (const platform::HidDeviceRef& device : removals) {
        auto found = std::find_if(t.list.begin(), t.list.end(),
                                  [&](const HidDevice& entry) { return entry.m_device == device; });
        if (found != t.list.end()) {
            t.list.erase(found);
        }
    }
    if (queued) {
        RestoreDeviceOrder(snapshot);
    }

    if (t.list.empty()) {
        current.Clear();
        return kScanNoPedal;
    }
    // Only the very device counts as the same: a pedal that came back under its serial on a new
    // device (replugged, or back from its update mode) is a new device, and the old handle dead.
    if (currentValid) {
        for (const HidDevice& entry : t.list) {
            if (entry.m_device == current.m_device) {
                return kScanSameDevice;
            }
        }
    }
    const HidDevice* next = &t.list.front();
    if (currentValid) {
        for (const HidDevice& entry : t.list) {
            if (HasSameSerial(current.m_serial, entry)) {
                next = &entry;
                break;
            }
        }
    }
    current.Assign(*next);
    return kScanNewDevice;
}

bool HidDevice::Transact(HidDevice& device, bool read, std::uint8_t group, std::uint8_t command,
                         const HidCommandArgs& args, HidReport& payload)
{
    const HidCommandReport report = HidCommandReport::Make(read, group, command, args);
    for (int attempt = 0; attempt < kHidCommandAttempts; ++attempt) {
        const HidReport bytes = report.Encode();
        if (!device.SetReport(bytes.data(), bytes.size())) {
            continue;
        }
        const bool done = read ? device.GetReport(payload.data(), payload.size())
                               : device.SetReport(payload.data(), payload.size());
        if (done) {
            device.m_failing = false;
            return true;
        }
    }
    device.m_failing = true;
    return false;
}

bool HidDevice::HasSameSerial(const std::string& serial, const HidDevice& device)
{
    return serial == device.m_serial;
}

int HidDevice::OpenCount(const platform::HidDeviceRef& device)
{
    const Transport& t = State();
    auto entry = t.openCounts.find(device);
    return entry == t.openCounts.end() ? 0 : entry->second;
}

std::vector<HidDevice>& GetHidDeviceList()
{
    return State().list;
}

bool IsHidDevice(const platform::HidDeviceRef& device)
{
    const platform::HidBackend* backend = platform::GetHidBackend();
    return device && backend != nullptr && device->Owner() == backend;
}

std::optional<std::string> GetSerialNumberProperty(const platform::HidDeviceRef& device)
{
    if (!IsHidDevice(device)) {
        return std::nullopt;
    }
    return platform::GetHidBackend()->SerialNumber(device);
}

void OnHidDeviceMatched(const platform::HidDeviceRef& device)
{
    if (device) {
        State().arrivals.push_back(device);
    }
}

void OnHidDeviceRemoved(const platform::HidDeviceRef& device)
{
    if (device) {
        State().removals.push_back(device);
    }
}

void ResetHidTransport()
{
    Transport& t = State();
    t.arrivals.clear();
    t.removals.clear();
    // Closing the listed handles may bring the handle count to zero, which stops the manager too.
    std::vector<HidDevice> list;
    list.swap(t.list);
    list.clear();
    StopManager();
    t.openCounts.clear();
}
