#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/pedal/ModelPageFixture.h"
#include "toolkit/PARAMETER.h"

namespace {

// Everything a full read leaves behind, one line each: the page's controls, menus and status
// calls, every change the page routed in order, the parameter table, the model's own fields and
// what the pedal holds.
std::vector<std::string> StateAfterRead(ModelPageFixture& f)
{
    std::vector<std::string> lines;
    auto add = [&](std::string line) { lines.push_back(std::move(line)); };
    std::vector<std::int32_t> tags = {2, 6, 8};
    for (std::int32_t tag = 10; tag <= 219; ++tag) {
        tags.push_back(tag);
    }
    for (std::int32_t tag = 221; tag <= 280; ++tag) {
        tags.push_back(tag);
    }
    for (std::int32_t tag : tags) {
        const CControl* c = f.page->Control(tag);
        add("control " + std::to_string(tag) + " v" + std::to_string(c->m_value) + " [" + std::to_string(c->m_min) + "," +
            std::to_string(c->m_max) + "] shown" + std::to_string(c->m_shown) + " enabled" + std::to_string(c->m_enabled) +
            " groups" + std::to_string(c->m_groupBits) + " raw" + std::to_string(c->m_raw));
        if (const CCMenuSelectorEx* menu = f.page->Menu(tag)) {
            for (const std::string& item : MenuLines(*menu)) {
                add("menu " + std::to_string(tag) + " " + item);
            }
        }
    }
    add(std::string("setlist name ") + f.page->SetlistName()->Text());
    add("setlist panel enabled" + std::to_string(f.page->GetSetlistPanel()->m_enabled));
    for (const std::string& call : f.page->m_calls) {
        add("page " + call);
    }
    for (const std::string& routed : f.manager.m_routed) {
        add("routed " + routed);
    }
    for (std::int32_t index = 0; index < kParameterTableSize; ++index) {
        if (const PARAMETER* p = f.Table().GetParameter(index)) {
            add("parameter " + std::to_string(index) + " " + std::to_string(p->m_value) + " [" + std::to_string(p->m_min) +
                "," + std::to_string(p->m_max) + "]");
        }
    }
    add(std::string("name ") + f.Table().GetData(9));
    const KalmorProcess& m = f.model;
    std::string version;
    for (std::uint8_t b : m.m_version) {
        version += std::to_string(b) + ".";
    }
    add("version " + version + " id " + m.m_deviceId.data() + " factory " + std::to_string(m.m_factoryPresetCount));
    add("preset " + std::to_string(m.m_currentPreset) + " " + m.m_presetTag.data() + " | " + m.m_presetName.data());
    add("flags connected" + std::to_string(m.m_connected) + " edited" + std::to_string(m.m_edited) + " locked" +
        std::to_string(m.m_locked) + " firmware" + std::to_string(m.m_firmwareCheckDue));
    add("setlists " + std::to_string(m.m_setlistCount) + "x" + std::to_string(m.m_setlistSize));
    for (const SetlistRecord& record : m.m_setlists) {
        std::string line = std::string("setlist ") + record.m_name.data() + " editable" + std::to_string(record.m_editable);
        for (const SetlistRecord::Entry& entry : record.m_entries) {
            line += " " + std::to_string(entry.preset) + "/" + std::to_string(entry.program);
        }
        add(line);
    }
    for (const std::string& write : f.Writes()) {
        add("write " + write);
    }
    add("pedal edited" + std::to_string(f.pedal->IsEdited()) + " preset" + std::to_string(f.pedal->CurrentPresetByte()) +
        " setlist resets" + std::to_string(f.pedal->SetlistPositionResets()));
    return lines;
}

// The fixture as a rig a test can set up several times over, one after another: a pedal of the
// given make, the model on the test page, reading step by step or with shared reads.
class Rig : public ModelPageFixture {
public:
    Rig(const sim::SimulatedPedal::Config& config, const std::function<void(sim::SimulatedPedal&)>& arrange,
        bool eachStepAfresh)
    {
        pedalConfig = config;
        SetUp();
        arrange(*pedal);
        model.m_readEachStepAfresh = eachStepAfresh;
    }

