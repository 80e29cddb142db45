#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pedal/HidCommandReport.h"
#include "platform/HidBackend.h"

// The product id of a pedal in normal operation (its update mode has another).
inline constexpr std::uint16_t kPedalProductId = 3;
inline constexpr int kHidCommandAttempts = 3;

// What HidDevice::Scan says became of the current device.
inline constexpr int kScanNoPedal = 0;
inline constexpr int kScanNewDevice = 1;
inline constexpr int kScanSameDevice = 2;

// A handle on one connected pedal, held by value. Every handle that refers to a device holds its
// own open count on it; the device is open while any handle holds it. Main thread only.
class HidDevice {
public:
    HidDevice();
    HidDevice(const HidDevice& other);
    HidDevice& operator=(const HidDevice& other);
    // A move hands the open count over; the source is left empty.
    HidDevice(HidDevice&& other) noexcept;
    HidDevice& operator=(HidDevice&& other) noexcept;
    ~HidDevice();

    // Closes, then takes the other handle's device and serial and opens.
    void Assign(const HidDevice& other);
    // Closes, then takes the device only when both it and a serial are given; else stays empty.
    void Set(const platform::HidDeviceRef& device, const std::string& serial);
    void Open();
    void Close();

    // One output or input report with report id 0, of at most 255 bytes. A handle without a
    // device of the backend in place fails at once.
    bool SetReport(const std::uint8_t* data, std::size_t length);
    // On success the bytes the device gave are in the buffer; on failure it is untouched.
    bool GetReport(std::uint8_t* buffer, std::size_t length);

    const std::string& Serial() const { return m_serial; }
    const platform::HidDeviceRef& Device() const { return m_device; }

    // Rescans and updates the device list: kScanNoPedal (the current handle is emptied),
    // kScanNewDevice (the current handle now holds another listed device) or kScanSameDevice
    // (the current device is still listed; the handle is left alone). The bus is enumerated afresh
    // when the signals of arrivals and removals cannot be relied on: no current device, a current
    // device whose last transaction failed, or a backend without a device monitor.
    static int Scan(std::uint16_t vendorId, std::uint16_t productId, HidDevice& current);

    // One pedal command: the command report, then the reply (read) or the payload (write), up to
    // kHidCommandAttempts times. A failed read leaves the payload as the caller put it.
    static bool Transact(HidDevice& device, bool read, std::uint8_t group, std::uint8_t command,
                         const HidCommandArgs& args, HidReport& payload);

    static bool HasSameSerial(const std::string& serial, const HidDevice& device);

    // How many handles hold the device open.
    static int OpenCount(const platform::HidDeviceRef& device);

    // The last transaction through this handle failed on every attempt.
    bool Failing() const { return m_failing; }

private:
    void Clear();

    std::string m_serial;
    platform::HidDeviceRef m_device;
    bool m_holdsOpen = false;
    bool m_failing = false;
};

// One handle per pedal that has arrived and not been removed, known devices first.
std::vector<HidDevice>& GetHidDeviceList();

// The device is a node of the backend in place.
bool IsHidDevice(const platform::HidDeviceRef& device);
std::optional<std::string> GetSerialNumberProperty(const platform::HidDeviceRef& device);

// The backend's arrival and removal signals: they only queue the device for the next scan.
void OnHidDeviceMatched(const platform::HidDeviceRef& device);
void OnHidDeviceRemoved(const platform::HidDeviceRef& device);

// Drops the device list, both queues and the backend's set-up, so that the next scan starts
// afresh on the backend then in place. For a change of backend (the simulated pedal, tests).
void ResetHidTransport();
