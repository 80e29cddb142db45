#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "pedal/ParameterAddress.h"
#include "tests/pedal/PedalModelFixture.h"
#include "toolkit/CCMsg.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CControl.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

namespace {

class TestManager : public CCPageManager {
public:
    TestManager() : CCPageManager(CCRect{0, 0, 640, 650}) {}
    void FlushRect(const CCRect&) override {}
};

// Stands for the editor's road from a control's change to the model: the value goes into the
// table and, for a pedal parameter, to WriteParameter, which the echo guard keeps quiet.
class EditorRoute : public CCPageObject {
public:
    explicit EditorRoute(KalmorProcess& model) : CCPageObject(CCRect{0, 0, 640, 650}), m_model(model) {}

    bool OnMessage(CCMsg* msg) override
    {
        if (msg->m_type != kMsgValueChanged) {
            return false;
        }
        ++m_changes[msg->m_id];
        m_model.GetParameterTable()->SetValue(msg->m_id, msg->m_floatValue);
        m_model.WriteParameter(msg->m_id, msg->m_floatValue);
        return true;
    }

    std::map<std::int32_t, int> m_changes;

private:
    KalmorProcess& m_model;
};

// A control that counts the values the change queue delivers to it.
class PedalControl : public CControl {
public:
    explicit PedalControl(std::int32_t id) : CControl(id, CCRect{0, 0, 20, 20}, 0, 0, 0, nullptr, 0) {}
    bool OnControlMessage(CCMsg* msg) override
    {
        if (msg->m_type == kMsgSetValue && msg->m_id == m_tag) {
            ++m_deliveries;
            return true;
        }
        return false;
    }
    int m_deliveries = 0;
};

// The parameters the page shows no control for: p15-p17, p20, p28, p52, p62 and the layer copies
// of every parameter without layers on the page.
bool HasControlOnThePage(std::int32_t index)
{
    static const std::set<std::int32_t> kWithout = {15, 16, 17, 20, 28, 52, 62};
    static const std::set<std::int32_t> kLayersShown = {38, 39, 40, 41, 42, 45, 53, 64, 57, 68,
                                                        58, 69, 59, 70, 72, 75, 83, 84};
    if (kWithout.count(index) != 0) {
        return false;
    }
    if (index > kLastAddressedParameter) {
        const std::int32_t base = index - (index >= kFirstLayeredParameter + kLayer2Offset ? kLayer2Offset : kLayer1Offset);
        return kLayersShown.count(base) != 0;
    }
    return true;
}

sim::ParameterSlot SlotOf(std::int32_t index)
{
    const ParameterAddress& row = FindParameterAddress(index);
    return {row.block, row.section, row.item, row.variant};
}

// What the pedal holds for an index, as the editor shows it.
int PedalValue(const sim::SimulatedPedal& pedal, std::int32_t index)
{
    const sim::ParameterState& state = pedal.Parameter(SlotOf(index));
    if (index > kLastAddressedParameter) {
        return index >= kFirstLayeredParameter + kLayer2Offset ? state.layer2 : state.layer1;
    }
    return state.value + (HasCurveOffset(index) ? kCurveMenuOffset : 0);
}

class KalmorProcessReadsTest : public PedalModelFixture {
protected:
    void SetUp() override
    {
        PedalModelFixture::SetUp();
        manager.m_process = &model;
        model.m_pageManager = &manager;
        route = new EditorRoute(model);
        manager.AddChild(route);
        for (std::int32_t index = kFirstAddressedParameter; index <= kLastLayerCopy; ++index) {
            if (HasControlOnThePage(index)) {
                auto* control = new PedalControl(index);
                controls[index] = control;
                route->AddChild(control);
            }
        }
        model.Attach();
    }

    // The reads of parameter rows in the transcript, in order.
    std::vector<std::string> RowReads()
    {
        std::vector<std::string> reads;
        for (const std::string& command : Commands()) {
            if (command.rfind("R 5/", 0) == 0 && command.rfind("R 5/8 ", 0) != 0) {
                reads.push_back(command);
            }
        }
        return reads;
    }

