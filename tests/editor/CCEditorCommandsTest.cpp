#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/CBackPage.h"
#include "editor/CCEditor.h"
#include "kalmor/Settings.h"
#include "pedal/KalmorProcess.h"
#include "pedal/PedalCommand.h"
#include "platform/fake/FakeAlertHost.h"
#include "platform/fake/FakeFileDialogHost.h"
#include "platform/fake/FakeUrlOpener.h"
#include "tests/editor/EditorFixture.h"
#include "tests/pedal/CommandReportText.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CControl.h"

namespace {

// Reads bytes 5 and 6, so the report must have at least seven bytes. Callers pass reports that
// Writes has already picked out as commands.
bool Is(const sim::Report& bytes, const PedalCommand& command)
{
    return bytes[5] == command.group && bytes[6] == command.number;
}

// The page's commands with a pedal connected, the desktop's dialogs, alerts and web browser
// replaced by doubles that record what the user would have seen.
class EditorCommandsTest : public EditorFixture {
protected:
    void BeforeOpen() override { pedal = &bus->AddPedal("A"); }

    // A control of the editor's tree (page or modal panel) changes as a click would change it; its
    // change travels to the editor by the control's own road.
    void Change(std::int32_t id, std::int32_t value)
    {
        auto* control = dynamic_cast<CControl*>(editor->FindById(id, true));
        // A fatal failure leaves only this helper; the calling test goes on, so its later checks
        // may fail as a consequence.
        ASSERT_NE(control, nullptr) << id;
        control->SetValue(value, true, true, false);
    }
    // A pulse button: it reports 1 and falls back quietly.
    void Press(std::int32_t id)
    {
        Change(id, 1);
        // Looked up again and not kept from before, because handling the press may have changed
        // the tree. A control that has gone is simply skipped.
        if (auto* control = dynamic_cast<CControl*>(editor->FindById(id, true))) {
            control->SetValue(0, false, true, false);
        }
    }
    // A command as its control would send it, for the commands whose controls other tabs make.
    void Command(std::int32_t id, std::int32_t value = 1)
    {
        // The message carries the value both as an integer and as a float, and goes straight to
        // the editor, so no control with this id has to exist.
        CCMsg msg(kMsgValueChanged, id, value, static_cast<float>(value), nullptr);
        EXPECT_TRUE(editor->HandleManagerMessage(&msg)) << id;
    }
    // The command reports written to the pedal since the transcript was last cleared.
    std::vector<sim::Report> Writes()
    {
        // Keeps delivered, outgoing command reports whose byte 4 is zero. Undelivered ones are
        // dropped, so a store sent while the bus fails counts as no write.
        std::vector<sim::Report> out;
        for (const auto& e : bus->Transcript()) {
            if (e.delivered && e.direction == sim::SimulatedPedalBus::Direction::kOut && IsCommandReport(e.bytes) && e.bytes[4] == 0) {
                out.push_back(e.bytes);
            }
        }
        return out;
    }
    // Counts reports, not operations: a single store is sent in two parts and counts as 2.
    int CountWrites(const PedalCommand& command)
    {
        int n = 0;
        for (const sim::Report& r : Writes()) {
            n += Is(r, command) ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> DialogTitles() const
    {
        // Titles of all dialogs since the test began; a caller interested in one step must skip
        // those counted before it.
        std::vector<std::string> titles;
        for (const auto& call : dialogs.Calls()) {
            titles.push_back(call.title);
        }
        return titles;
    }
    void RunTicks(std::uint32_t ms) { timers.RunFor(ms); }

    platform::FakeAlertHost alerts;
    platform::FakeFileDialogHost dialogs;
    platform::FakeUrlOpener browser;
    sim::SimulatedPedal* pedal = nullptr;
};

TEST_F(EditorCommandsTest, LeavingTheTabTheWindowOrTheProgramResetsTheSetlistPositionFirst)
{
    struct Case {
        const char* name;
        std::int32_t id;
        std::int32_t value;
        bool fromControl;  // else as the radio reports a click on the tab already selected
        int collapses;
        std::size_t posted;
    };
    const Case cases[] = {
        {"the setlist tab", kCmdSelectTab, 1, true, 0, 0},
        {"the same tab again", kCmdSelectTab, 1, false, 0, 0},
        {"collapse", kCmdCollapse, 1, true, 1, 0},
        {"close", kCmdClose, 1, true, 0, 1},
    };
    // A running total taken once before the loop: a row that resets twice, or not at all, breaks
    // the match with ++resets.
    int resets = pedal->SetlistPositionResets();
    for (const Case& c : cases) {
        // Cleared for each row, so that the front of Writes is the first report this row caused.
        bus->ClearTranscript();
        mainWindow.collapses = 0;
        mainWindow.posted.clear();
        if (c.fromControl) {
            Change(c.id, c.value);
        } else {
            Command(c.id, c.value);
        }
        const std::vector<sim::Report> writes = Writes();
        // Fatal, because the next check takes the front of the list.
        ASSERT_FALSE(writes.empty()) << c.name;
        EXPECT_TRUE(Is(writes.front(), kSetlistResetPosition)) << c.name << ": " << DescribeCommand(writes.front());
        EXPECT_EQ(pedal->SetlistPositionResets(), ++resets) << c.name;
        EXPECT_EQ(mainWindow.collapses, c.collapses) << c.name;
        ASSERT_EQ(mainWindow.posted.size(), c.posted) << c.name;
        // Closing is posted to the window as a message, not carried out inside the command, so the
        // position reset is already written by the time the window acts on it.
        if (c.posted != 0) {
            const CCMsg& quit = mainWindow.posted.front();
            EXPECT_EQ(quit.m_type, kMsgSetValue);
            EXPECT_EQ(quit.m_id, kCmdClose);
            EXPECT_EQ(quit.m_intValue, 1);
            EXPECT_EQ(quit.m_redraw, 1);
        }
    }
}

TEST_F(EditorCommandsTest, TheTabDecidesWhatExportAndLoadDo)
{
    struct Case {
        std::int32_t tab;
        const char* label;
        bool exportsPreset;
        bool loads;
    };
    // Only tab 0 exports a single preset, and only tabs 0 to 3 load. 7 and -1 are still stored as
    // the tab but do not load. Tab 0 comes again last, to show that the label and the export
    // recover after them.
    const Case cases[] = {
        {1, "Save All", false, true},     {0, "Export Preset", true, true}, {2, "Save All", false, true},
        {3, "Save All", false, true},     {7, "Save All", false, false},   {-1, "Save All", false, false},
        {0, "Export Preset", true, true},
    };
    CBackPage& page = *editor->m_page;
    for (const Case& c : cases) {
        Command(kCmdSelectTab, c.tab);
        EXPECT_EQ(page.m_tab, c.tab);
        EXPECT_EQ(page.m_exportLabel->Text(), c.label) << c.tab;

        dialogs.Cancel();
        const std::size_t before = dialogs.Calls().size();
        Press(kCmdExport);
        const std::vector<std::string> all = DialogTitles();
        // Keeps the titles this press added: with two dialogs before and three now, only the third
        // remains. The search goes by title because Save All may open a dialog of its own.
        const std::vector<std::string> titles(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        const bool exported = std::find(titles.begin(), titles.end(), "Export Preset") != titles.end();
        EXPECT_EQ(exported, c.exportsPreset) << c.tab;

        dialogs.Cancel();
        const std::size_t beforeLoad = dialogs.Calls().size();
        Press(kCmdLoad);
        // The count must have grown as well, or a Load File dialog left from an earlier row would
        // pass for a new one on a tab that does not load.
        const bool loaded = dialogs.Calls().size() > beforeLoad && dialogs.Calls().back().title == "Load File";
        EXPECT_EQ(loaded, c.loads) << c.tab;
    }
}

TEST_F(EditorCommandsTest, TheWebLinkOpensTheConfiguredAddressOnRelease)
{
    // The press alone must open nothing; the value going back to 0 is what triggers the browser.
    Change(kCmdOpenWebSite, 1);
    EXPECT_TRUE(browser.Calls().empty());
    Change(kCmdOpenWebSite, 0);
    ASSERT_EQ(browser.Calls().size(), 1u);
    EXPECT_EQ(browser.Calls()[0].url, settings::kWebAddress);
}

TEST_F(EditorCommandsTest, DiscardAndDeleteAskFirstAndCancelChangesNothing)
{
    // User slots count from 0 and preset numbers for them from 100, so slot 5 is selected as
    // preset 105.
    pedal->SetUserPreset(5, "DEL", "to be deleted");
    Model().SelectPreset(105);
    RunTicks(100);
    struct Case {
        const char* name;
        std::int32_t id;
        const char* question;
        platform::AlertAnswer answer;
        const PedalCommand* written;
    };
    // The cancelled row comes before its confirmed twin, so that it still has something to lose.
    // Deletion is last because it empties the slot the other rows work on.
    const Case cases[] = {
        {"discard, cancelled", kCmdDiscardChanges,
         "Do you want to discard any changes you have made\nand return to the current preset?",
         platform::AlertAnswer::Alternate, nullptr},
        {"discard", kCmdDiscardChanges,
         "Do you want to discard any changes you have made\nand return to the current preset?",
         platform::AlertAnswer::Default, &kPresetDiscard},
        {"delete, cancelled", kCmdDeletePreset, "Do you want to delete the current preset?",
         platform::AlertAnswer::Alternate, nullptr},
        {"delete", kCmdDeletePreset, "Do you want to delete the current preset?", platform::AlertAnswer::Default,
         &kPresetDelete},
    };
    for (const Case& c : cases) {
        bus->ClearTranscript();
        const std::size_t before = alerts.Calls().size();
        alerts.Answer(c.answer);
        Command(c.id);
        ASSERT_EQ(alerts.Calls().size(), before + 1) << c.name;
        EXPECT_EQ(alerts.Calls().back().message, c.question) << c.name;
        EXPECT_EQ(alerts.Calls().back().level, platform::AlertLevel::Caution) << c.name;
        for (const PedalCommand* command : {&kPresetDiscard, &kPresetDelete}) {
            // Compares addresses of the command constants: the confirmed command is expected once
            // and the other not at all. A cancelled row holds nullptr, which matches neither, so
            // both must count zero.
            EXPECT_EQ(CountWrites(*command), command == c.written ? 1 : 0) << c.name;
        }
    }
    EXPECT_FALSE(pedal->UserPreset(5).inUse);
}

TEST_F(EditorCommandsTest, TheFirmwareFileComesFromAnOpenDialogOfSfuFiles)
{
    // The flag marks a folder. Folders stay listed whatever their name, and under the one format
    // sfu old.sfu1 is kept along with new.sfu, while notes.txt is dropped.
    dialogs.SetListing({{"new.sfu", false}, {"old.sfu1", false}, {"notes.txt", false}, {"images", true}});
    dialogs.Cancel();
    Command(kCmdUpdateFirmware);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    const auto& call = dialogs.Calls()[0];
    EXPECT_EQ(call.kind, platform::FileDialogKind::Open);
    EXPECT_EQ(call.title, "Open File");
    EXPECT_EQ(call.formats, std::vector<std::string>{"sfu"});
    EXPECT_EQ(call.listed, (std::vector<std::string>{"new.sfu", "old.sfu1", "images"}));
    // Cancelled: the pedal hears nothing of it.
    EXPECT_TRUE(Writes().empty());
}

TEST_F(EditorCommandsTest, StepsAndEffectTabsReachTheModelAndThePage)
{
    // Stepping up and back down is measured from whatever preset the pedal starts on, so the test
    // does not depend on a fixed number, only on there being a next one.
    const std::uint8_t start = pedal->CurrentPresetByte();
    Command(kCmdNextPreset);
    RunTicks(100);
    EXPECT_EQ(pedal->CurrentPresetByte(), start + 1);
    Command(kCmdPreviousPreset);
    RunTicks(100);
    EXPECT_EQ(pedal->CurrentPresetByte(), start);

    // 0 sits between two other values, so it must be taken as a real tab and not as no choice.
    for (std::int32_t effect : {3, 0, 4}) {
        Command(kCmdSelectEffect, effect);
        EXPECT_EQ(editor->m_page->m_effectTab, effect);
    }
}

TEST_F(EditorCommandsTest, WithoutTheModelOrTheWindowEveryCommandIsHandledAndDoesNothing)
{
    // Both pointers are taken out for the loop and put back before the checks and the fixture's
    // teardown.
    KalmorProcess* model = editor->m_process;
    editor->m_process = nullptr;
    editor->m_mainWindow = nullptr;
    // Both values are sent because some commands act on release: the web link ignores 1 and opens
    // on 0, which accounts for the single browser call expected below.
    for (std::int32_t id = kFirstCommand; id <= kLastCommand; ++id) {
        Command(id, 0);
        Command(id, 1);
    }
    editor->m_process = model;
    editor->m_mainWindow = &mainWindow;
    EXPECT_TRUE(alerts.Calls().empty());
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_EQ(editor->m_modalPanel, nullptr);
    EXPECT_TRUE(mainWindow.posted.empty());
    EXPECT_EQ(mainWindow.collapses, 0);
    EXPECT_EQ(browser.Calls().size(), 1u);  // the web link needs neither
}

// The store dialog, opened by the store button.
class StoreDialogTest : public EditorCommandsTest {
protected:
    // Opens the dialog by its command. The helpers below dereference the modal panel, so they may
    // be called only while it is open.
    void OpenDialog()
    {
        Command(kCmdStore);
        ASSERT_NE(editor->m_modalPanel, nullptr);
    }
    // Null once a test has removed the menu from the panel; while it is there, its value is a
    // preset number, not a slot index.
    CCMenuSelectorEx* SlotMenu() { return dynamic_cast<CCMenuSelectorEx*>(editor->m_modalPanel->FindById(3, true)); }
    // Box 4 holds the tag and box 5 the name.
    CCTextCtrl* Box(std::int32_t id) { return dynamic_cast<CCTextCtrl*>(editor->m_modalPanel->FindById(id, true)); }
    // Takes a slot index from 0, so preset 142 is read as slot 42. The text ends at the first
    // zero; if it fills the array, find returns the end and the whole array is used.
    std::string StoredTag(int slot) const
    {
        const auto& tag = pedal->UserPreset(slot).tag;
        return std::string(tag.begin(), std::find(tag.begin(), tag.end(), 0));
    }
    std::string StoredName(int slot) const
    {
        const auto& name = pedal->UserPreset(slot).name;
        return std::string(name.begin(), std::find(name.begin(), name.end(), 0));
    }
};

TEST_F(StoreDialogTest, ItProposesTheCurrentUserPresetOrTheFirstUserSlot)
{
    struct Case {
        const char* name;
        bool withMenu;
        std::int32_t current;
        std::int32_t proposed;
    };
    const Case cases[] = {
        {"no preset menu", false, 0, 100}, {"a factory preset", true, 50, 100}, {"the last factory number", true, 99, 100},
        {"a user preset", true, 142, 142}, {"the first user preset", true, 100, 100},
    };
    CBackPage& page = *editor->m_page;
    CCMenuSelectorEx* const real = page.m_presetMenu;
    for (const Case& c : cases) {
        // A menu made for the test takes the place of the page's own, so the current preset can be
        // set freely without the pedal following.
        auto* presets = new CCMenuSelectorEx(8, CCRect{0, 0, 10, 10}, 0, 0, 0, nullptr, 0);
        page.m_mainPanel->AddChild(presets);
        presets->SetValue(c.current, false, false, false);
        // Must be in place before the dialog opens, since its proposal is worked out from this
        // field then.
        page.m_presetMenu = c.withMenu ? presets : nullptr;
        OpenDialog();
        ASSERT_NE(SlotMenu(), nullptr);
        // Below 100 the first user slot is proposed, so 50 and 99 both give 100; from 100 on the
        // current preset itself is, so 142 gives 142.
        EXPECT_EQ(SlotMenu()->GetValue(), c.proposed) << c.name;
        // The page gets its own menu back before the temporary one is deleted, so the field does
        // not point at freed memory when the cancel command and the timers run.
        page.m_presetMenu = real;
        delete page.m_mainPanel->RemoveChild(presets);
        Command(kCmdStoreCancel);
        RunTicks(40);
        EXPECT_EQ(editor->m_modalPanel, nullptr) << c.name;
    }
}

TEST_F(StoreDialogTest, OkStoresTheBoxesTextsIntoTheChosenUserSlotAndCloses)
{
    pedal->SetUserPreset(3, "OLD", "old preset");
    Model().SelectPreset(103);
    RunTicks(100);
    OpenDialog();
    // The boxes start with the current preset's tag and name, cut to their lengths.
    EXPECT_STREQ(Box(4)->Text(), "OLD");
    EXPECT_STREQ(Box(5)->Text(), "old preset");
    EXPECT_EQ(SlotMenu()->GetValue(), 103);
    EXPECT_NE(SlotMenu()->FindText(142, false), nullptr);
    EXPECT_EQ(SlotMenu()->FindText(5, false), nullptr);  // no factory presets

    // Raising the limit lets the box hold more than a preset can, so the cutting has to happen in
    // the store itself: ABCDE becomes ABC and the name stops after 20 characters.
    Box(4)->m_maxLength = 255;
    Box(4)->SetText("ABCDE", false);
    Box(5)->m_maxLength = 255;
    Box(5)->SetText("a name longer than twenty", false);
    Change(3, 142);
    bus->ClearTranscript();
    Press(kCmdStoreOk);
    // A second OK before the dialog closes stores nothing more.
    Press(kCmdStoreOk);
    EXPECT_EQ(CountWrites(kPresetStore), 2);  // the two parts of one store
    EXPECT_EQ(StoredTag(42), "ABC");
    EXPECT_EQ(StoredName(42), "a name longer than t");
    EXPECT_TRUE(alerts.Calls().empty());
    // OK does not close the panel at once; it is still there for the second press and goes with
    // the next tick.
    ASSERT_NE(editor->m_modalPanel, nullptr);
    RunTicks(40);
    EXPECT_EQ(editor->m_modalPanel, nullptr);
}

TEST_F(StoreDialogTest, NothingIsStoredOutsideTheUserSlotsAndAFailedStoreSaysSo)
{
    struct Case {
        const char* name;
        std::int32_t slotValue;  // -1: the dialog has no slot menu
        bool failing;
        bool alert;
    };
    // The rows cover both edges of the range 100 to 199. A missing slot menu is the quiet case:
    // nothing is stored and no alert appears, unlike a number out of range.
    const Case cases[] = {
        {"a factory number", 42, false, true},
        {"past the last user slot", 200, false, true},
        {"a negative value", -56, false, true},
        {"no slot menu", -1, false, false},
        {"the pedal fails the store", 150, true, true},
        {"the last user slot", 199, false, false},
    };
    // Remembers which slots were in use, so the end of the test can tell whether a refused store
    // touched any of them.
    std::vector<bool> inUse;
    for (int slot = 0; slot < 100; ++slot) {
        inUse.push_back(pedal->UserPreset(slot).inUse);
    }
    for (const Case& c : cases) {
        OpenDialog();
        if (c.slotValue == -1) {
            // RemoveChild hands the menu back to the test, which deletes it; SlotMenu returns null
            // from then on.
            delete editor->m_modalPanel->RemoveChild(SlotMenu());
        } else {
            SlotMenu()->SetValue(c.slotValue, false, false, false);
        }
        const std::size_t alertsBefore = alerts.Calls().size();
        bus->ClearTranscript();
        // The bus fails only around the press, so opening the dialog and the tick that closes it
        // run with a working pedal.
        bus->FailAllReports(c.failing);
        Press(kCmdStoreOk);
        bus->FailAllReports(false);
        // A write is expected for a number from 100 to 199 on a working bus, which leaves 199
        // alone; 150 is in range but its reports fail.
        const bool stores = !c.failing && c.slotValue >= 100 && c.slotValue <= 199;
        EXPECT_EQ(CountWrites(kPresetStore) > 0, stores) << c.name;
        ASSERT_EQ(alerts.Calls().size(), alertsBefore + (c.alert ? 1 : 0)) << c.name;
        if (c.alert) {
            EXPECT_EQ(alerts.Calls().back().message, "The preset could not be stored.") << c.name;
            EXPECT_EQ(alerts.Calls().back().level, platform::AlertLevel::Stop) << c.name;
        }
        // Either way the dialog closes on the next tick.
        RunTicks(40);
        EXPECT_EQ(editor->m_modalPanel, nullptr) << c.name;
    }
    for (int slot = 0; slot < 100; ++slot) {
        // Slot 99, preset 199, is the one successful store. The rest must be as before, slot 50
        // included, whose store failed on the bus.
        EXPECT_EQ(pedal->UserPreset(slot).inUse, inUse[static_cast<std::size_t>(slot)] || slot == 99) << slot;
    }
}

TEST_F(StoreDialogTest, OkWithoutAnyDialogStoresNothing)
{
    bus->ClearTranscript();
    // Sent as a bare message, because without the dialog there is no OK button to press. It must
    // end quietly, with no alert either.
    Command(kCmdStoreOk);
    EXPECT_EQ(CountWrites(kPresetStore), 0);
    EXPECT_TRUE(alerts.Calls().empty());
}

}  // namespace
