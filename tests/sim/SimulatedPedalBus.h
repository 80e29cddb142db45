#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/HidBackend.h"
#include "tests/sim/SimulatedPedal.h"

namespace sim {

// A USB bus with simulated pedals on it, as the HID backend of the pedal link: it lists the pedals
// that match, signals arrivals and removals at once (as the main loop would between scans) unless
// its monitor is told otherwise, carries reports to and from the pedals, injects faults and keeps a
// transcript of every report.
class SimulatedPedalBus final : public platform::HidBackend {
public:
    enum class Direction { kOut, kIn };

    // How arrivals and removals reach the pedal link.
    enum class Monitor {
        kSignals,  // signalled at once
        kSilent,   // a monitor runs but no signal ever comes (udev in a container): only Enumerate sees them
        kNone,     // no monitor could be made: only Enumerate sees them, and the backend says so
    };

    struct Entry {
        const SimulatedPedal* pedal = nullptr;
        Direction direction = Direction::kOut;
        Report bytes{};
        bool delivered = false;  // false: the report failed (injected fault, stall, device gone)
    };

    SimulatedPedalBus();
    ~SimulatedPedalBus() override;
    SimulatedPedalBus(const SimulatedPedalBus&) = delete;
    SimulatedPedalBus& operator=(const SimulatedPedalBus&) = delete;

    // A pedal on the bus, owned by it; plugged in unless told otherwise.
    SimulatedPedal& AddPedal(std::optional<std::string> serial, bool plugged = true,
                             SimulatedPedal::Config config = SimulatedPedal::Config{});
    SimulatedPedal& AddPedal(const char* serial) { return AddPedal(std::string(serial)); }

    void Unplug(SimulatedPedal& pedal);
    void Plug(SimulatedPedal& pedal);  // a new device each time, whatever the serial
    void Replug(SimulatedPedal& pedal)
    {
        Unplug(pedal);
        Plug(pedal);
    }
    // A pedal that has gone into its update mode comes back as a normal pedal.
    void LeaveUpdateMode(SimulatedPedal& pedal);
    bool IsPlugged(const SimulatedPedal& pedal) const;
    // The device the pedal is now, or null while unplugged.
    platform::HidDeviceRef DeviceOf(const SimulatedPedal& pedal) const;
    // Whether the backend has the pedal's current device open.
    bool IsOpen(const SimulatedPedal& pedal) const;

    void SetMonitor(Monitor monitor) { m_monitor = monitor; }
    // How often the bus was enumerated on request.
    int Enumerations() const { return m_enumerations; }

    // Faults. The n-th report from now (1: the next, output or input) fails without reaching the
    // pedal; FailReports marks several at once.
    void FailReport(int n);
    void FailReports(std::initializer_list<int> ns);
    void FailAllReports(bool fail) { m_failAll = fail; }
    void FailSetUp(bool fail) { m_failSetUp = fail; }
    // The n-th report from now reaches the pedal (a write is carried out, a read answered), but the
    // sender is told it failed, as when the acknowledgement is lost.
    void LoseAcknowledgement(int n);
    // The pedal is pulled out right after the n-th report from now.
    void UnplugAfterReports(SimulatedPedal& pedal, int n);

    // Every report takes this long on the process clock (as a USB exchange does), besides the
    // pedal's own reply delay.
    void SetReportTime(std::uint32_t ms) { m_reportMs = ms; }

    bool IsStarted() const { return m_watcher != nullptr; }
    int Starts() const { return m_starts; }

    const std::vector<Entry>& Transcript() const { return m_transcript; }
    void ClearTranscript() { m_transcript.clear(); }

    // platform::HidBackend
    bool Start(std::uint16_t vendorId, std::uint16_t productId, platform::HidDeviceWatcher& watcher) override;
    void Stop() override;
    void Enumerate() override;
    bool SignalsChanges() const override { return m_monitor != Monitor::kNone; }
    std::optional<std::string> SerialNumber(const platform::HidDeviceRef& device) override;
    void Open(const platform::HidDeviceRef& device) override;
    void Close(const platform::HidDeviceRef& device) override;
    bool SendOutputReport(const platform::HidDeviceRef& device, std::span<const std::uint8_t> report) override;
    std::optional<std::size_t> FetchInputReport(const platform::HidDeviceRef& device,
                                                std::span<std::uint8_t> buffer) override;

private:
    class Node;
    struct Socket {
        std::unique_ptr<SimulatedPedal> pedal;
        std::shared_ptr<Node> device;  // null while unplugged
    };

    Socket* SocketOf(const SimulatedPedal& pedal);
    const Socket* SocketOf(const SimulatedPedal& pedal) const;
    Node* LiveNode(const platform::HidDeviceRef& device) const;
    bool Matches(const SimulatedPedal& pedal) const;
    // Counts the report; true when it is to fail.
    bool NextReportFails();
    bool AcknowledgementLost() const { return m_lostAcknowledgements.count(m_reports) != 0; }
    // The faults due after the report just counted.
    void AfterReport();
    void Announce(const std::shared_ptr<Node>& device);
    void Retract(const std::shared_ptr<Node>& device);

    std::vector<Socket> m_sockets;
    platform::HidDeviceWatcher* m_watcher = nullptr;
    std::uint16_t m_vendorId = 0;
    std::uint16_t m_productId = 0;
    int m_starts = 0;
    Monitor m_monitor = Monitor::kSignals;
    int m_enumerations = 0;
    // The devices the watcher was told of and not yet told gone.
    std::vector<std::shared_ptr<Node>> m_announced;
    bool m_failSetUp = false;
    bool m_failAll = false;
    std::uint32_t m_reportMs = 0;
    long m_reports = 0;
    std::set<long> m_failing;
    std::set<long> m_lostAcknowledgements;
    std::vector<std::pair<long, SimulatedPedal*>> m_unplugs;
    std::vector<Entry> m_transcript;
};

}  // namespace sim
