#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/HidBackend.h"
#include "platform/hid/HidrawCalls.h"

namespace platform {

// The pedal link on Linux: hidapi's hidraw backend for the device list, serials and reports, and a
// libudev monitor on the main loop for arrivals and removals. hidapi stays the only source of the
// device list; each udev signal, and each Enumerate, is answered with a fresh enumeration compared
// by path. Without a monitor (one that cannot be made) the backend still runs on Enumerate alone.
class HidrawBackend final : public HidBackend {
public:
    explicit HidrawBackend(HidrawCalls& calls = SystemHidrawCalls());
    ~HidrawBackend() override;
    HidrawBackend(const HidrawBackend&) = delete;
    HidrawBackend& operator=(const HidrawBackend&) = delete;

    bool Start(std::uint16_t vendorId, std::uint16_t productId, HidDeviceWatcher& watcher) override;
    void Stop() override;
    void Enumerate() override;
    bool SignalsChanges() const override { return m_monitoring; }
    std::optional<std::string> SerialNumber(const HidDeviceRef& device) override;
    void Open(const HidDeviceRef& device) override;
    void Close(const HidDeviceRef& device) override;
    bool SendOutputReport(const HidDeviceRef& device, std::span<const std::uint8_t> report) override;
    std::optional<std::size_t> FetchInputReport(const HidDeviceRef& device, std::span<std::uint8_t> buffer) override;

private:
    class Node;

    Node* OwnNode(const HidDeviceRef& device) const;
    void OnMonitorReadable();
    void Rescan();

    HidrawCalls& m_calls;
    bool m_started = false;
    bool m_monitoring = false;
    std::uint16_t m_vendorId = 0;
    std::uint16_t m_productId = 0;
    HidDeviceWatcher* m_watcher = nullptr;
    unsigned m_watchId = 0;
    // The devices listed now, in enumeration order.
    std::vector<std::shared_ptr<Node>> m_known;
    // Every node made, so that Stop can close what handles still hold open.
    std::vector<std::weak_ptr<Node>> m_made;
};

// A serial number as UTF-8; nullopt for an empty one or one with a character that is not a
// Unicode scalar value.
std::optional<std::string> SerialToUtf8(const std::wstring& serial);

}  // namespace platform
