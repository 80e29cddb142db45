#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform {

class HidBackend;

// One device node as a backend knows it. A device that is unplugged and plugged in again is a new
// node, so a node's identity is the device's identity. A node stays a valid object after its
// device has gone; reports to it then fail.
class HidDeviceNode {
public:
    explicit HidDeviceNode(const HidBackend* owner) : m_owner(owner) {}
    virtual ~HidDeviceNode() = default;
    HidDeviceNode(const HidDeviceNode&) = delete;
    HidDeviceNode& operator=(const HidDeviceNode&) = delete;

    // The backend that made the node: a backend acts only on its own nodes.
    const HidBackend* Owner() const { return m_owner; }

private:
    const HidBackend* m_owner;
};

using HidDeviceRef = std::shared_ptr<HidDeviceNode>;

// Hears of matching devices as they come and go, on the main thread.
class HidDeviceWatcher {
public:
    virtual ~HidDeviceWatcher() = default;
    virtual void DeviceArrived(const HidDeviceRef& device) = 0;
    virtual void DeviceRemoved(const HidDeviceRef& device) = 0;
};

// Reports are at most this long (without the report id).
inline constexpr std::size_t kHidMaxReportLength = 255;

// Raw HID reports with report id 0 to the devices of one vendor and product id.
class HidBackend {
public:
    virtual ~HidBackend() = default;

    // Starts matching devices with exactly these ids. The devices present are reported as arrivals
    // before this returns; later arrivals and removals come from the main loop while the backend
    // signals changes. False when the backend cannot be set up; nothing is then reported.
    virtual bool Start(std::uint16_t vendorId, std::uint16_t productId, HidDeviceWatcher& watcher) = 0;
    // Stops matching and closes whatever is still open. Start may be called again.
    virtual void Stop() = 0;

    // Lists the bus afresh and reports, before returning, what arrived and what was removed since
    // the last report. Signals of arrivals and removals are not guaranteed (a container, a minimal
    // system), so the pedal link asks for this itself when it must. Nothing before Start.
    virtual void Enumerate() = 0;
    // Whether a device monitor runs, so that arrivals and removals are signalled as they happen
    // (when the system sends them). Without one only Enumerate finds them.
    virtual bool SignalsChanges() const = 0;

    // The device's serial number in UTF-8; nullopt when it has none, an empty one, or one that does
    // not convert.
    virtual std::optional<std::string> SerialNumber(const HidDeviceRef& device) = 0;

    // Opening can fail (access rights, a device gone); that shows as failing reports.
    virtual void Open(const HidDeviceRef& device) = 0;
    virtual void Close(const HidDeviceRef& device) = 0;

    // One output report; true when all of it was sent.
    virtual bool SendOutputReport(const HidDeviceRef& device, std::span<const std::uint8_t> report) = 0;
    // Asks the device for one input report. On success the reply's bytes (at most buffer.size())
    // are in the buffer and their number is returned; on failure the buffer is untouched.
    virtual std::optional<std::size_t> FetchInputReport(const HidDeviceRef& device, std::span<std::uint8_t> buffer) = 0;
};

// The backend of the pedal link; null until start-up (or a test) puts one in place.
HidBackend* GetHidBackend();
// Returns the previous backend.
HidBackend* SetHidBackend(HidBackend* backend);

}  // namespace platform
