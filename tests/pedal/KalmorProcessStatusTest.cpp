/*
 * Checks what one status poll makes the pedal model send and what it makes the page show. A table
 * of cases drives a single parameterized test: a case changes the simulated pedal or the model,
 * the test polls once, and the folded command list and the page's calls must then match exactly,
 * in order. Setup connects with a full read and clears the recordings first, so that what is
 * compared stems from the case and its poll. Expected lists are built from shared idle texts and a
 * helper for the long preset read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pedal/PedalStatus.h"
#include "tests/pedal/ModelPageFixture.h"

namespace {

// The first flag follows the pedal being on, the second turns 1 with the first LED, and the fourth
// turns 1 when the preset is edited.
const char* const kIdleIndicators = "SetStatusIndicators(1,0,0,0)";
// The last two numbers are level 0 after scaling: 0 x 64 - 4672 = -4672.
const char* const kIdleMeters = "SetLevelMeters(0,255,0,0,-4672,-4672)";
const char* const kUnlocked = "SetLocked(0)";

// A partial read of the current preset, as the status poll makes it: the preset, the setlists
// (read twice), every row's value, then the preset's tag and name.
std::vector<std::string> PartialRead(const std::string& presetByte)
{
    // The three closing reads stay spelled out because Summary folds tag and name reads only in
    // runs longer than three.
    return {"R 5/2 0,0,0,0", "setlists x220", "rows x108", "R 5/3 " + presetByte + ",0,0,0",
            "R 5/4 " + presetByte + ",0,0,0", "R 5/4 " + presetByte + ",1,0,0"};
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Declared ahead because PollCase's callbacks take the fixture, while the fixture's base class
// needs PollCase as its parameter type.
class StatusPollTest;

// One status word the pedal reports and what the poll then sends and shows.
struct PollCase {
    const char* name;
    // Runs on a connected model with empty recordings. Commands the model sends here count towards
    // the summary unless the callback ends with Forget.
    std::function<void(StatusPollTest&)> arrange;
    std::vector<std::string> summary;  // the commands, folded
    std::vector<std::string> pageCalls;
    // May be nullptr, which leaves the function empty and is skipped. It runs after the lists are
    // compared, so it can poll again without disturbing them.
    std::function<void(StatusPollTest&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const PollCase& c, std::ostream* out)
{
    *out << c.name;
}

class StatusPollTest : public ModelPageFixture, public testing::WithParamInterface<PollCase> {
public:
    void SetUp() override
    {
        ModelPageFixture::SetUp();
        ConnectQuietly();
    }

    // A user's choice in the preset menu while the page shows the device info, that is in the
    // middle of a read.
    void ChoosePresetDuringRead(int preset)
    {
        // The hook sees the text of a page call. Matching just its start accepts any connected and
        // loading values.
        page->m_during = [this, preset](const std::string& call) {
            if (call.rfind("ShowDeviceInfo", 0) == 0) {
                page->Control(8)->SetValue(preset, true, true, false);
            }
        };
    }
};

const PollCase kPollCases[] = {
    {"Idle", [](StatusPollTest&) {}, {"R 4/4 0,0,0,0"}, {kIdleIndicators, kIdleMeters, kUnlocked}, nullptr},
    {"LedsMetersAndLevels",
     [](StatusPollTest& t) {
         t.pedal->SetOn(false);
         t.pedal->SetLeds(true, false);
         // Three different values reveal a swap: 10, 20, 30 must arrive as 10, 30, 20, with the
         // controller position 254 after the first.
         t.pedal->SetMeters(10, 20, 30);
         t.pedal->SetLevels(-5, 100);
         t.pedal->SetControllerPosition(254);
     },
     {"R 4/4 0,0,0,0"},
     // Bytes 8, 13, 10, 9, then level x 64 - 4672 for -5 and 100.
     {"SetStatusIndicators(0,1,0,0)", "SetLevelMeters(10,254,30,20,-4992,1728)", kUnlocked},
     nullptr},
    {"EditedPreset",
     [](StatusPollTest& t) {
         t.model.WriteParameter(34, -50.0f);
         t.Forget();
     },
     {"R 4/4 0,0,0,0"},
     {"SetStatusIndicators(1,0,0,1)", kIdleMeters, kUnlocked},
     [](StatusPollTest& t) { EXPECT_TRUE(t.model.m_edited); }},
    {"ChangedParametersAreReadAgain",
     [](StatusPollTest& t) { t.pedal->TurnKnob({6, 0, 0, 0}, 40); },
     {"R 4/4 0,0,0,0", "R 5/8 0,0,0,0", "rows x1"},
     {"SetStatusIndicators(1,0,0,1)", kIdleMeters, kUnlocked},
     [](StatusPollTest& t) {
         // One row read must update both the control and the table, and setting the control from
         // it must not echo a write to the pedal.
         EXPECT_EQ(t.page->Control(34)->GetValue(), 40);
         EXPECT_FLOAT_EQ(t.Table().GetValue(34), 40.0f);
         EXPECT_TRUE(t.Writes().empty());
     }},
    {"PresetLoadedOnThePedalReadsItWithSelectionSuppressed",
     [](StatusPollTest& t) {
         // Steps from preset 0 to 1, hence the preset byte 1 in the expected read.
         t.pedal->StepPreset(true);
         t.ChoosePresetDuringRead(3);
     },
     Concat({{"R 4/4 0,0,0,0"}, PartialRead("1")}),
     {"ShowDeviceInfo(connected=1 loading=1)", kIdleIndicators, kIdleMeters, kUnlocked},
     [](StatusPollTest& t) {
         EXPECT_EQ(t.model.m_currentPreset, 1u);
         EXPECT_FALSE(t.model.m_pedalInitiatedLoad);
         EXPECT_TRUE(t.Writes().empty());  // the choice made during the read is not sent
     }},
    {"PresetReloadedReadsItAndAChoiceDuringTheReadIsSent",
     [](StatusPollTest& t) {
         // Here the page is told loading=0, and the same choice of 3 goes out as payload 03 after
         // the read's last command.
         t.pedal->ReloadPreset();
         t.ChoosePresetDuringRead(3);
     },
     Concat({{"R 4/4 0,0,0,0"}, PartialRead("0"), {"W 5/2 0,0,0,0 =03"}}),
     {"ShowDeviceInfo(connected=1 loading=0)", kIdleIndicators, kIdleMeters, kUnlocked},
     nullptr},
    {"BothReadBitsReadTwice",
     [](StatusPollTest& t) { t.pedal->LatchStatusBits(PedalStatus::kPresetLoaded | PedalStatus::kPresetReload); },
     Concat({{"R 4/4 0,0,0,0"}, PartialRead("0"), PartialRead("0")}),
     {"ShowDeviceInfo(connected=1 loading=1)", "ShowDeviceInfo(connected=1 loading=0)", kIdleIndicators, kIdleMeters,
      kUnlocked},
     [](StatusPollTest& t) { EXPECT_TRUE(t.Writes().empty()); }},
    {"ReadNeverSelectsThePresetAgain",
     [](StatusPollTest& t) {
         // The pedal is on factory preset 2 with edits; a read shows it and sends nothing back.
         t.pedal->StepPreset(true);
         t.pedal->StepPreset(true);
         // Drops the status bits latched by the two steps. Otherwise the poll would also see a
         // loaded preset and read once more with loading=1.
         t.ConsumePedalStatus();
         t.pedal->ReloadPreset();
         t.pedal->TurnKnob({6, 1, 0, 0}, -30);
         // Empties the changed sets so that the knob turn adds no "R 5/8" read, while the preset
         // still counts as edited.
         t.pedal->SetChangedSets({});
     },
     Concat({{"R 4/4 0,0,0,0"}, PartialRead("2")}),
     {"ShowDeviceInfo(connected=1 loading=0)", "SetStatusIndicators(1,0,0,1)", kIdleMeters, kUnlocked},
     [](StatusPollTest& t) {
         EXPECT_EQ(t.page->Control(8)->GetValue(), 2);
         // Surviving edits and an unmoved setlist position show from the pedal's side that no
         // selection reached it.
         EXPECT_TRUE(t.pedal->IsEdited());
         EXPECT_EQ(t.pedal->SetlistPositionResets(), 0);
     }},
    {"MenusChangedAreRebuilt",
     [](StatusPollTest& t) { t.pedal->LatchStatusBits(PedalStatus::kMenusChanged); },
     {"R 4/4 0,0,0,0", "preset texts x226"},
     {kIdleIndicators, kIdleMeters, kUnlocked},
     nullptr},
    {"MenusChangedWithAReadAreRebuiltOnceInTheRead",
     [](StatusPollTest& t) { t.pedal->LatchStatusBits(PedalStatus::kMenusChanged | PedalStatus::kPresetReload); },
     {"R 4/4 0,0,0,0", "R 5/2 0,0,0,0", "preset texts x226", "setlists x220", "rows x108", "R 5/3 0,0,0,0",
      "R 5/4 0,0,0,0", "R 5/4 0,1,0,0"},
     {"ShowDeviceInfo(connected=1 loading=0)", kIdleIndicators, kIdleMeters, kUnlocked},
     nullptr},
    {"LockDisablesTheParameterControls",
     [](StatusPollTest& t) { t.pedal->SetLocked(true); },
     {"R 4/4 0,0,0,0"},
     {kIdleIndicators, kIdleMeters, "SetLocked(1)"},
     [](StatusPollTest& t) {
         EXPECT_TRUE(t.model.m_locked);
         EXPECT_EQ(t.page->Control(50)->m_enabled, 0);
         EXPECT_EQ(t.page->Control(8)->m_enabled, 0);
         EXPECT_EQ(t.page->Control(219)->m_enabled, 0);
         EXPECT_EQ(t.page->Control(2)->m_enabled, 1);  // the pedal menu and the on button stay
         EXPECT_EQ(t.page->Control(6)->m_enabled, 1);

         // A lock that stays does not disable again; its end enables again.
         const int deliveries = t.page->Bound(50)->m_deliveries;
         // The first poll already delivered the lock, so this one must leave the count alone and
         // the unlock below must add exactly one.
         t.model.PollStatus();
         EXPECT_EQ(t.page->Bound(50)->m_deliveries, deliveries);
         t.pedal->SetLocked(false);
         t.model.PollStatus();
         EXPECT_EQ(t.page->Bound(50)->m_deliveries, deliveries + 1);
         EXPECT_EQ(t.page->Control(50)->m_enabled, 1);
         EXPECT_FALSE(t.model.m_locked);
     }},
    {"FailedPollDoesNothingAtAll",
     [](StatusPollTest& t) {
         // Fails all three attempts the poll makes at reading the status, so the lock set next
         // stays unseen by the model.
         t.bus->FailReports({1, 2, 3});
         t.pedal->SetLocked(true);
         t.model.QueueChange(85);
     },
     {"R 4/4 0,0,0,0", "R 4/4 0,0,0,0", "R 4/4 0,0,0,0"},
     {},
     [](StatusPollTest& t) {
         EXPECT_FALSE(t.model.m_locked);
         const int deliveries = t.page->Bound(85)->m_deliveries;
         // Unlocking first keeps a lock change out of the second poll, so the one extra delivery
         // belongs to the queued change.
         t.pedal->SetLocked(false);
         t.model.PollStatus();  // the queued change waits for the next poll that succeeds
         EXPECT_EQ(t.page->Bound(85)->m_deliveries, deliveries + 1);
     }},
    {"NothingWithoutAPedal",
     [](StatusPollTest& t) {
         // Clears just the model's flag. The pedal stays on the bus with a bit latched, so the
         // empty lists show that the flag alone stops the poll.
         t.model.m_connected = false;
         t.pedal->LatchStatusBits(PedalStatus::kPresetLoaded);
     },
     {},
     {},
     nullptr},
};

TEST_P(StatusPollTest, SendsAndShows)
{
    const PollCase& c = GetParam();
    c.arrange(*this);
    model.PollStatus();
    EXPECT_EQ(Summary(), c.summary);
    EXPECT_EQ(page->m_calls, c.pageCalls);
    if (c.check) {
        c.check(*this);
    }
    // Placed after the check so that it also covers alerts from any further polls made there.
    EXPECT_TRUE(Alerts().empty());
}

// Uses the case names as test name suffixes instead of indexes, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(StatusWords, StatusPollTest, testing::ValuesIn(kPollCases),
                         [](const testing::TestParamInfo<PollCase>& info) { return std::string(info.param.name); });

}  // namespace