    // The number of the report in the transcript so far (1: the first) that carries the n-th
    // command whose text begins with `command`; 0 when there is none.
    int ReportOf(const std::string& command, int n = 1)
    {
        const auto& transcript = bus->Transcript();
        for (std::size_t i = 0; i < transcript.size(); ++i) {
            if (transcript[i].direction == sim::SimulatedPedalBus::Direction::kOut && IsCommandReport(transcript[i].bytes) &&
                DescribeCommand(transcript[i].bytes).rfind(command, 0) == 0 && --n == 0) {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    }

private:
    void TestBody() override {}
};

struct PedalState {
    const char* name;
    sim::SimulatedPedal::Config config;
    std::function<void(sim::SimulatedPedal&)> arrange;
};

void StepUp(sim::SimulatedPedal& pedal, int steps)
{
    for (int i = 0; i < steps; ++i) {
        pedal.StepPreset(true);
    }
}

const PedalState kStates[] = {
    {"factory preset with edits and an active setlist", {40, 4, 12},
     [](sim::SimulatedPedal& p) {
         StepUp(p, 2);
         p.TurnKnob({6, 1, 2, 0}, 12);
         p.SetParameter({7, 23, 0, 0}, {2, 0, 0, false});
         p.MutableSetlists()[1].entries[0] = {107, 5};
         p.MutableSetlists()[1].entries[3] = {3, 9};
     }},
    {"user preset current", {2, 4, 12}, [](sim::SimulatedPedal& p) { StepUp(p, 2); }},
    {"empty user slot current, the last setlist active and fixed", {2, 3, 20},
     [](sim::SimulatedPedal& p) {
         StepUp(p, 3);
         p.SetParameter({7, 23, 0, 0}, {3, 0, 0, false});
         p.MutableSetlists()[2].editable = false;
     }},
    {"a layered parameter without layers, curves off linear", {10, 13, 20},
     [](sim::SimulatedPedal& p) {
         sim::ParameterState volume = p.Parameter({6, 3, 0, 0});
         volume.layered = false;
         p.SetParameter({6, 3, 0, 0}, volume);
         p.SetParameter({6, 3, 1, 0}, {-4, 2, 30, true});
         p.SetParameter({7, 28, 0, 0}, {7, 0, 0, false});
         p.SetUserPreset(12, "XYZ", "Twelve");
     }},
    {"no setlists, no factory presets", {0, 0, 0}, [](sim::SimulatedPedal&) {}},
};

// What a connection's full read leaves, reading step by step or with shared reads, with the three
// attempts of one command failing (none when `failing` is empty).
std::vector<std::string> ReadAndDescribe(const PedalState& state, bool eachStepAfresh, const std::string& failing = "",
                                         int occurrence = 1)
{
    int report = 0;
    if (!failing.empty()) {
        Rig clean(state.config, state.arrange, eachStepAfresh);
        clean.model.Connect();
        report = clean.ReportOf(failing, occurrence);
        EXPECT_GT(report, 0) << failing << " is not sent";
    }
    Rig rig(state.config, state.arrange, eachStepAfresh);
    if (report > 0) {
        rig.bus->FailReports({report, report + 1, report + 2});
    }
    rig.model.Connect();
    return StateAfterRead(rig);
}

TEST(KalmorProcessFullReadTest, SharedReadsLeaveThePageAndThePedalAsTheStepByStepRead)
{
    for (const PedalState& state : kStates) {
        SCOPED_TRACE(state.name);
        const std::vector<std::string> stepByStep = ReadAndDescribe(state, true);
        const std::vector<std::string> shared = ReadAndDescribe(state, false);
        ASSERT_EQ(shared.size(), stepByStep.size());
        for (std::size_t i = 0; i < shared.size(); ++i) {
            EXPECT_EQ(shared[i], stepByStep[i]) << "line " << i;
        }
    }
}

// The commands with the attempts of one transaction as one line: "R 5/3 0,0,0,0 x3" for a read
// the pedal did not answer.
std::vector<std::string> Transactions(const std::vector<std::string>& commands)
{
    std::vector<std::string> transactions;
    for (std::size_t i = 0; i < commands.size();) {
        std::size_t end = i + 1;
        while (end < commands.size() && commands[end] == commands[i]) {
            ++end;
        }
        transactions.push_back(end - i == 1 ? commands[i] : commands[i] + " x" + std::to_string(end - i));
        i = end;
    }
    return transactions;
}

// The shared reads ask the pedal what the step-by-step read asks, in the order in which it first
// asks it, each question once: nothing left out, nothing added, nothing moved, down to the order of
// the rows and of each preset's tag and name parts.
TEST(KalmorProcessFullReadTest, SharedReadsAskWhatTheStepByStepReadAsksInItsOrderOnce)
{
    for (const PedalState& state : kStates) {
        SCOPED_TRACE(state.name);
        std::vector<std::string> asked[2];
        for (bool eachStepAfresh : {true, false}) {
            Rig rig(state.config, state.arrange, eachStepAfresh);
            rig.ConnectQuietly();
            rig.model.ReadFromPedal(true);
            asked[eachStepAfresh ? 0 : 1] = Transactions(rig.Commands());
        }
        const std::vector<std::string>& stepByStep = asked[0];
        const std::vector<std::string>& shared = asked[1];
        std::vector<std::string> firstAsked;
        std::set<std::string> seen;
        for (const std::string& transaction : stepByStep) {
            if (seen.insert(transaction).second) {
                firstAsked.push_back(transaction);
            }
        }
        EXPECT_EQ(shared.size(), firstAsked.size());
        const auto differ = std::mismatch(shared.begin(), shared.end(), firstAsked.begin(), firstAsked.end());
        EXPECT_TRUE(differ.first == shared.end() && differ.second == firstAsked.end())
            << "transaction " << (differ.first - shared.begin()) << ": "
            << (differ.first != shared.end() ? *differ.first : "(none)") << " where the step-by-step read first asks "
            << (differ.second != firstAsked.end() ? *differ.second : "(none)");
    }
}

// A read that fails is made again where the step-by-step read would have made it next, so the end
// is the same.
TEST(KalmorProcessFullReadTest, WhatFailsIsReadAgainAndEndsAsTheStepByStepRead)
{
    struct Fault {
        const char* command;
        int occurrence;
    };
    const Fault faults[] = {
        {"R 7/0 ", 1},         // the setlist count of the first setlist read
        {"R 7/3 1,5,0,0", 1},  // an entry of the first setlist read
        {"R 7/6 3,1,0,0", 1},  // a name part of the last setlist
        {"R 5/6 1,2,0,0", 1},  // p40's row in the range pass
        {"R 5/7 23,0,0,0", 1}, // p111's row in the range pass
    };
    const PedalState& state = kStates[0];
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.command);
        const std::vector<std::string> stepByStep = ReadAndDescribe(state, true, fault.command, fault.occurrence);
        const std::vector<std::string> shared = ReadAndDescribe(state, false, fault.command, fault.occurrence);
        ASSERT_EQ(shared.size(), stepByStep.size());
        for (std::size_t i = 0; i < shared.size(); ++i) {
            EXPECT_EQ(shared[i], stepByStep[i]) << "line " << i;
        }
    }
}

class KalmorProcessFullReadOrderTest : public ModelPageFixture {};

TEST_F(KalmorProcessFullReadOrderTest, ConnectReadsWhatItsStepsShareOnce)
{
    model.Connect();
    // The pedal menu's name, the current preset, the identity, then the presets for every preset
    // menu (40 factory presets and the texts of user slots 0 and 7 beside 100 in-use answers), the
    // setlists (4 of 12 entries) and every row: the current preset's texts come with the presets.
    EXPECT_EQ(Summary(), (std::vector<std::string>{"R 4/2 0,0,0,0", "R 5/2 0,0,0,0", "R 4/0 0,0,0,0", "R 4/1 0,0,0,0",
                                                   "R 4/8 0,0,0,0", "R 4/2 0,0,0,0", "preset texts x226",
                                                   "setlists x110", "rows x108"}));
    // No command twice, but the name, which the pedal menu reads through the device list.
    std::vector<std::string> commands = Commands();
    std::sort(commands.begin(), commands.end());
    const auto twice = std::adjacent_find(commands.begin(), commands.end());
    ASSERT_NE(twice, commands.end());
    EXPECT_EQ(*twice, "R 4/2 0,0,0,0");
    EXPECT_EQ(std::adjacent_find(twice + 2, commands.end()), commands.end());
    EXPECT_TRUE(Writes().empty());
}

TEST_F(KalmorProcessFullReadOrderTest, StepByStepReadReadsWhatEachStepNeeds)
{
    model.m_readEachStepAfresh = true;
    model.Connect();
    // Each menu its presets; the setlists before the range pass, between the passes and before the
    // value pass; every row twice; the current preset's tag and name last.
    EXPECT_EQ(Summary(), (std::vector<std::string>{"R 4/2 0,0,0,0", "R 5/2 0,0,0,0", "R 4/0 0,0,0,0", "R 4/1 0,0,0,0",
                                                   "R 4/8 0,0,0,0", "R 4/2 0,0,0,0", "preset texts x452",
                                                   "setlists x110", "rows x108", "setlists x220", "rows x108",
                                                   "R 5/3 0,0,0,0", "R 5/4 0,0,0,0", "R 5/4 0,1,0,0"}));
    EXPECT_TRUE(Writes().empty());
}

TEST(KalmorProcessFullReadTest, CurrentPresetTextsAreReadAgainWhenTheMenusDidNotGetThem)
{
    struct Case {
        const char* name;
        std::function<void(sim::SimulatedPedal&)> arrange;
        std::vector<int> failing;       // reports counted from the connection
        std::vector<std::string> tail;  // what is read after the rows
    };
    const Case cases[] = {
        {"an empty user slot is in no menu", [](sim::SimulatedPedal& p) { StepUp(p, 41); }, {},
         {"R 5/3 129,0,0,0", "R 5/4 129,0,0,0", "R 5/4 129,1,0,0"}},
        // Reports 1-12: the pedal menu's name, the preset and the identity; then factory preset
        // 0's tag (13, 14) and the three attempts of its first name part.
        {"the menus' name read failed", [](sim::SimulatedPedal&) {}, {15, 16, 17},
         {"R 5/3 0,0,0,0", "R 5/4 0,0,0,0", "R 5/4 0,1,0,0"}},
        {"the menus got them", [](sim::SimulatedPedal&) {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(sim::SimulatedPedal::Config{}, c.arrange, false);
        for (int report : c.failing) {
            rig.bus->FailReport(report);
        }
        rig.model.Connect();
        const std::vector<std::string> summary = rig.Summary();
        const auto rows = std::find(summary.begin(), summary.end(), "rows x108");
        ASSERT_NE(rows, summary.end());
        EXPECT_EQ(std::vector<std::string>(rows + 1, summary.end()), c.tail);
        const std::uint32_t current = rig.model.m_currentPreset;
        const sim::PresetState& preset = current >= 100 ? rig.pedal->UserPreset(static_cast<int>(current) - 100)
                                                        : rig.pedal->FactoryPreset(static_cast<int>(current));
        EXPECT_EQ(std::string(rig.model.m_presetName.data()),
                  std::string(preset.name.begin(), std::find(preset.name.begin(), preset.name.end(), 0)));
    }
}

}  // namespace
