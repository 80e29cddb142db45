/*
 * Checks that the two ways of reading a whole pedal leave the editor in the same state. For each
 * case a rig is built twice, once with every step read afresh and once with shared reads, and what
 * each ends up with is flattened into text lines that are compared one by one. The rig does its
 * work in the constructor: it opens the editor with no pedal, chooses the way of reading, plugs in
 * a pedal that is already arranged and runs the timers until it has been read. The description is
 * therefore taken from a finished rig.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pedal/KalmorProcess.h"
#include "tests/editor/EditorFixture.h"
#include "tests/pedal/CommandReportText.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CControl.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

namespace {

// The path grows with the nesting: below an item "Delay" of menu 12, the lines start with "menu 12
// Delay/". An entry that lands in the wrong submenu thus differs in its text, even when the number
// of lines agrees.
void DescribeMenu(const CCMenuSelectorEx& menu, const std::string& path, std::vector<std::string>& lines)
{
    for (const MenuItemEx& item : menu.m_items) {
        lines.push_back(path + item.menuText + " #" + std::to_string(item.id) + " ~" + item.shortText);
        if (item.subMenu) {
            DescribeMenu(*item.subMenu, path + item.menuText + "/", lines);
        }
    }
}

// Every object of the page tree, depth first, with what a read can change of it.
void DescribeTree(const CCPageObject& object, std::vector<std::string>& lines)
{
    std::string line = "object " + std::to_string(object.GetId()) + " shown" + std::to_string(object.m_shown) +
                       " visible" + std::to_string(object.m_visible) + " enabled" + std::to_string(object.m_enabled) +
                       " groups" + std::to_string(object.m_groupBits) + "/" + std::to_string(object.m_groupMask) +
                       " alpha" + std::to_string(object.m_alpha);
    // The casts add the fields that a control or a text has on top of the common ones; for other
    // objects the line ends at alpha.
    if (const auto* control = dynamic_cast<const CControl*>(&object)) {
        line += " v" + std::to_string(control->m_value) + " [" + std::to_string(control->m_min) + "," +
                std::to_string(control->m_max) + "] raw" + std::to_string(control->m_raw);
    }
    if (const auto* text = dynamic_cast<const CCTextCtrl*>(&object)) {
        line += std::string(" text ") + text->Text();
    }
    // Pushed before the menu entries and the children, so that the first differing line names the
    // outermost object that went wrong.
    lines.push_back(line);
    if (const auto* menu = dynamic_cast<const CCMenuSelectorEx*>(&object)) {
        DescribeMenu(*menu, "menu " + std::to_string(object.GetId()) + " ", lines);
    }
    for (const CCPageObject* child = object.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        DescribeTree(*child, lines);
    }
}

// The editor with no pedal at first; a pedal is plugged in and found by the tick's rescan, and
// its full read fills the real page, step by step or with shared reads.
class FullReadRig : public EditorFixture {
public:
    // SetUp is called by hand because the rig is an ordinary local object that GoogleTest doesn't
    // run. The reading mode has to be set before the timers run, since the read happens inside
    // RunFor, and the pedal is arranged before that too, so that the read finds its final state.
    FullReadRig(bool eachStepAfresh, const sim::SimulatedPedal::Config& config,
                const std::function<void(sim::SimulatedPedal&)>& arrange)
    {
        SetUp();
        editor->m_process->m_readEachStepAfresh = eachStepAfresh;
        sim::SimulatedPedal& pedal = bus->AddPedal(std::string("A"), true, config);
        arrange(pedal);
        // What the arrangement latched in the pedal's status is read past the editor, so that its
        // polls after the full read find nothing to read again.
        pedal.ReceiveOutputReport(HidCommandReport::Make(true, kSysStatus.group, kSysStatus.number, {}).Encode());
        pedal.AnswerInputReport();
        timers.RunFor(1100);
    }
    ~FullReadRig() override { TearDown(); }

    std::vector<std::string> Describe()
    {
        std::vector<std::string> lines;
        KalmorProcess& model = *editor->m_process;
        // Has to stay the first line: the test looks there for "connected1 ". Without that check,
        // two rigs that both missed their pedal could compare equal.
        lines.push_back("connected" + std::to_string(model.m_connected) + " preset " +
                        std::to_string(model.m_currentPreset) + " " + model.m_presetTag.data() + " | " +
                        model.m_presetName.data());
        DescribeTree(*editor->m_page, lines);
        const ParameterTable& table = *model.GetParameterTable();
        for (std::int32_t index = 0; index < kParameterTableSize; ++index) {
            // An index without a parameter gives null and no line. The index is part of the text,
            // so a gap can't shift one parameter's values onto another unnoticed.
            if (const PARAMETER* p = table.GetParameter(index)) {
                lines.push_back("parameter " + std::to_string(index) + " " + std::to_string(p->m_value) + " [" +
                                std::to_string(p->m_min) + "," + std::to_string(p->m_max) + "]");
            }
        }
        // Compares what the editor sent to change the pedal, in the order sent. The read requests
        // are left out, because asking for them differently is the very thing that sets the two
        // modes apart.
        for (const sim::SimulatedPedalBus::Entry& entry : bus->Transcript()) {
            if (entry.direction == sim::SimulatedPedalBus::Direction::kOut && IsCommandReport(entry.bytes) &&
                entry.bytes[4] == 0) {
                lines.push_back("write " + DescribeCommand(entry.bytes));
            }
        }
        return lines;
    }

private:
    // GoogleTest's Test class leaves this pure virtual, so the rig needs a body to be created
    // directly.
    void TestBody() override {}
};

// A plain TEST, as a fixture would supply one editor and each case needs two, made with different
// settings.
TEST(CCEditorFullReadTest, SharedReadsFillTheRealPageAsTheStepByStepRead)
{
    struct Case {
        const char* name;
        sim::SimulatedPedal::Config config;
        std::function<void(sim::SimulatedPedal&)> arrange;
    };
    const Case cases[] = {
        {"a factory preset, edited, its LFO on envelope control, a setlist active", {40, 4, 12},
         [](sim::SimulatedPedal& p) {
             p.StepPreset(true);
             p.TurnKnob({6, 1, 2, 0}, 12);
             p.SetParameter({5, 2, 0, 0}, {1, 0, 0, false});  // LFO on
             p.SetParameter({5, 2, 1, 0}, {2, 0, 0, false});  // its control source: envelope
             p.SetParameter({7, 23, 0, 0}, {2, 0, 0, false});
             p.MutableSetlists()[1].entries[0] = {107, 5};
         }},
        {"a user preset, thirteen setlists of twenty", {10, 13, 20},
         [](sim::SimulatedPedal& p) {
             for (int i = 0; i < 10; ++i) {
                 p.StepPreset(true);
             }
             p.SetParameter({7, 23, 0, 0}, {13, 0, 0, false});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> stepByStep;
        std::vector<std::string> shared;
        {
            // The block ends the rig's life, and so closes its editor, before the second one is
            // built.
            FullReadRig rig(true, c.config, c.arrange);
            stepByStep = rig.Describe();
        }
        {
            FullReadRig rig(false, c.config, c.arrange);
            shared = rig.Describe();
        }
        ASSERT_FALSE(shared.empty());
        EXPECT_EQ(shared.front().rfind("connected1 ", 0), 0u) << shared.front();
        // Fatal on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(shared.size(), stepByStep.size());
        for (std::size_t i = 0; i < shared.size(); ++i) {
            EXPECT_EQ(shared[i], stepByStep[i]) << "line " << i;
        }
    }
}

}  // namespace