    TestManager manager;
    EditorRoute* route = nullptr;
    std::map<std::int32_t, PedalControl*> controls;
};

TEST_F(KalmorProcessReadsTest, FullReadTranscriptReadsSetlistsThenEveryRowInTableOrder)
{
    model.ReadAllParameters(false, false);
    const std::vector<std::string> commands = Commands();
    ASSERT_EQ(commands.size(), 110u + 108u);
    for (std::size_t i = 0; i < 110; ++i) {
        EXPECT_EQ(commands[i].substr(0, 4), "R 7/") << i;
    }
    EXPECT_EQ(commands[0], "R 7/0 0,0,0,0");
    EXPECT_EQ(commands[1], "R 7/1 0,0,0,0");
    EXPECT_EQ(commands[2], "R 7/2 0,0,0,0");
    EXPECT_EQ(commands[3], "R 7/6 0,0,0,0");
    EXPECT_EQ(commands[4], "R 7/6 0,1,0,0");
    EXPECT_EQ(commands[5], "R 7/3 0,0,0,0");
    EXPECT_EQ(commands[6], "R 7/4 0,0,0,0");
    EXPECT_EQ(commands[110], "R 5/13 0,0,0,0");  // p10
    EXPECT_EQ(commands[110 + 4], "R 5/5 0,0,0,0");  // p14
    EXPECT_EQ(commands[110 + 51], "R 5/6 2,5,1,0");  // p61
    EXPECT_EQ(commands[110 + 94], "R 5/7 22,0,0,0");  // p104
    EXPECT_EQ(commands.back(), "R 5/7 32,0,0,0");  // p117
    for (std::size_t i = 0; i < 108; ++i) {
        const ParameterAddress& row = ParameterAddressRows()[i];
        EXPECT_EQ(commands[110 + i], "R 5/" + std::to_string(row.block) + " " + std::to_string(row.section) + "," +
                                         std::to_string(row.item) + "," + std::to_string(row.variant) + ",0");
    }
    // Every read was answered: a command report and its reply, nothing lost or stalled.
    const auto& transcript = bus->Transcript();
    EXPECT_EQ(transcript.size(), 2u * commands.size());
    EXPECT_TRUE(std::all_of(transcript.begin(), transcript.end(), [](const auto& e) { return e.delivered; }));

    bus->ClearTranscript();
    model.ReadAllParameters(true, true);
    EXPECT_EQ(Commands().size(), 110u + 108u);
    EXPECT_EQ(RowReads().size(), 108u);
}

TEST_F(KalmorProcessReadsTest, RangePassInstallsRangesRawModeVisibilityAndGroups)
{
    model.ReadAllParameters(false, false);
    const std::span<const sim::ParameterRange> ranges = sim::ParameterRanges();
    for (const auto& [index, control] : controls) {
        SCOPED_TRACE(index);
        const std::int32_t base = index <= kLastAddressedParameter
                                      ? index
                                      : index - (index >= kFirstLayeredParameter + kLayer2Offset ? kLayer2Offset : kLayer1Offset);
        const sim::ParameterSlot slot = SlotOf(base);
        const auto range = std::find_if(ranges.begin(), ranges.end(), [&](const auto& r) { return r.slot == slot; });
        ASSERT_NE(range, ranges.end());
        const int offset = HasCurveOffset(base) ? kCurveMenuOffset : 0;
        const int maximum = slot == sim::ParameterSlot{7, 23, 0, 0} ? 4 : range->maximum;
        EXPECT_EQ(control->m_min, range->minimum + offset);
        EXPECT_EQ(control->m_max, maximum + offset);
        EXPECT_EQ(control->m_value, PedalValue(*pedal, index));
        EXPECT_EQ(control->m_raw, 1);
        EXPECT_EQ(model.GetParameterTable()->GetParameter(index)->m_max, maximum + offset);
        const bool layered = pedal->Parameter(slot).layered;
        if (index == base) {
            EXPECT_EQ(control->m_shown, 1);
            // Only a parameter with end-value controls moves into the fixed-value group.
            EXPECT_EQ(control->m_groupBits & 1, layered && controls.count(index + kLayer1Offset) != 0 ? 1 : 0);
        } else {
            EXPECT_EQ(control->m_shown, layered ? 1 : 0);
            EXPECT_EQ(control->m_groupBits, index >= kFirstLayeredParameter + kLayer2Offset ? 4 : 2);
        }
    }
    // Parameters without a control take their range too.
    EXPECT_EQ(model.GetParameterTable()->GetParameter(15)->m_max, 3);
    EXPECT_EQ(model.GetParameterTable()->GetParameter(119)->m_min, -80);
    // The model's own range calls are not written back.
    for (const std::string& command : Commands()) {
        EXPECT_EQ(command[0], 'R') << command;
    }
    EXPECT_GT(route->m_changes[73], 0);

    // A parameter that stops being layered hides both layer controls and leaves group 1.
    sim::ParameterState volume = pedal->Parameter({6, 3, 0, 0});
    ASSERT_TRUE(volume.layered);
    ASSERT_EQ(controls[72]->m_groupBits & 1, 1);
    volume.layered = false;
    pedal->SetParameter({6, 3, 0, 0}, volume);
    model.ReadAllParameters(false, false);
    EXPECT_EQ(controls[72]->m_groupBits & 1, 0);
    EXPECT_EQ(controls[72 + kLayer1Offset]->m_shown, 0);
    EXPECT_EQ(controls[72 + kLayer2Offset]->m_shown, 0);
    EXPECT_EQ(controls[72]->m_shown, 1);
}

TEST_F(KalmorProcessReadsTest, CurveParametersAreShownNineUpExceptTheirLayers)
{
    pedal->SetParameter({6, 3, 1, 0}, {0, -5, 20, true});  // p73: linear, layers -5 and 20
    pedal->SetParameter({7, 28, 0, 0}, {-9, 0, 0, false});  // p113: the first curve
    model.ReadAllParameters(false, false);
    EXPECT_EQ(controls[73]->m_min, 0);
    EXPECT_EQ(controls[73]->m_max, 36);  // 37 curves
    EXPECT_EQ(controls[73]->m_value, 9);  // "Linear"
    EXPECT_EQ(controls[113]->m_value, 0);
    EXPECT_EQ(controls[113]->m_max, 36);

    controls[73]->SetValue(1, false, false, false);
    model.ReadAllParameters(true, true);
    EXPECT_EQ(controls[73]->m_value, 9);
    // p73's layer copies have no control on the page: the table takes the pedal's values as they are.
    EXPECT_FLOAT_EQ(model.GetParameterTable()->GetValue(73 + kLayer1Offset), -5.0f);
    EXPECT_FLOAT_EQ(model.GetParameterTable()->GetValue(73 + kLayer2Offset), 20.0f);
}

TEST_F(KalmorProcessReadsTest, ValuePassSetsEveryControlAndTheTableForThoseWithout)
{
    model.ReadAllParameters(false, false);
    // The pedal moves on; a forced value pass brings every value, and notifies even unchanged ones.
    pedal->TurnKnob({5, 0, 1, 0}, 2);    // p15, no control
    pedal->TurnKnob({6, 2, 7, 0}, 77);   // p52, no control
    pedal->TurnKnob({6, 2, 6, 1}, 300);  // p62, no control
    pedal->TurnLayer({6, 0, 0, 0}, 1, 12);  // p34's layer 1 (index 118), no control
    pedal->TurnKnob({6, 2, 5, 1}, 33);   // p61
    route->m_changes.clear();
    bus->ClearTranscript();
    model.ReadAllParameters(true, true);

    for (std::int32_t index = kFirstAddressedParameter; index <= kLastLayerCopy; ++index) {
        SCOPED_TRACE(index);
        const float expected = static_cast<float>(PedalValue(*pedal, index));
        if (controls.count(index) != 0) {
            EXPECT_EQ(controls[index]->m_value, PedalValue(*pedal, index));
            EXPECT_EQ(route->m_changes[index], 1);  // forced: notified once each
        }
        // Through the route for controls, directly for the rest.
        EXPECT_FLOAT_EQ(model.GetParameterTable()->GetValue(index), expected);
    }
    EXPECT_FLOAT_EQ(model.GetParameterTable()->GetValue(15), 2.0f);
    EXPECT_FLOAT_EQ(model.GetParameterTable()->GetValue(118), 12.0f);
    for (const std::string& command : Commands()) {
        EXPECT_EQ(command[0], 'R') << command;  // no echo to the pedal
    }
    EXPECT_FALSE(model.m_echoGuard);

    // Without forcing, only changed values notify.
    route->m_changes.clear();
    pedal->SetParameter({7, 0, 0, 0}, {55, 0, 0, false});
    model.ReadAllParameters(true, false);
    EXPECT_EQ(route->m_changes.size(), 1u);
    EXPECT_EQ(route->m_changes[85], 1);
    EXPECT_EQ(controls[85]->m_value, 55);
}

TEST_F(KalmorProcessReadsTest, FailedRowReadLeavesThatParameterAndReadsTheRest)
{
    model.ReadAllParameters(false, false);
    pedal->SetParameter({13, 0, 0, 0}, {5, 0, 0, false});   // p10
    pedal->SetParameter({13, 1, 0, 0}, {64, 0, 0, false});  // p11
    bus->ClearTranscript();
    // ReadSetlists takes 110 reads of two reports each; then p10's three attempts all fail.
    bus->FailReports({221, 223, 225});
    model.ReadAllParameters(true, false);
    EXPECT_EQ(controls[10]->m_value, 0);
    EXPECT_EQ(controls[11]->m_value, 64);
}

TEST_F(KalmorProcessReadsTest, ChangeWordsReadExactlyTheRowsTheirBitsName)
{
    struct Case {
        std::array<std::uint32_t, 4> words;
        std::vector<std::string> reads;
    };
    const Case cases[] = {
        {{1u << 0, 0, 0, 0}, {"R 5/5 0,0,0,0"}},                       // p14
        {{1u << 7, 0, 0, 0}, {"R 5/5 1,1,0,0"}},                       // p19
        {{1u << 27, 0, 0, 0}, {"R 5/5 4,3,0,0"}},                      // p33
        {{1u << 4, 0, 0, 0}, {}},                                      // gate slot item 4: no row
        {{3u << 30, 0, 0, 0}, {}},                                     // bits 30 and 31 are not used
        {{0, 1u << 3, 0, 0}, {"R 5/6 0,3,0,0"}},                       // p37
        {{0, 1u << 9, 0, 0}, {}},                                      // gate item 9: no row
        {{0, 1u << 14, 0, 0}, {"R 5/6 1,4,0,0"}},                      // p42
        {{0, 1u << 23, 0, 0}, {"R 5/6 4,1,0,0"}},                      // p84
        {{0, 0, 1u << 5, 0}, {"R 5/6 2,5,0,0", "R 5/6 2,5,1,0"}},      // p50 and p61
        {{0, 0, 1u << 16, 0}, {"R 5/6 2,16,0,0", "R 5/6 2,16,1,0"}},   // p60 and p71
        {{0, 0, 1u << 17, 0}, {"R 5/6 2,17,0,0"}},                     // p47
        {{0, 0, 1u << 18, 0}, {}},                                     // LFO item 18: no row
        {{0, 0, 1u << 19, 0}, {"R 5/6 3,0,0,0"}},                      // p72
        {{0, 0, 1u << 29, 0}, {"R 5/6 3,10,0,0"}},                     // p82
        {{0, 0, 0, 1u << 22}, {"R 5/7 22,0,0,0"}},                     // p104
        {{0, 0, 0, 1u << 31}, {"R 5/7 31,0,0,0"}},                     // p116
        {{0, (1u << 22) | (1u << 0), 0, 0}, {"R 5/6 0,0,0,0", "R 5/6 4,0,0,0"}},  // gate before limiter
        {{1u << 1, 1u << 10, 1u << 2, 1u << 0},
         {"R 5/5 0,1,0,0", "R 5/6 1,0,0,0", "R 5/6 2,2,0,0", "R 5/7 0,0,0,0"}},  // p15, p38, p45, p85
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.words[0] << " " << c.words[1] << " " << c.words[2] << " "
                                        << c.words[3]);
        pedal->SetChangedSets(c.words);
        bus->ClearTranscript();
        model.PollChangedParameters();
        const std::vector<std::string> commands = Commands();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands[0], "R 5/8 0,0,0,0");
        EXPECT_EQ(RowReads(), c.reads);
    }
}

