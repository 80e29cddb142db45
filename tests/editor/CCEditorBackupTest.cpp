#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "pedal/KalmorProcess.h"
#include "platform/BlockingOperation.h"
#include "platform/fake/FakeAlertHost.h"
#include "platform/WindowEvent.h"
#include "platform/fake/FakeFileDialogHost.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/CCModalPanel.h"

namespace {

namespace fs = std::filesystem;

// An open editor on a pedal, with the save and open dialogs answered from a temporary folder.
class EditorBackupTest : public EditorFixture {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kalmor-editor-backup-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        EditorFixture::SetUp();
        // The clock outlives this fixture and has no way to forget an observer.
        clock->AddObserver([this, watching = watching](std::uint32_t) {
            if (*watching) {
                OnClockMoved();
            }
        });
    }
    void TearDown() override
    {
        *watching = false;
        EditorFixture::TearDown();
        fs::remove_all(folder);
    }
    void BeforeOpen() override { pedal = &bus->AddPedal("A"); }

    // While the pedal is waited for: the panel shown and what reached the window of it.
    void OnClockMoved()
    {
        CCModalPanel* panel = editor != nullptr ? editor->m_modalPanel : nullptr;
        if (panel == nullptr) {
            return;
        }
        panelRect = panel->GetRect();
        blocking = blocking && platform::InBlockingOperation();
        if (auto* bar = dynamic_cast<CControl*>(panel->FindById(1, true))) {
            progress = bar->GetValue();
        }
        const std::vector<platform::PixelRect> redrawn = window.Content()->Redrawn();
        for (std::size_t i = seenRedraws; i < redrawn.size(); ++i) {
            const platform::PixelRect& r = redrawn[i];
            if (r.left < panelRect.right && r.right > panelRect.left && r.top < panelRect.bottom &&
                r.bottom > panelRect.top) {
                ++panelPaints;
            }
        }
        seenRedraws = redrawn.size();
    }

    // A command as its control sends it, under the page-manager lock as the window's input holds it.
    void Command(std::int32_t id, std::int32_t value = 1)
    {
        std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
        CCMsg msg(kMsgValueChanged, id, value, static_cast<float>(value), nullptr);
        editor->HandleManagerMessage(&msg);
    }

    void ClickOn(std::int32_t id)
    {
        const CCPageObject* control = editor->FindById(id, true);
        ASSERT_NE(control, nullptr) << id;
        const CCRect& r = control->GetRect();
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    std::shared_ptr<bool> watching = std::make_shared<bool>(true);
    fs::path folder;
    platform::FakeAlertHost alerts;
    platform::FakeFileDialogHost dialogs;
    sim::SimulatedPedal* pedal = nullptr;
    CCRect panelRect;
    bool blocking = true;
    std::int32_t progress = -1;
    std::size_t seenRedraws = 0;
    int panelPaints = 0;
};

TEST_F(EditorBackupTest, SaveAllShowsThePagesProgressPanelAndPaintsEachStepAtOnce)
{
    // Export on any tab but the preset tab saves everything.
    Command(kCmdSelectTab, 1);
    dialogs.Choose((folder / "All").string());
    Command(kCmdExport);

    EXPECT_TRUE(fs::exists(folder / "All.kalmor_all"));
    // The page's own panel, of the progress dialog's size, in the middle of the page.
    EXPECT_EQ(panelRect, (CCRect{170, 285, 470, 365}));
    EXPECT_EQ(progress, 100);
    EXPECT_TRUE(blocking);
    // One paint of the panel at least for each slot, each while the loop still ran.
    EXPECT_GE(panelPaints, 100);
    EXPECT_EQ(editor->m_modalPanel, nullptr);
}

TEST_F(EditorBackupTest, ClickedOnThePageSaveAllAndItsRestorePaintEveryStepWhileTheyRun)
{
    // The window's input holds the page's redraws back until the click has been handled, and
    // both run inside that handling.
    Click(21 + 150 + 75, 37);  // the setlist tab
    ASSERT_EQ(editor->m_page->m_tab, 1);
    dialogs.Choose((folder / "All").string());
    ClickOn(kCmdExport);
    ASSERT_TRUE(fs::exists(folder / "All.kalmor_all"));
    EXPECT_EQ(progress, 100);
    EXPECT_GE(panelPaints, 100);

    panelPaints = 0;
    progress = -1;
    dialogs.Choose((folder / "All.kalmor_all").string());
    ClickOn(kCmdLoad);
    EXPECT_EQ(alerts.Calls().size(), 3u);  // the backup's notice and the restore's two questions
    EXPECT_EQ(progress, 100);
    EXPECT_GE(panelPaints, 100);
    EXPECT_EQ(editor->m_modalPanel, nullptr);
}

TEST_F(EditorBackupTest, ABackupPutsThePresetsAndSetlistsBackThroughThePage)
{
    Command(kCmdSelectTab, 2);
    dialogs.Choose((folder / "All").string());
    Command(kCmdExport);
    const sim::PresetState slot0 = pedal->UserPreset(0);
    const sim::PresetState slot7 = pedal->UserPreset(7);
    const sim::SetlistEntry entry = pedal->Setlists()[1].entries[3];
    ASSERT_TRUE(slot0.inUse);
    ASSERT_FALSE(pedal->UserPreset(50).inUse);

    // Changed on the pedal since, the compressor's make-up gain (p40) of slot 0 too.
    // The edit buffer holds yet another value, which a store without the page's writes would keep.
    const sim::ParameterSlot makeUp{6, 1, 2, 0};
    const std::int16_t saved = slot0.values[*sim::RowOf(makeUp)].value;
    pedal->SetParameter(makeUp, {static_cast<std::int16_t>(saved + 5)});
    pedal->SetUserPreset(0, "NEW", "Changed since");
    pedal->SetParameter(makeUp, {static_cast<std::int16_t>(saved + 3)});
    pedal->SetUserPreset(50, "NEW", "Added since");
    pedal->MutableSetlists()[1].entries[3] = {static_cast<std::uint8_t>(entry.preset + 1),
                                              static_cast<std::uint8_t>(entry.program + 1)};

    dialogs.Choose((folder / "All.kalmor_all").string());
    Command(kCmdLoad);

    EXPECT_EQ(pedal->UserPreset(0).tag, slot0.tag);
    EXPECT_EQ(pedal->UserPreset(0).name, slot0.name);
    // The values went through the page's own controls.
    EXPECT_EQ(pedal->UserPreset(0).values[*sim::RowOf(makeUp)].value, saved);
    EXPECT_EQ(pedal->UserPreset(7).name, slot7.name);
    EXPECT_FALSE(pedal->UserPreset(50).inUse);
    EXPECT_EQ(pedal->Setlists()[1].entries[3].preset, entry.preset);
    EXPECT_EQ(pedal->Setlists()[1].entries[3].program, entry.program);
    EXPECT_EQ(alerts.Calls().size(), 3u);  // the backup's notice and the restore's two questions
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(editor->m_modalPanel, nullptr);
}

}  // namespace
