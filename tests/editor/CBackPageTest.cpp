/*
 * Exercises the open page from outside: a value set by parameter number, the lock applied to
 * controls added by the test, and the link between model and page when the editor is destroyed.
 * The fixture connects a simulated pedal first, so a value can be followed from the page's control
 * through the parameter table to the hardware.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/CBackPage.h"
#include "pedal/KalmorProcess.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/CControl.h"
#include "toolkit/ParameterTable.h"

namespace {

// The page with a few plain controls of its own, the pedal connected.
class BackPageTest : public EditorFixture {
protected:
    void BeforeOpen() override { pedal = &bus->AddPedal("A"); }

    // Adds a bare control under a chosen id, so the lock rule can be tried by id alone. The page's
    // tree takes the pointer; the test does not delete it.
    CControl* AddControl(std::int32_t id)
    {
        auto* control = new CControl(id, CCRect{0, 0, 10, 10}, 0, 100, 0, nullptr, 0);
        editor->m_page->AddChild(control);
        return control;
    }

    sim::SimulatedPedal* pedal = nullptr;
};

TEST_F(BackPageTest, AValueFromAFileTravelsThroughItsControlToThePedal)
{
    auto* brightness = dynamic_cast<CControl*>(editor->m_page->FindById(92, true));
    ASSERT_NE(brightness, nullptr);
    editor->m_page->SetControlValue(92, 40, false);
    EXPECT_EQ(brightness->GetValue(), 40);
    // The one value is checked at three stations: the control, the model's table as a float, and
    // the pedal's slot for parameter 92.
    EXPECT_EQ(editor->m_process->GetParameterTable()->GetValue(92), 40.0f);
    EXPECT_EQ(pedal->Parameter({7, 7, 0, 0}).value, 40);

    // A parameter no object carries (p52 and p62 have no control), and an object that is no
    // control, change nothing.
    bus->ClearTranscript();
    editor->m_page->SetControlValue(52, 1, false);
    editor->m_page->AddChild(new CCPageObject(CCRect{0, 0, 5, 5}, nullptr, 62, 0));
    editor->m_page->SetControlValue(62, 1, false);
    // An empty transcript shows that neither call sent a report to the pedal.
    EXPECT_TRUE(bus->Transcript().empty());
}

TEST_F(BackPageTest, ALockedPedalDisablesTheParameterControlsAndTheButtonsThatChangeIt)
{
    struct Case {
        std::int32_t id;
        bool followsLock;
    };
    const Case cases[] = {{7, true},    {92, true},   {281, true},  {308, true},  {318, true},  {2, false},
                          {6, false},   {285, false}, {287, false}, {288, false}, {291, false}, {307, false},
                          {282, false}, {319, false}};
    std::vector<CControl*> controls;
    for (const Case& c : cases) {
        controls.push_back(AddControl(c.id));
    }
    editor->m_page->SetLocked(1);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        // Ids that follow the lock must be off and the rest still on, hence the negation.
        EXPECT_EQ(controls[i]->m_enabled != 0, !cases[i].followsLock) << cases[i].id;
    }
    // The same state again changes nothing: a control enabled meanwhile stays so.
    controls[0]->SetEnabled(true, 255);
    editor->m_page->SetLocked(1);
    EXPECT_NE(controls[0]->m_enabled, 0);
    editor->m_page->SetLocked(0);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_NE(controls[i]->m_enabled, 0) << cases[i].id;
    }
}

TEST_F(BackPageTest, TheModelReachesThePageUntilTheEditorGoes)
{
    // Kept in a local because the editor is gone after the reset, while the model lives on and is
    // read once more.
    KalmorProcess* model = editor->m_process;
    EXPECT_EQ(model->m_page, static_cast<PedalPage*>(editor->m_page));
    editor.reset();
    EXPECT_EQ(model->m_page, nullptr);
    EXPECT_FALSE(model->m_controlsCached);
}

}  // namespace
