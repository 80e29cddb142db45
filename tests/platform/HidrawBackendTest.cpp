/*
 * Runs the hidraw backend against scripted system calls and checks which devices it reports, how
 * reports travel and what it closes. FakeHidrawCalls answers from public fields that a test sets
 * beforehand and logs the calls it gets; Watcher keeps the arrivals and removals in order. A test
 * usually fills the device list, calls Start, and takes device references from the watcher's
 * events for Open, SendOutputReport or FetchInputReport. Hotplug is played by queuing udev events
 * and calling the stored watch callback by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/hid/HidrawBackend.h"

namespace {

using platform::HidDeviceRef;
using platform::HidrawDeviceInfo;
using platform::HidrawHandle;

// Answers as hidapi, libudev and GLib would, from a script, and records what it was asked.
class FakeHidrawCalls final : public platform::HidrawCalls {
public:
    int initResult = 0;
    bool monitorOpens = true;
    std::vector<HidrawDeviceInfo> devices;
    std::vector<platform::UdevEvent> pendingEvents;
    int writeResult = -2;             // -2: the whole buffer
    int inputResult = -2;             // -2: the whole reply plus the id byte
    std::vector<std::uint8_t> reply;  // the device's input report, without the id byte

    // In call order, with the path, descriptor or id appended where there is one. Tests search it
    // for exact strings and look at its last entry to check the order of shutting down.
    std::vector<std::string> calls;
    std::vector<std::uint8_t> lastWrite;
    std::vector<std::uint8_t> lastInputBuffer;  // as given to hid_get_input_report
    // The callback handed to WatchReadable. Calling it plays a readable monitor descriptor; it is
    // empty when no watch is set.
    std::function<void()> watch;
    std::map<std::string, int> opens;  // path -> open handles

    int HidInit() override
    {
        Log("hid_init");
        return initResult;
    }
    void HidExit() override { Log("hid_exit"); }
    std::vector<HidrawDeviceInfo> HidEnumerate(std::uint16_t, std::uint16_t) override
    {
        Log("hid_enumerate");
        return devices;
    }
    // Every open gets its own list element, so opening one path twice gives two distinct handles.
    HidrawHandle HidOpenPath(const std::string& path) override
    {
        Log("hid_open_path " + path);
        ++opens[path];
        m_handles.push_back(path);
        return &m_handles.back();
    }
    // The handle's element stays in the list, so its path is still readable. Closing twice would
    // show as a count of -1.
    void HidClose(HidrawHandle handle) override
    {
        const std::string& path = *static_cast<std::string*>(handle);
        Log("hid_close " + path);
        --opens[path];
    }
    int HidWrite(HidrawHandle, const std::uint8_t* data, std::size_t length) override
    {
        Log("hid_write");
        // Copied, because the backend's buffer need not outlive the call.
        lastWrite.assign(data, data + length);
        return writeResult == -2 ? static_cast<int>(length) : writeResult;
    }
    // Follows hidapi's convention that byte 0 is the report id and the count returned includes it:
    // a reply of 3 bytes gives 4. The buffer is recorded before it is written, so a test can see
    // which id was asked for.
    int HidGetInputReport(HidrawHandle, std::uint8_t* data, std::size_t length) override
    {
        Log("hid_get_input_report");
        lastInputBuffer.assign(data, data + length);
        // A scripted failure, negative or zero, returns before the buffer is touched.
        if (inputResult != -2 && inputResult < 1) {
            return inputResult;
        }
        // Leaves room for the id byte and cuts a reply that is too long. The length must be at
        // least 1, or the unsigned subtraction would wrap.
        const std::size_t n = std::min(reply.size(), length - 1);
        std::copy_n(reply.begin(), n, data + 1);
        return inputResult == -2 ? static_cast<int>(n + 1) : inputResult;
    }
    bool UdevMonitorOpen(const char* subsystem) override
    {
        Log(std::string("udev_monitor_open ") + subsystem);
        return monitorOpens;
    }
    // A fixed number that is never really polled; it turns up in the log as "watch 7".
    int UdevMonitorFd() override { return 7; }
    // Hands out one queued event per call, oldest first, then nothing, so one wake-up can drain
    // several events.
    std::optional<platform::UdevEvent> UdevMonitorReceive() override
    {
        if (pendingEvents.empty()) {
            return std::nullopt;
        }
        platform::UdevEvent event = pendingEvents.front();
        pendingEvents.erase(pendingEvents.begin());
        return event;
    }
    void UdevMonitorClose() override { Log("udev_monitor_close"); }
    unsigned WatchReadable(int fd, std::function<void()> onReadable) override
    {
        Log("watch " + std::to_string(fd));
        watch = std::move(onReadable);
        // A fixed id, looked for later as "remove_watch 42".
        return 42;
    }
    void RemoveWatch(unsigned id) override
    {
        Log("remove_watch " + std::to_string(id));
        // Once the watch is removed, calling it would throw instead of reaching a stopped backend.
        watch = nullptr;
    }

    bool Called(const std::string& what) const { return std::find(calls.begin(), calls.end(), what) != calls.end(); }

private:
    void Log(const std::string& what) { calls.push_back(what); }
    std::list<std::string> m_handles;  // stable addresses serve as handles
};

// Records events only and never calls back into the backend, so tests decide when a device is
// opened.
class Watcher final : public platform::HidDeviceWatcher {
public:
    std::vector<std::pair<char, HidDeviceRef>> events;  // '+' arrival, '-' removal
    void DeviceArrived(const HidDeviceRef& device) override { events.push_back({'+', device}); }
    void DeviceRemoved(const HidDeviceRef& device) override { events.push_back({'-', device}); }
};

constexpr std::uint16_t kVendor = 0x1209;
constexpr std::uint16_t kProduct = 3;

// Builds one enumeration entry. A null serial leaves the field unset, whereas an empty one sets it
// to an empty string; the serial number test needs both.
HidrawDeviceInfo Pedal(const std::string& path, const wchar_t* serial, std::uint16_t vendor = kVendor,
                       std::uint16_t product = kProduct)
{
    HidrawDeviceInfo info;
    info.path = path;
    info.vendorId = vendor;
    info.productId = product;
    if (serial) {
        info.serial = std::wstring(serial);
    }
    return info;
}

class HidrawBackendTest : public testing::Test {
protected:
    FakeHidrawCalls calls;
    Watcher watcher;
    // Declared last so that it is destroyed first, while the calls and the watcher it was given
    // still exist.
    platform::HidrawBackend backend{calls};

    // Uses EXPECT because the fatal ASSERT macros need a function returning void; if no device
    // arrived, at(0) throws and ends the test. The device is returned already open.
    HidDeviceRef StartWithOnePedal()
    {
        calls.devices = {Pedal("/dev/hidraw0", L"A1")};
        EXPECT_TRUE(backend.Start(kVendor, kProduct, watcher));
        EXPECT_EQ(watcher.events.size(), 1u);
        HidDeviceRef device = watcher.events.at(0).second;
        backend.Open(device);
        return device;
    }
};

TEST_F(HidrawBackendTest, SetUpFailureReportsNothingAndLeavesNothingOpen)
{
    calls.devices = {Pedal("/dev/hidraw0", L"A1")};
    calls.initResult = -1;
    EXPECT_FALSE(backend.Start(kVendor, kProduct, watcher));
    // Initialisation comes first, so its failure must stop Start before the monitor and the first
    // enumeration.
    EXPECT_FALSE(calls.Called("udev_monitor_open hidraw"));
    EXPECT_FALSE(calls.Called("hid_enumerate"));
    // After a failed Start, enumerating does not reach the system at all.
    backend.Enumerate();
    EXPECT_FALSE(calls.Called("hid_enumerate"));
    EXPECT_TRUE(watcher.events.empty());
    EXPECT_FALSE(backend.SignalsChanges());
}

// udev without a monitor (no netlink socket in a sandbox): the pedals are still found, by the
// enumerations the pedal link asks for.
TEST_F(HidrawBackendTest, WithoutAMonitorEnumerationsFindWhatCameAndWent)
{
    calls.devices = {Pedal("/dev/hidraw0", L"A1")};
    calls.monitorOpens = false;
    ASSERT_TRUE(backend.Start(kVendor, kProduct, watcher));
    // A missing monitor does not fail Start; it only tells the caller that changes must be found
    // by enumerating.
    EXPECT_FALSE(backend.SignalsChanges());
    EXPECT_FALSE(calls.watch);
    ASSERT_EQ(watcher.events.size(), 1u);
    const HidDeviceRef a = watcher.events[0].second;
    // Opened so that the vanished node leaves a handle to be closed.
    backend.Open(a);
    watcher.events.clear();

    // Nothing changed: nothing reported.
    backend.Enumerate();
    EXPECT_TRUE(watcher.events.empty());

    // A comes back under a new node while B is plugged in: A's old node is gone, two arrivals.
    calls.devices = {Pedal("/dev/hidraw1", L"B2"), Pedal("/dev/hidraw2", L"A1")};
    backend.Enumerate();
    // The removal comes before the arrivals. Comparison goes by path, so serial A1 on a new node
    // counts as a new device although the serial is known.
    ASSERT_EQ(watcher.events.size(), 3u);
    EXPECT_EQ(watcher.events[0], std::make_pair('-', a));
    EXPECT_EQ(watcher.events[1].first, '+');
    EXPECT_EQ(backend.SerialNumber(watcher.events[1].second), "B2");
    EXPECT_EQ(watcher.events[2].first, '+');
    EXPECT_EQ(backend.SerialNumber(watcher.events[2].second), "A1");

    // Stopping closes the open device and no monitor that was never made.
    backend.Stop();
    EXPECT_EQ(calls.opens["/dev/hidraw0"], 0);
    EXPECT_FALSE(calls.Called("udev_monitor_close"));
    EXPECT_FALSE(calls.Called("remove_watch 42"));
    // The library is shut down last, after the handles have been closed.
    EXPECT_EQ(calls.calls.back(), "hid_exit");
}

TEST_F(HidrawBackendTest, ListsOnlyExactMatchesOncePerPath)
{
    // Product 0x8003 differs from 3 in its top bit alone, so a comparison that masked that bit
    // would let it in. The other near miss has the right product but a different vendor.
    calls.devices = {
        Pedal("/dev/hidraw0", L"A1"),
        Pedal("/dev/hidraw0", L"A1"),  // a second usage of the same device
        Pedal("/dev/hidraw1", L"X1", kVendor, 0x8003),
        Pedal("/dev/hidraw2", L"X2", 0x0001, kProduct),
        Pedal("/dev/hidraw3", L"B2"),
    };
    ASSERT_TRUE(backend.Start(kVendor, kProduct, watcher));
    // Five entries shrink to two: one duplicate path and two mismatches fall away, and the order
    // of enumeration is kept.
    ASSERT_EQ(watcher.events.size(), 2u);
    EXPECT_EQ(backend.SerialNumber(watcher.events[0].second), "A1");
    EXPECT_EQ(backend.SerialNumber(watcher.events[1].second), "B2");
    EXPECT_EQ(watcher.events[0].first, '+');
    EXPECT_TRUE(calls.Called("watch 7"));
}

TEST_F(HidrawBackendTest, SerialNumbersBecomeUtf8OrMissing)
{
    struct Case {
        const wchar_t* serial;  // null: hidapi gives none
        std::optional<std::string> expected;
    };
    // Long enough to show a serial cut short by a small fixed buffer.
    const std::wstring longSerial(300, L'7');
    // Covers UTF-8 sequences of one, two, three and four bytes. An empty serial counts as missing,
    // just like none.
    const Case cases[] = {
        {L"KLM-000123", "KLM-000123"},
        {L"\u00c4\u00df", "\xc3\x84\xc3\x9f"},
        {L"\u20ac\U0001F3B8", "\xe2\x82\xac\xf0\x9f\x8e\xb8"},
        {longSerial.c_str(), std::string(300, '7')},
        {L"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case gets its own calls, watcher and backend, so no device from the case before can
        // be reported.
        FakeHidrawCalls local;
        Watcher seen;
        platform::HidrawBackend b(local);
        local.devices = {Pedal("/dev/hidraw0", c.serial)};
        ASSERT_TRUE(b.Start(kVendor, kProduct, seen));
        ASSERT_EQ(seen.events.size(), 1u);
        EXPECT_EQ(b.SerialNumber(seen.events[0].second), c.expected) << (c.expected ? *c.expected : "none");
    }
    // Characters that are no Unicode scalar values do not convert.
    EXPECT_EQ(platform::SerialToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), std::nullopt);
    // The first value above the Unicode range, which ends at 0x10FFFF.
    EXPECT_EQ(platform::SerialToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), std::nullopt);
    // One bad character rejects the whole string; the valid "AB" before it is not returned alone.
    EXPECT_EQ(platform::SerialToUtf8(L"AB" + std::wstring(1, static_cast<wchar_t>(0xDFFF))), std::nullopt);
}

TEST_F(HidrawBackendTest, OutputReportGoesOutBehindReportIdZero)
{
    HidDeviceRef device = StartWithOnePedal();
    std::array<std::uint8_t, 16> report{};
    for (std::size_t i = 0; i < report.size(); ++i) {
        // Gives each byte its own value, A0 to AF, so a shifted or repeated byte would be seen.
        report[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    EXPECT_TRUE(backend.SendOutputReport(device, report));
    // The 16 report bytes follow one id byte, which is zero for devices without numbered reports.
    ASSERT_EQ(calls.lastWrite.size(), 17u);
    EXPECT_EQ(calls.lastWrite[0], 0);
    EXPECT_TRUE(std::equal(report.begin(), report.end(), calls.lastWrite.begin() + 1));

    struct Case {
        int written;
        bool ok;
    };
    // Only the full 17 bytes count as sent. A result of 16 is a short write, although it equals
    // the report's own size.
    for (const Case c : {Case{17, true}, Case{16, false}, Case{0, false}, Case{-1, false}}) {
        calls.writeResult = c.written;
        EXPECT_EQ(backend.SendOutputReport(device, report), c.ok) << c.written;
    }
}

TEST_F(HidrawBackendTest, InputReportIsFetchedWithGetReportAndTakenAfterTheIdByte)
{
    HidDeviceRef device = StartWithOnePedal();
    calls.reply = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::array<std::uint8_t, 16> buffer{};
    buffer.fill(0xEE);
    // The backend asks for 17 bytes and returns 16, the count without the id byte.
    ASSERT_EQ(backend.FetchInputReport(device, buffer), 16u);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[15], 16);
    ASSERT_EQ(calls.lastInputBuffer.size(), 17u);
    EXPECT_EQ(calls.lastInputBuffer[0], 0);  // report id asked for

    // A short reply fills only what came; a failure leaves the buffer as it was.
    calls.reply = {9, 9, 9};
    buffer.fill(0xEE);
    // The fake returns 4 for this reply, the id byte included, so 3 bytes belong to the report.
    EXPECT_EQ(backend.FetchInputReport(device, buffer), 3u);
    EXPECT_EQ(buffer[2], 9);
    // Bytes past the short reply keep their old content, so callers must use the returned count.
    EXPECT_EQ(buffer[3], 0xEE);

    // Zero is a failure too: not even the id byte arrived.
    for (int failure : {-1, 0}) {
        calls.inputResult = failure;
        buffer.fill(0x55);
        EXPECT_EQ(backend.FetchInputReport(device, buffer), std::nullopt);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0x55; }));
    }
}

TEST_F(HidrawBackendTest, ReportsNeedAnOpenDeviceOfThisBackend)
{
    HidDeviceRef device = StartWithOnePedal();
    std::array<std::uint8_t, 16> report{};
    backend.Close(device);
    // Empties the log so that the last check can show that no later step reached the system.
    calls.calls.clear();
    EXPECT_FALSE(backend.SendOutputReport(device, report));
    EXPECT_EQ(backend.FetchInputReport(device, report), std::nullopt);

    FakeHidrawCalls otherCalls;
    platform::HidrawBackend other(otherCalls);
    Watcher otherWatcher;
    otherCalls.devices = {Pedal("/dev/hidraw5", L"Z9")};
    ASSERT_TRUE(other.Start(kVendor, kProduct, otherWatcher));
    HidDeviceRef foreign = otherWatcher.events.at(0).second;
    // The reference is valid but came from another backend, so opening it here must do nothing,
    // and neither sending nor asking for its serial may work.
    backend.Open(foreign);
    EXPECT_FALSE(backend.SendOutputReport(foreign, report));
    EXPECT_EQ(backend.SerialNumber(foreign), std::nullopt);
    EXPECT_FALSE(backend.SendOutputReport(nullptr, report));
    // Covers the closed, the foreign and the null device at once: all were turned away before any
    // system call.
    EXPECT_TRUE(calls.calls.empty());
}

TEST_F(HidrawBackendTest, MonitorSignalsBecomeArrivalsAndRemovalsByPath)
{
    calls.devices = {Pedal("/dev/hidraw0", L"A1"), Pedal("/dev/hidraw1", L"B2")};
    ASSERT_TRUE(backend.Start(kVendor, kProduct, watcher));
    ASSERT_TRUE(calls.watch);
    HidDeviceRef a = watcher.events.at(0).second;
    HidDeviceRef b = watcher.events.at(1).second;
    watcher.events.clear();

    // B goes: one removal.
    calls.devices = {Pedal("/dev/hidraw0", L"A1")};
    // The device list is changed along with the event, as both would change on a real system.
    calls.pendingEvents = {{"remove", "/dev/hidraw1"}};
    calls.watch();
    ASSERT_EQ(watcher.events.size(), 1u);
    EXPECT_EQ(watcher.events[0].first, '-');
    EXPECT_EQ(watcher.events[0].second, b);

    // A is replugged under the same node before the signal is handled: removal, then a new arrival.
    watcher.events.clear();
    // The device list is the same before and after, so comparing lists alone would miss the
    // replug. The remove event itself has to retire the old reference.
    calls.pendingEvents = {{"remove", "/dev/hidraw0"}, {"add", "/dev/hidraw0"}};
    calls.watch();
    ASSERT_EQ(watcher.events.size(), 2u);
    EXPECT_EQ(watcher.events[0].first, '-');
    EXPECT_EQ(watcher.events[0].second, a);
    EXPECT_EQ(watcher.events[1].first, '+');
    // The new arrival gets a new reference even though path and serial are the same, so the old
    // one cannot stand for the replugged device.
    EXPECT_NE(watcher.events[1].second, a);
    EXPECT_EQ(backend.SerialNumber(watcher.events[1].second), "A1");

    // A signal that changes nothing reports nothing.
    watcher.events.clear();
    calls.pendingEvents = {{"change", "/dev/hidraw0"}};
    calls.watch();
    EXPECT_TRUE(watcher.events.empty());

    // With the monitor running an enumeration asked for is compared by path as well: B is back.
    EXPECT_TRUE(backend.SignalsChanges());
    calls.devices = {Pedal("/dev/hidraw0", L"A1"), Pedal("/dev/hidraw1", L"B2")};
    // Device A is still listed and already known, so only B is reported.
    backend.Enumerate();
    ASSERT_EQ(watcher.events.size(), 1u);
    EXPECT_EQ(watcher.events[0].first, '+');
    EXPECT_EQ(backend.SerialNumber(watcher.events[0].second), "B2");
}

TEST_F(HidrawBackendTest, StopClosesWhatIsStillOpen)
{
    HidDeviceRef device = StartWithOnePedal();
    EXPECT_EQ(calls.opens["/dev/hidraw0"], 1);
    backend.Stop();
    // Stop closes the handle although the test never called Close.
    EXPECT_EQ(calls.opens["/dev/hidraw0"], 0);
    EXPECT_TRUE(calls.Called("remove_watch 42"));
    EXPECT_TRUE(calls.Called("udev_monitor_close"));
    // The watch and the monitor must be gone before the library is shut down.
    EXPECT_EQ(calls.calls.back(), "hid_exit");

    // The node outlives the backend's run, but nothing is sent through it.
    std::array<std::uint8_t, 16> report{};
    // Opening after Stop is ignored: the count of open handles stays at zero and sending fails.
    backend.Open(device);
    EXPECT_FALSE(backend.SendOutputReport(device, report));
    EXPECT_EQ(calls.opens["/dev/hidraw0"], 0);
}

}  // namespace
