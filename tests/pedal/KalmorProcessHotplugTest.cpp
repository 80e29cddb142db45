#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/pedal/ModelPageFixture.h"

namespace {

using Monitor = sim::SimulatedPedalBus::Monitor;

// The rescan comes once more than a second has passed since the last one: within 1040 ms of ticks.
constexpr std::uint32_t kRescanMs = 1040;

class HotplugTest;

// A way the pedal goes and comes back, played against the editor's ticks.
struct HotplugCase {
    const char* name;
    std::function<void(HotplugTest&)> play;
};

struct HotplugParam {
    HotplugCase scenario;
    Monitor monitor;
};

const char* MonitorName(Monitor monitor)
{
    return monitor == Monitor::kSignals ? "WithSignals" : monitor == Monitor::kSilent ? "SilentMonitor" : "NoMonitor";
}

void PrintTo(const HotplugParam& param, std::ostream* out)
{
    *out << param.scenario.name << " " << MonitorName(param.monitor);
}

class HotplugTest : public ModelPageFixture, public testing::WithParamInterface<HotplugParam> {
public:
    void SetUp() override
    {
        ModelPageFixture::SetUp();
        bus->SetMonitor(GetParam().monitor);
    }

    // Status reads the pedal answered.
    int AnsweredPolls()
    {
        const auto& transcript = bus->Transcript();
        int polls = 0;
        for (std::size_t i = 0; i + 1 < transcript.size(); ++i) {
            const auto& command = transcript[i];
            if (command.direction == sim::SimulatedPedalBus::Direction::kOut && IsCommandReport(command.bytes) &&
                DescribeCommand(command.bytes) == "R 4/4 0,0,0,0" && transcript[i + 1].delivered &&
                transcript[i + 1].direction == sim::SimulatedPedalBus::Direction::kIn) {
                ++polls;
            }
        }
        return polls;
    }

    // The first rescan connects; the pedal is then polled for a while.
    void ConnectByTicks()
    {
        TickFor(kRescanMs);
        ASSERT_TRUE(model.m_connected);
        TickFor(200);
        Forget();
    }

    // The pedal is gone: the next rescan shows it, and nothing is sent once it has.
    void ExpectSeenGone()
    {
        TickFor(kRescanMs);
        EXPECT_FALSE(model.m_connected);
        EXPECT_EQ(Count("SetConnected(0)"), 1);
        EXPECT_TRUE(page->Menu(8)->m_items.empty());
        Forget();
        TickFor(2000);
        EXPECT_TRUE(bus->Transcript().empty()) << bus->Transcript().size() << " reports to no pedal";
        Forget();
    }

    // The pedal is back: the next rescan connects with a full read.
    void ExpectFoundWithAFullRead()
    {
        const int offers = firmwareOffers;
        TickFor(kRescanMs);
        EXPECT_TRUE(model.m_connected);
        EXPECT_EQ(Count("SetConnected(1)"), 1);
        EXPECT_EQ(firmwareOffers, offers + 1);
        EXPECT_EQ(model.m_device.Device(), bus->DeviceOf(*pedal));
        EXPECT_STREQ(model.m_presetName.data(), "Factory 00");
    }
};

const HotplugCase kScenarios[] = {
    {"UnplugAndPlug",
     [](HotplugTest& t) {
         t.ConnectByTicks();
         t.bus->Unplug(*t.pedal);
         t.ExpectSeenGone();
         t.bus->Plug(*t.pedal);
         t.ExpectFoundWithAFullRead();
     }},
    {"ReplugUnderANewDevice",
     [](HotplugTest& t) {
         t.ConnectByTicks();
         const platform::HidDeviceRef before = t.model.m_device.Device();
         t.bus->Replug(*t.pedal);
         ASSERT_NE(t.bus->DeviceOf(*t.pedal), before);
         t.ExpectFoundWithAFullRead();
         EXPECT_EQ(t.Count("SetConnected(0)"), 0);  // straight over to the new device
     }},
    {"PluggedInAfterStart",
     [](HotplugTest& t) {
         t.bus->Unplug(*t.pedal);
         t.model.Connect();
         EXPECT_FALSE(t.model.m_connected);
         t.TickFor(3000);
         EXPECT_FALSE(t.model.m_connected);
         t.Forget();
         t.bus->Plug(*t.pedal);
         t.ExpectFoundWithAFullRead();
     }},
    {"UnplugMidRead",
     [](HotplugTest& t) {
         // Pulled out a few hundred reports into the first full read.
         t.bus->UnplugAfterReports(*t.pedal, 400);
         t.model.Connect();
         EXPECT_FALSE(t.bus->IsPlugged(*t.pedal));
         EXPECT_TRUE(t.model.m_connected);  // the model cannot know before the rescan
         t.Forget();
         t.ExpectSeenGone();
         t.bus->Plug(*t.pedal);
         t.ExpectFoundWithAFullRead();
     }},
};

TEST_P(HotplugTest, EndsConnectedAndPollingTwentyFiveTimesASecond)
{
    GetParam().scenario.play(*this);
    ASSERT_TRUE(model.m_connected);
    Forget();
    TickFor(1000);
    EXPECT_EQ(AnsweredPolls(), 25);
    const auto& transcript = bus->Transcript();
    EXPECT_TRUE(std::all_of(transcript.begin(), transcript.end(), [](const auto& e) { return e.delivered; }));
    EXPECT_TRUE(Writes().empty());
}

std::vector<HotplugParam> AllCases()
{
    std::vector<HotplugParam> all;
    for (const HotplugCase& scenario : kScenarios) {
        for (Monitor monitor : {Monitor::kSignals, Monitor::kSilent, Monitor::kNone}) {
            all.push_back({scenario, monitor});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Table, HotplugTest, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<HotplugParam>& info) {
                             return std::string(info.param.scenario.name) + "_" + MonitorName(info.param.monitor);
                         });

}  // namespace
