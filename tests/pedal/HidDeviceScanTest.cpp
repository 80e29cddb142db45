/*
 * Drives HidDevice::Scan against a simulated bus and checks what a scan returns, which serials it
 * lists, which device the caller's handle ends up with and how often each device is open. One test
 * runs a table of scripted steps; another varies how the bus tells of changes and counts the
 * enumerations a scan makes. The remaining tests cover failed set-up, the start and stop of the
 * backend and the counting of handles. The device list is shared between scans and outlives a
 * test's local handle, so each test begins with a new simulated bus or a reset transport.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kalmor/Settings.h"
#include "pedal/HidDevice.h"
#include "tests/sim/ScopedSimulatedPedalBus.h"

namespace {

// One step of a scan scenario. Pedals are named by a letter, which is also their serial; 'X' has
// no serial at all and 'E' an empty one.
struct Step {
    char op;  // 'S' scan, '+' plug in, '-' unplug, 'R' replug, 'C' choose in the list,
              // 'F' into update mode (firmware write), 'U' back from update mode
    char pedal = 0;
    // In the scenarios 0 goes with an empty handle, 1 with a handle that the scan has given
    // another device, and 2 with a handle left on the device it had.
    int result = 0;               // of a scan
    const char* list = "";        // serials in list order, after a scan
    const char* current = "";     // the current handle's serial, after a scan
    // A listed device is held once by the list and once more by the current handle, so the current
    // pedal shows 2 and the others 1.
    const char* openCounts = "";  // open count of each pedal's device, after a scan: "A2 B1"
};

// Each scenario starts on a new bus with an empty handle, so its steps have to plug in the pedals
// they use.
struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// Leaves the pedal letter at 0, so a scan step looks up no pedal.
Step Scan(int result, const char* list, const char* current, const char* openCounts)
{
    return Step{'S', 0, result, list, current, openCounts};
}

// In "A replugged while B is current" the first scan opens A for the list and the handle (A2) and
// B for the list (B1). Choosing B moves the handle's count, giving A1 B2. The replugged A is a new
// device that the list opens once, and B keeps the handle, so the counts stay and the result is 2.
// The last scenario shows that a returning pedal goes to the end of the list: "B,A".
const Scenario kScenarios[] = {
    {"no pedal", {Scan(0, "", "", ""), Scan(0, "", "", "")}},
    {"arrival", {Scan(0, "", "", ""), {'+', 'A'}, Scan(1, "A", "A", "A2"), Scan(2, "A", "A", "A2")}},
    {"present at the first scan", {{'+', 'A'}, {'+', 'B'}, Scan(1, "A,B", "A", "A2 B1")}},
    {"removal of the current pedal",
     {{'+', 'A'},
      {'+', 'B'},
      Scan(1, "A,B", "A", "A2 B1"),
      {'-', 'A'},
      Scan(1, "B", "B", "B2"),
      {'-', 'B'},
      Scan(0, "", "", "")}},
    {"removal of another pedal",
     {{'+', 'A'}, {'+', 'B'}, Scan(1, "A,B", "A", "A2 B1"), {'-', 'B'}, Scan(2, "A", "A", "A2")}},
    {"A replugged while B is current",
     {{'+', 'A'},
      {'+', 'B'},
      Scan(1, "A,B", "A", "A2 B1"),
      {'C', 'B'},
      Scan(2, "A,B", "B", "A1 B2"),
      {'R', 'A'},
      Scan(2, "A,B", "B", "A1 B2")}},
    {"missing and empty serials are never listed",
     {{'+', 'X'}, {'+', 'E'}, Scan(0, "", "", ""), {'+', 'B'}, Scan(1, "B", "B", "B2")}},
    {"the current pedal replugged under its serial",
     {{'+', 'A'}, Scan(1, "A", "A", "A2"), {'R', 'A'}, Scan(1, "A", "A", "A2"), Scan(2, "A", "A", "A2")}},
    {"the current pedal replugged behind another",
     {{'+', 'A'},
      {'+', 'B'},
      Scan(1, "A,B", "A", "A2 B1"),
      {'C', 'B'},
      {'R', 'B'},
      Scan(1, "A,B", "B", "A1 B2")}},
    {"back from the update mode",
     {{'+', 'A'},
      Scan(1, "A", "A", "A2"),
      {'F', 'A'},
      Scan(0, "", "", ""),
      {'U', 'A'},
      Scan(1, "A", "A", "A2")}},
    {"a new pedal while the current one is away",
     {{'+', 'A'}, Scan(1, "A", "A", "A2"), {'-', 'A'}, {'+', 'B'}, Scan(1, "B", "B", "B2"), {'+', 'A'},
      Scan(2, "B,A", "B", "A1 B2")}},
};

// Joins the serials with commas in list order. An empty list gives an empty string, which is how
// the scenarios write that nothing is listed.
std::string ListedSerials()
{
    std::string text;
    for (const HidDevice& device : GetHidDeviceList()) {
        text += (text.empty() ? "" : ",") + device.Serial();
    }
    return text;
}

TEST(HidDeviceScanTest, ScenariosGiveTheirResultsListsAndOpenCounts)
{
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        sim::ScopedSimulatedPedalBus bus;
        // Ordered by letter, so the counts text built from it reads "A2 B1" whatever order the
        // pedals arrived in.
        std::map<char, sim::SimulatedPedal*> pedals;
        std::vector<platform::HidDeviceRef> seen;  // every device a pedal has been
        HidDevice current;

        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            // A letter not seen before is entered here with a null pointer, which tells the '+'
            // step to add a pedal instead of plugging a known one in again. The unplug, replug and
            // update mode steps use the pointer as it is, so they need an earlier '+' for the same
            // letter.
            sim::SimulatedPedal* pedal = step.pedal ? pedals[step.pedal] : nullptr;
            switch (step.op) {
            case '+':
                if (pedal == nullptr) {
                    std::optional<std::string> serial = std::string(1, step.pedal);
                    if (step.pedal == 'X') {
                        serial.reset();
                    } else if (step.pedal == 'E') {
                        serial = std::string();
                    }
                    pedals[step.pedal] = &bus->AddPedal(serial);
                } else {
                    bus->Plug(*pedal);
                }
                break;
            case '-':
                bus->Unplug(*pedal);
                break;
            case 'R':
                bus->Replug(*pedal);
                break;
            case 'C':
                // Assigning the entry moves the handle's open count from the old device to the
                // chosen one. A serial that is not listed leaves the handle as it was.
                for (const HidDevice& entry : GetHidDeviceList()) {
                    if (entry.Serial() == std::string(1, step.pedal)) {
                        current = entry;
                    }
                }
                break;
            case 'F': {
                // Write 4/3 puts the pedal into update mode; the scenario expects the scans to
                // miss it from here until the 'U' step.
                HidReport payload{};
                ASSERT_TRUE(HidDevice::Transact(current, false, 4, 3, {}, payload));
                ASSERT_TRUE(pedal->InUpdateMode());
                break;
            }
            case 'U':
                bus->LeaveUpdateMode(*pedal);
                break;
            case 'S': {
                EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), step.result);
                EXPECT_EQ(ListedSerials(), step.list);
                EXPECT_EQ(current.Serial(), step.current);
                EXPECT_EQ(current.Device() == nullptr, std::string(step.current).empty());
                std::string counts;
                for (const auto& [name, p] : pedals) {
                    const platform::HidDeviceRef device = bus->DeviceOf(*p);
                    // A pedal that is away or whose device is closed is left out of the text, so
                    // an empty expected string means that no pedal's device is open.
                    if (device && HidDevice::OpenCount(device) > 0) {
                        counts += (counts.empty() ? "" : " ") + std::string(1, name) +
                                  std::to_string(HidDevice::OpenCount(device));
                    }
                    EXPECT_EQ(bus->IsOpen(*p), device && HidDevice::OpenCount(device) > 0) << name;
                }
                EXPECT_EQ(counts, step.openCounts);
                if (current.Device()) {
                    // The serial is the pedal's letter, so its first character leads back to the
                    // pedal. The handle must hold the device the pedal is now, not the one it was
                    // before a replug.
                    EXPECT_EQ(current.Device(), bus->DeviceOf(*pedals[current.Serial()[0]]));
                }
                break;
            }
            default:
                FAIL() << "unknown step";
            }
            for (const auto& [name, p] : pedals) {
                // A replug gives the pedal a new device, so devices are collected after every step
                // and not just at scans. A pedal without a device at this moment adds nothing.
                if (platform::HidDeviceRef device = bus->DeviceOf(*p)) {
                    if (std::find(seen.begin(), seen.end(), device) == seen.end()) {
                        seen.push_back(device);
                    }
                }
            }
            // A device a pedal no longer is stays closed.
            if (step.op == 'S') {
                for (const platform::HidDeviceRef& device : seen) {
                    bool live = false;
                    for (const auto& [name, p] : pedals) {
                        live = live || bus->DeviceOf(*p) == device;
                    }
                    if (!live) {
                        EXPECT_EQ(HidDevice::OpenCount(device), 0);
                    }
                }
            }
        }
    }
}

// A status read through the handle, as the pedal model's poll makes it.
bool Poll(HidDevice& device)
{
    // The reply is dropped, since the callers want to know just whether the transaction went
    // through. A failed poll is also what makes the next scan enumerate a silent bus.
    HidReport reply{};
    return HidDevice::Transact(device, true, 4, 4, {}, reply);
}

using Monitor = sim::SimulatedPedalBus::Monitor;

// Without signals the scan asks the bus itself, but only when it cannot do without: no pedal in
// use, one whose last transaction failed, or no monitor at all.
TEST(HidDeviceScanTest, ScansEnumerateTheBusWhenSignalsCannotBeReliedOn)
{
    struct Case {
        const char* name;
        Monitor monitor;
        std::function<void(sim::SimulatedPedalBus&, sim::SimulatedPedal& a, HidDevice& current)> change;
        int result;
        const char* list;
        bool newDevice;  // the current handle holds another device than before
        // The first scan's set-up adds nothing to this count, so it shows what the second scan
        // asked of the bus.
        int enumerations;
    };
    const auto plugB = [](sim::SimulatedPedalBus& bus, sim::SimulatedPedal&, HidDevice&) { bus.AddPedal("B"); };
    // The poll has to come after the unplug: it then fails, and the handle goes into the scan with
    // a failed last transaction.
    const auto unplugAndPoll = [](sim::SimulatedPedalBus& bus, sim::SimulatedPedal& a, HidDevice& current) {
        bus.Unplug(a);
        EXPECT_FALSE(Poll(current));
    };
    const auto unplugUnseen = [](sim::SimulatedPedalBus& bus, sim::SimulatedPedal& a, HidDevice&) { bus.Unplug(a); };
    const auto replugAndPoll = [](sim::SimulatedPedalBus& bus, sim::SimulatedPedal& a, HidDevice& current) {
        bus.Replug(a);
        EXPECT_FALSE(Poll(current));
    };
    // Reports 1 to 3 are the three command attempts of the first poll, so that poll fails as a
    // whole. The second one succeeds and ends the failing state, so the scan does not enumerate
    // and B stays unseen on a silent bus.
    const auto answeredAfterAFailure = [](sim::SimulatedPedalBus& bus, sim::SimulatedPedal&, HidDevice& current) {
        bus.FailReports({1, 2, 3});
        EXPECT_FALSE(Poll(current));
        EXPECT_TRUE(Poll(current));
        bus.AddPedal("B");
    };
    // On a silent bus a change comes to light through a failed transaction: a pedal pulled out but
    // not polled still gives 2 and stays listed. Without a monitor the second scan enumerates in
    // each case; with signals it does so when the pedal in use is failing.
    const Case cases[] = {
        {"signals: a second pedal", Monitor::kSignals, plugB, 2, "A,B", false, 0},
        {"silent: a second pedal beside one that answers stays unseen", Monitor::kSilent, plugB, 2, "A", false, 0},
        {"no monitor: a second pedal", Monitor::kNone, plugB, 2, "A,B", false, 1},
        {"signals: the pedal in use pulled out and failing", Monitor::kSignals, unplugAndPoll, 0, "", false, 1},
        {"silent: the pedal in use pulled out and failing", Monitor::kSilent, unplugAndPoll, 0, "", false, 1},
        {"silent: pulled out, nothing sent to it yet", Monitor::kSilent, unplugUnseen, 2, "A", false, 0},
        {"no monitor: pulled out, nothing sent to it yet", Monitor::kNone, unplugUnseen, 0, "", false, 1},
        {"silent: replugged under a new device", Monitor::kSilent, replugAndPoll, 1, "A", true, 1},
        {"silent: a failure the pedal got over", Monitor::kSilent, answeredAfterAFailure, 2, "A", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::ScopedSimulatedPedalBus bus;
        bus->SetMonitor(c.monitor);
        sim::SimulatedPedal& a = bus->AddPedal("A");
        HidDevice current;
        ASSERT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), kScanNewDevice);
        const platform::HidDeviceRef before = current.Device();
        c.change(*bus, a, current);
        EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), c.result);
        EXPECT_EQ(ListedSerials(), c.list);
        // An emptied handle also differs from the device before, but it holds no new one, so both
        // conditions are needed.
        EXPECT_EQ(current.Device() != before && current.Device() != nullptr, c.newDevice);
        EXPECT_EQ(bus->Enumerations(), c.enumerations);
    }
}

// A pedal plugged in while none is in use is found by the next scan however the bus tells of it.
TEST(HidDeviceScanTest, PedalPluggedInLaterIsFoundWithOrWithoutSignals)
{
    for (Monitor monitor : {Monitor::kSignals, Monitor::kSilent, Monitor::kNone}) {
        SCOPED_TRACE(static_cast<int>(monitor));
        sim::ScopedSimulatedPedalBus bus;
        bus->SetMonitor(monitor);
        HidDevice current;
        EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), kScanNoPedal);
        EXPECT_EQ(bus->Enumerations(), 0);  // the set-up lists the bus itself
        sim::SimulatedPedal& a = bus->AddPedal("A");
        EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), kScanNewDevice);
        EXPECT_EQ(current.Device(), bus->DeviceOf(a));
        EXPECT_TRUE(bus->IsOpen(a));
        EXPECT_FALSE(current.Failing());
    }
}

// The first scan fails to set up and prints the message. The second one neither prints it again
// nor starts the backend again, so the start count stays at 1.
TEST(HidDeviceScanTest, FailedSetUpPrintsOnceAndListsNoPedal)
{
    sim::ScopedSimulatedPedalBus bus;
    bus->FailSetUp(true);
    bus->AddPedal("A");
    HidDevice current;
    testing::internal::CaptureStderr();
    EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), 0);
    EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unable to create matching dictionary\n");
    EXPECT_EQ(bus->Starts(), 1);
    EXPECT_TRUE(GetHidDeviceList().empty());
}

// A null backend has to look like a failed set-up. The transport is reset before the swap, to drop
// the state left from earlier, and again before the previous backend returns, so that the failed
// set-up does not stay in force.
TEST(HidDeviceScanTest, NoBackendCountsAsAFailedSetUp)
{
    ResetHidTransport();
    platform::HidBackend* previous = platform::SetHidBackend(nullptr);
    HidDevice current;
    testing::internal::CaptureStderr();
    EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unable to create matching dictionary\n");
    ResetHidTransport();
    platform::SetHidBackend(previous);
}

// The list holds a handle of its own, so the backend outlives the first local handle. Once the
// pedal is unplugged and a scan has emptied the list, the end of the second local handle stops it,
// and the last scan starts it for the second time.
TEST(HidDeviceScanTest, BackendStopsWhenTheLastHandleGoes)
{
    sim::ScopedSimulatedPedalBus bus;
    sim::SimulatedPedal& pedal = bus->AddPedal("A");
    {
        HidDevice current;
        EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), 1);
    }
    EXPECT_TRUE(bus->IsStarted());  // the list still holds the pedal
    bus->Unplug(pedal);
    {
        HidDevice current;
        EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), 0);
    }
    EXPECT_FALSE(bus->IsStarted());

    bus->Plug(pedal);
    HidDevice current;
    EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), 1);
    EXPECT_EQ(bus->Starts(), 2);
    EXPECT_TRUE(bus->IsOpen(pedal));
}

// The stopped backend's signals are stale: a fresh start announces every pedal again.
TEST(HidDeviceScanTest, ArrivalsHeardBeforeTheBackendStoppedAreNotListedTwice)
{
    sim::ScopedSimulatedPedalBus bus;
    sim::SimulatedPedal* pedal = nullptr;
    {
        HidDevice current;
        EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), 0);
        pedal = &bus->AddPedal("A");  // heard, not yet scanned, when the last handle goes
    }
    EXPECT_FALSE(bus->IsStarted());
    HidDevice current;
    EXPECT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), 1);
    EXPECT_EQ(ListedSerials(), "A");
    // The list entry and the current handle make 2; a pedal listed twice would be open once more.
    EXPECT_EQ(HidDevice::OpenCount(bus->DeviceOf(*pedal)), 2);
}

// Each handle that holds the device counts once: the list entry and the current handle make 2, and
// the copy and the assigned handle bring it to 4.
TEST(HidDeviceScanTest, CopiesHoldTheirOwnOpenCounts)
{
    sim::ScopedSimulatedPedalBus bus;
    sim::SimulatedPedal& pedal = bus->AddPedal("A");
    HidDevice current;
    ASSERT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, current), 1);
    const platform::HidDeviceRef device = current.Device();
    {
        HidDevice copy(current);
        HidDevice assigned;
        assigned = current;
        assigned.Open();  // a second open of one handle holds no second count
        EXPECT_EQ(HidDevice::OpenCount(device), 4);
        // A move hands the count over: the total stays 4 and the source is left without a device.
        HidDevice moved(std::move(copy));
        EXPECT_EQ(HidDevice::OpenCount(device), 4);
        EXPECT_EQ(copy.Device(), nullptr);
        assigned.Set(nullptr, "A");  // no device: the handle stays empty
        EXPECT_EQ(assigned.Device(), nullptr);
        EXPECT_EQ(HidDevice::OpenCount(device), 3);
    }
    EXPECT_EQ(HidDevice::OpenCount(device), 2);
    current.Set(device, "");  // no serial: empty as well
    EXPECT_EQ(current.Device(), nullptr);
    EXPECT_EQ(HidDevice::OpenCount(device), 1);
    EXPECT_TRUE(bus->IsOpen(pedal));
    // The list entry is the last holder by now, so clearing the list closes the device on the bus.
    GetHidDeviceList().clear();
    EXPECT_FALSE(bus->IsOpen(pedal));
}

}  // namespace