TEST_F(KalmorProcessReadsTest, ChangedParametersReachTheirControlsAndLayers)
{
    model.ReadAllParameters(false, false);
    model.ReadAllParameters(true, true);
    pedal->TurnKnob({6, 2, 5, 0}, 12);      // p50
    pedal->TurnLayer({6, 2, 5, 1}, 2, 66);  // p61's layer 2 (index 196)
    pedal->TurnKnob({5, 0, 1, 0}, 3);       // p15, no control
    route->m_changes.clear();
    model.PollChangedParameters();
    EXPECT_EQ(controls[50]->m_value, 12);
    EXPECT_FLOAT_EQ(model.GetParameterTable()->GetValue(61 + kLayer2Offset), 66.0f);
    EXPECT_FLOAT_EQ(model.GetParameterTable()->GetValue(15), 3.0f);
    // Not forced: only what changed is notified.
    EXPECT_EQ(route->m_changes[50], 1);
    EXPECT_EQ(route->m_changes.count(61), 0u);
    // Each changed control was queued and dispatched at the end of the poll.
    EXPECT_GT(controls[50]->m_deliveries, 0);
    EXPECT_EQ(pedal->ChangedSets(), (std::array<std::uint32_t, 4>{}));
}

TEST_F(KalmorProcessReadsTest, PollDispatchesEvenWhenNothingCanBeRead)
{
    struct Case {
        const char* name;
        bool connected;
        bool readFails;
    };
    for (const Case c : {Case{"disconnected", false, false}, Case{"failed read", true, true}}) {
        SCOPED_TRACE(c.name);
        model.m_connected = c.connected;
        if (c.readFails) {
            bus->FailReports({1, 2, 3});
        }
        pedal->SetChangedSets({1u, 0, 0, 0});
        bus->ClearTranscript();
        const int before = controls[85]->m_deliveries;
        model.QueueChange(85);
        model.PollChangedParameters();
        EXPECT_TRUE(RowReads().empty());
        EXPECT_EQ(Commands().size(), c.connected ? 3u : 0u);
        EXPECT_EQ(controls[85]->m_deliveries, before + 1);
    }
}

TEST_F(KalmorProcessReadsTest, ChangedRowIsNotReadWithoutAPageManager)
{
    model.m_pageManager = nullptr;
    model.ReadChangedParameter(6, 2, 5);
    EXPECT_TRUE(bus->Transcript().empty());
    model.m_pageManager = &manager;
}

TEST_F(KalmorProcessReadsTest, ControlsAreFoundByIndexOnce)
{
    EXPECT_EQ(model.GetControl(50), controls[50]);
    EXPECT_EQ(model.GetControl(15), nullptr);
    EXPECT_EQ(model.GetControl(-1), nullptr);
    // A control added later is still found, by a fresh look-up.
    auto* late = new PedalControl(250);
    route->AddChild(late);
    EXPECT_EQ(model.GetControl(250), late);
    EXPECT_TRUE(model.m_controlsCached);
}

}  // namespace
