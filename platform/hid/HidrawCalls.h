#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What hid_enumerate tells of one device interface.
struct HidrawDeviceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::optional<std::wstring> serial;  // nullopt when hidapi gives no serial at all
};

// One event of the udev monitor.
struct UdevEvent {
    std::string action;   // "add", "remove", ...
    std::string devnode;  // "/dev/hidraw3"; empty when the device has none
};

// An open hidapi device; only the real calls know what it points to.
using HidrawHandle = void*;

// The hidapi, libudev and GLib calls the hidraw backend makes, one to one, so that the backend's
// own logic can be tested without a device.
class HidrawCalls {
public:
    virtual ~HidrawCalls() = default;

    virtual int HidInit() = 0;
    virtual void HidExit() = 0;
    // hid_enumerate, the list copied out and freed.
    virtual std::vector<HidrawDeviceInfo> HidEnumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
    virtual HidrawHandle HidOpenPath(const std::string& path) = 0;
    virtual void HidClose(HidrawHandle handle) = 0;
    virtual int HidWrite(HidrawHandle handle, const std::uint8_t* data, std::size_t length) = 0;
    virtual int HidGetInputReport(HidrawHandle handle, std::uint8_t* data, std::size_t length) = 0;

    // udev_new, udev_monitor_new_from_netlink("udev"), the subsystem filter and
    // udev_monitor_enable_receiving; false when any of them fails (nothing is left open then).
    virtual bool UdevMonitorOpen(const char* subsystem) = 0;
    virtual int UdevMonitorFd() = 0;
    // udev_monitor_receive_device on the non-blocking monitor; nullopt when nothing is pending.
    virtual std::optional<UdevEvent> UdevMonitorReceive() = 0;
    virtual void UdevMonitorClose() = 0;

    // g_unix_fd_add on the default main context for readable input; returns the source id.
    virtual unsigned WatchReadable(int fd, std::function<void()> onReadable) = 0;
    virtual void RemoveWatch(unsigned sourceId) = 0;
};

// The real calls.
HidrawCalls& SystemHidrawCalls();

}  // namespace platform
