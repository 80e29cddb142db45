/*
 * Takes the main window's panel from opening to quitting, with fakes in place of the platform. A
 * test opens a CMacPanel, which makes the window and an editor, then sends it window events,
 * messages or quit requests. Messages and reopen requests are queued, so a test turns the fake
 * loop by hand before it looks at the result. Tests that compare several ways to the same end
 * build a new loop, host and panel for each. Two tests call ApplicationMain itself, once for a
 * good run and once for image packs that cannot be read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/CMacPanel.h"
#include "app/PreferenceWord.h"
#include "editor/CAudioEffect.h"
#include "editor/CBackPage.h"
#include "editor/CCEditor.h"
#include "platform/DataFolder.h"
#include "platform/ModalDepth.h"
#include "platform/fake/FakeAlertHost.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeEventLoop.h"
#include "platform/fake/FakeEventLoopTimers.h"
#include "platform/fake/FakePreferences.h"
#include "platform/fake/FakeUserFolders.h"
#include "platform/fake/FakeWindowHost.h"
#include "tests/sim/ScopedSimulatedPedalBus.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/Toolkit.h"

namespace {

constexpr const char* kDomain = "com.Brevan.Kalmor";

// The whole program without a display: fake window and loop, virtual time, preferences in memory
// and the simulated bus.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ToolkitInit();
        // Set before a panel opens, because the opening position is worked out from this display.
        host.SetMainDisplay({0, 0, 1440, 900});
    }
    void TearDown() override
    {
        // The panel is reset by hand because fixture members are destroyed only after TearDown,
        // when the toolkit would already be shut down. Retired models are deleted between the two
        // steps, while the toolkit is still up.
        panel.reset();
        CCEditor::DeleteRetiredModels();
        ToolkitShutdown();
    }

    // Returns void because gtest allows its fatal assertions only in such functions. A null
    // m_effect means that no window could be made, so a test of that failure cannot open its panel
    // through this helper.
    void OpenPanel()
    {
        panel = std::make_unique<CMacPanel>(host, loop);
        panel->Open();
        ASSERT_NE(panel->m_effect, nullptr);
    }
    // Valid only between a successful OpenPanel and the reset of the panel, as neither pointer on
    // the way is tested.
    CCEditor& Editor() { return *panel->m_effect->m_editor; }

    // An absent word gives nullopt, so a test can tell "never saved" from a saved position of 0,
    // 0.
    std::optional<std::uint32_t> SavedPosition()
    {
        std::uint32_t word = 0;
        if (!ReadPreferenceWord(kDomain, "MainWindow_p", word)) {
            return std::nullopt;
        }
        return word;
    }

    // Members are built in this order and destroyed in reverse. The timers need the clock and the
    // host needs the loop, so those come first; the panel uses both host and loop and comes last.
    platform::ScopedFakeClock clock{1000};
    platform::FakeEventLoopTimers timers{*clock};
    platform::FakePreferenceBackend preferences;
    sim::ScopedSimulatedPedalBus bus;
    platform::FakeEventLoop loop;
    platform::FakeWindowHost host{loop};
    std::unique_ptr<CMacPanel> panel;
};

TEST_F(MainWindowTest, OpeningShowsAFixedCentredWindowWithTheWholePageFlushed)
{
    OpenPanel();
    ASSERT_TRUE(host.Exists());
    EXPECT_EQ(host.Titles(), std::vector<std::string>{"Kalmor"});
    const platform::PixelRect r = host.ContentRect();
    // The page is 640 by 650. Centred on 1440 by 900 it starts at (1440 - 640) / 2 = 400 and (900
    // - 650) / 2 = 125, and ends at 1040 and 775.
    EXPECT_EQ(r, (platform::PixelRect{400, 125, 1040, 775}));
    EXPECT_FALSE(host.CloseBox());
    EXPECT_FALSE(host.Resizable());
    EXPECT_TRUE(host.Shown());
    EXPECT_GE(host.BringToFrontCalls(), 1);

    EXPECT_EQ(Editor().m_mainWindow, panel.get());
    EXPECT_EQ(Editor().m_drawingEnabled, 1);
    EXPECT_EQ(Editor().m_windowLive, 1);
    const std::vector<platform::PixelRect> redrawn = host.Content()->Redrawn();
    ASSERT_FALSE(redrawn.empty());
    // Redrawn rectangles count from the window's content corner, not from the screen. The first
    // one has to cover the full page; later ones are left open.
    EXPECT_EQ(redrawn.front(), (platform::PixelRect{0, 0, 640, 650}));
}

TEST_F(MainWindowTest, EveryQuitRoadClosesTheEditorEndsTheLoopAndSavesThePosition)
{
    struct Road {
        const char* name;
        std::function<void(CMacPanel&, platform::FakeWindowHost&, platform::FakeEventLoop&)> ask;
    };
    const Road roads[] = {
        {"the close command's message",
         [](CMacPanel& p, platform::FakeWindowHost&, platform::FakeEventLoop&) {
             // PostMessage only queues the close, so nothing is closed until the loop runs below.
             p.PostMessage(CCMsg(kMsgSetValue, kCloseMessageId, 1, true));
         }},
        {"a window close request",
         [](CMacPanel&, platform::FakeWindowHost& h, platform::FakeEventLoop&) { h.UserClickedClose(); }},
        {"a termination signal's quit request",
         [](CMacPanel&, platform::FakeWindowHost&, platform::FakeEventLoop& l) { l.RequestQuit(); }},
    };
    for (const Road& road : roads) {
        // Each road gets its own backend, loop and host, so a position or quit count left by one
        // road cannot satisfy the checks of the next.
        platform::FakePreferenceBackend fresh;
        platform::FakeEventLoop roadLoop;
        platform::FakeWindowHost roadHost(roadLoop);
        auto roadPanel = std::make_unique<CMacPanel>(roadHost, roadLoop);
        roadPanel->Open();
        // Taken before the run and read after it. Closing releases the editor's offscreen and
        // window context, but the editor object has to live until the panel is reset.
        CCEditor& editor = *roadPanel->m_effect->m_editor;
        // Moved away from the centred 400, 125, so the saved word shows the place where the window
        // was left and not the one where it opened.
        roadHost.Move(220, 130);
        road.ask(*roadPanel, roadHost, roadLoop);
        roadLoop.Run();
        EXPECT_EQ(roadLoop.QuitCalls(), 1) << road.name;
        EXPECT_EQ(editor.m_offscreen, nullptr) << road.name;
        EXPECT_EQ(editor.m_windowContext, nullptr) << road.name;
        EXPECT_TRUE(roadHost.Exists()) << road.name << ": the window goes only with the panel";
        roadPanel.reset();
        EXPECT_FALSE(roadHost.Exists()) << road.name;
        std::uint32_t word = 0;
        ASSERT_TRUE(ReadPreferenceWord(kDomain, "MainWindow_p", word)) << road.name;
        // The top edge sits in the high 16 bits and the left edge in the low 16: 130 * 65536 + 220
        // = 8519900.
        EXPECT_EQ(word, 130u << 16 | 220u) << road.name;
    }
}

// With the window already gone there is no position left to save, so the preference stays absent
// even after the panel is destroyed. The panel marks itself disposed but must not delete itself,
// because the unique_ptr still owns it and would delete it a second time.
TEST_F(MainWindowTest, AWindowDestroyedFromOutsideEndsTheRunInOrderAndLeavesThePanelToItsOwner)
{
    OpenPanel();
    host.DestroyFromOutside();
    loop.Run();
    EXPECT_EQ(loop.QuitCalls(), 1);
    EXPECT_EQ(Editor().m_windowContext, nullptr);
    EXPECT_TRUE(panel->m_disposed);
    panel.reset();
    EXPECT_FALSE(SavedPosition().has_value());
}

// The first call closes the editor and asks the loop to quit. The second finds the editor closed
// and must still ask, so the count goes to 2.
TEST_F(MainWindowTest, AQuitAfterTheEditorClosedOnlyEndsTheLoop)
{
    OpenPanel();
    panel->OnQuitApplication();
    panel->OnQuitApplication();
    EXPECT_EQ(loop.QuitCalls(), 2);
    // Once the panel is gone its quit road is too.
    panel.reset();
    loop.RequestQuit();
    loop.RunPending();
    // The request adds one quit although no panel is there to pass it on. A handler left behind in
    // the loop would call into a destroyed panel.
    EXPECT_EQ(loop.QuitCalls(), 3);
}

TEST_F(MainWindowTest, AFreeSpotOfThePageDragsTheWindowUnlessAModalPanelIsShown)
{
    OpenPanel();
    platform::WindowEvent press;
    press.kind = platform::WindowEventKind::kMouseDown;
    press.x = 300;
    press.y = 400;
    press.overWindow = true;
    press.button = 1;
    press.clickCount = 1;
    // Deliver gives false here although the press started a drag, so its result does not tell
    // whether one began.
    EXPECT_FALSE(host.Deliver(press));
    EXPECT_EQ(host.DragStarts(), 1);

    // A press on a free spot of the store dialog (a modal kind that a press does not close).
    Editor().ShowModal(new CCModalPanel(CCRect{100, 100, 300, 300}, 3, nullptr, 0));
    ASSERT_NE(Editor().m_modalPanel, nullptr);
    press.x = 150;
    press.y = 150;
    host.Deliver(press);
    // Checked again after the press: the point 150, 150 lies inside the dialog's 100 to 300
    // square, and the dialog must still be up for the unchanged drag count to mean anything.
    ASSERT_NE(Editor().m_modalPanel, nullptr);
    EXPECT_EQ(host.DragStarts(), 1);
}

// While a ModalScope is alive the panel has to hold back both effects: the close stays in its
// queue, and activation does not raise the window. Deactivation runs through the same checks.
TEST_F(MainWindowTest, TheCloseMessageAndActivationWaitWhileAModalCallRuns)
{
    const platform::WindowEventKind kinds[] = {platform::WindowEventKind::kActivated,
                                               platform::WindowEventKind::kDeactivated};
    for (platform::WindowEventKind kind : kinds) {
        platform::FakeEventLoop roadLoop;
        platform::FakeWindowHost roadHost(roadLoop);
        auto roadPanel = std::make_unique<CMacPanel>(roadHost, roadLoop);
        roadPanel->Open();
        CCEditor& editor = *roadPanel->m_effect->m_editor;
        // Opening raises the window too, so later counts are compared with this one and not with
        // zero.
        const int fronts = roadHost.BringToFrontCalls();
        {
            // As an alert's nested loop does: the close message is posted, and the window
            // system activates the main window meanwhile.
            platform::ModalScope modal;
            roadPanel->PostMessage(CCMsg(kMsgSetValue, kCloseMessageId, 1, true));
            platform::WindowEvent event;
            event.kind = kind;
            roadHost.Deliver(event);
            roadLoop.RunPending();
            EXPECT_EQ(roadLoop.QuitCalls(), 0) << int(kind);
            EXPECT_NE(editor.m_offscreen, nullptr) << int(kind) << ": the editor was closed inside the modal call";
            EXPECT_EQ(roadHost.BringToFrontCalls(), fronts) << int(kind) << ": raised over the modal window";
            // The close is kept, not dropped. The run after the scope ends takes it from the queue
            // without a second post.
            EXPECT_EQ(roadPanel->PendingMessages(), 1u) << int(kind);
        }
        roadLoop.Run();
        EXPECT_EQ(roadLoop.QuitCalls(), 1) << int(kind);
        EXPECT_EQ(editor.m_offscreen, nullptr) << int(kind);
        EXPECT_EQ(roadPanel->PendingMessages(), 0u) << int(kind);
        platform::WindowEvent activated;
        activated.kind = platform::WindowEventKind::kActivated;
        roadHost.Deliver(activated);
        EXPECT_GT(roadHost.BringToFrontCalls(), fronts) << int(kind) << ": once no modal call runs, activation raises";
        roadPanel.reset();
    }
}

TEST_F(MainWindowTest, ALaunchOfTheRunningProgramPresentsTheWindowOnceNoModalCallRuns)
{
    // A reopen request becomes a task for the loop. A turn inside a modal call must neither carry
    // it out nor lose it: the next turn outside presents the window with the same text, without a
    // new request.
    OpenPanel();
    panel->OnReopenApplication("launcher/Kalmor-1_TIME42");
    EXPECT_TRUE(host.Presents().empty()) << "presented after the current event, not inside it";
    {
        platform::ModalScope modal;
        loop.RunPending();
        EXPECT_TRUE(host.Presents().empty()) << "presented over an alert";
    }
    loop.RunPending();
    EXPECT_EQ(host.Presents(), std::vector<std::string>{"launcher/Kalmor-1_TIME42"});
    panel->OnReopenApplication("");
    loop.RunPending();
    EXPECT_EQ(host.Presents(), (std::vector<std::string>{"launcher/Kalmor-1_TIME42", ""}));
    // Being launched again must not disturb the running program: no quit is asked for and the
    // editor keeps its offscreen.
    EXPECT_EQ(loop.QuitCalls(), 0);
    EXPECT_NE(Editor().m_offscreen, nullptr);

    // Without a window there is nothing to present, and nothing waits for one.
    platform::FakeEventLoop bareLoop;
    platform::FakeWindowHost bare(bareLoop);
    bare.FailCreate(true);
    CMacPanel windowless(bare, bareLoop);
    windowless.Open();
    windowless.OnReopenApplication("x");
    bareLoop.RunPending();
    EXPECT_TRUE(bare.Presents().empty());
    // A request that kept waiting for a window would put itself back in the loop and show up here
    // as a pending task.
    EXPECT_EQ(bareLoop.PendingTasks(), 0u);
}

TEST_F(MainWindowTest, AMessageOtherThanTheCloseIsHandedToTheEditor)
{
    OpenPanel();
    bool seen = false;
    struct Probe : CCPageObject {
        explicit Probe(bool& flag) : CCPageObject(CCRect{0, 0, 10, 10}), seen(flag) {}
        bool OnMessage(CCMsg* msg) override
        {
            // The flag latches, so other messages that reach the probe later in the same turn
            // cannot clear it.
            seen = seen || (msg->m_type == kMsgSetValue && msg->m_id == 77);
            return false;
        }
        bool& seen;
    };
    Editor().m_page->AddChild(new Probe(seen));
    panel->PostMessage(CCMsg(kMsgSetValue, 77, 1, true));
    loop.RunPending();
    EXPECT_TRUE(seen);
    EXPECT_EQ(loop.QuitCalls(), 0);
}

TEST_F(MainWindowTest, AStoredTopmostFloatsTheWindowBeforeItIsShown)
{
    // Stored before the panel opens, since the setting is read on the way up. The comparison below
    // asks for exactly one call, with true, not just for a window that ends up floating.
    preferences.Domain(kDomain).PutText("Topmost", "1");
    OpenPanel();
    EXPECT_EQ(host.KeepAbove(), std::vector<bool>{true});
}

TEST_F(MainWindowTest, AWindowThatCannotBeMadeLeavesNoEditorAndTheLoopStillEnds)
{
    host.FailCreate(true);
    // Opened without OpenPanel, whose assertion demands the effect that must be missing here.
    panel = std::make_unique<CMacPanel>(host, loop);
    panel->Open();
    EXPECT_EQ(panel->m_effect, nullptr);
    loop.RequestQuit();
    loop.Run();
    EXPECT_EQ(loop.QuitCalls(), 1);
}

TEST_F(MainWindowTest, TheWholeRunSetsUpAndTearsDownInOrder)
{
    platform::FakeUserFolders folders(testing::TempDir() + "kalmor-support");
    bool shown = false;
    // Queued before ApplicationMain starts, so its loop finds the quit request waiting and the run
    // comes to an end by itself.
    loop.Post([&] {
        loop.RequestQuit();
        return true;
    });
    ApplicationPlatform app;
    app.loop = &loop;
    app.window = &host;
    // Called from within ApplicationMain while the window is up, so the string table and the font
    // hook are checked in mid-run. The flag also proves that the hook was reached at all.
    app.windowShown = [&](CMacPanel& shownPanel) {
        shown = shownPanel.HasWindow() && host.Shown();
        // The application name was given three times and kept once.
        EXPECT_STREQ(GetAppString(kAppStringAppName), "Kalmor");
        EXPECT_STREQ(GetAppString(kAppStringImageFile), "Kalmor.dat");
        EXPECT_STREQ(GetAppString(kAppStringBundleId), "com.brevan");
        EXPECT_EQ(GetDefaultBitmapFontHook(), &DefaultBitmapFontProvider);
    };
    EXPECT_EQ(ApplicationMain(app), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(loop.QuitCalls(), 1);
    // ApplicationMain destroys its panel before it returns: the window is gone and its position is
    // already saved.
    EXPECT_FALSE(host.Exists());
    EXPECT_TRUE(SavedPosition().has_value());
    // The fixture's own set-up still holds the toolkit.
    EXPECT_NE(GetBitmapManager(), nullptr);
}

TEST_F(MainWindowTest, MissingOrDamagedImagesAreSaidAndTheRunEndsWithStatusOneBeforeAWindowOpens)
{
    namespace fs = std::filesystem;
    // Resolved before KALMOR_DATA_DIR is changed below, because the damaged packs are copied from
    // this one.
    const fs::path built = fs::path(platform::GetDataFolder()) / "Kalmor.dat";
    ASSERT_TRUE(fs::exists(built)) << "the build's data folder";
    const std::uintmax_t packSize = fs::file_size(built);
    const fs::path root = fs::path(testing::TempDir()) / "kalmor-images";
    // Leftovers of an earlier run would make copy_file fail, as it does not overwrite an existing
    // file by default.
    fs::remove_all(root);

    // Each case makes its folder; the packs, where there are any, are copies of the build's.
    const struct {
        const char* name;
        std::function<fs::path()> make;
    } cases[] = {
        {"an empty folder", [&] { fs::create_directories(root / "empty"); return root / "empty"; }},
        {"a folder that does not exist", [&] { return root / "nowhere"; }},
        {"a pack cut in its index",
         [&] {
             fs::create_directories(root / "index");
             fs::copy_file(built, root / "index" / "Kalmor.dat");
             fs::resize_file(root / "index" / "Kalmor.dat", 10);
             return root / "index";
         }},
        {"a pack cut in its last record",
         [&] {
             fs::create_directories(root / "record");
             fs::copy_file(built, root / "record" / "Kalmor.dat");
             // One byte short is enough: the index is still whole, so the damage shows only when
             // the last record is measured against the file's length.
             fs::resize_file(root / "record" / "Kalmor.dat", packSize - 1);
             return root / "record";
         }},
    };
    const char* previous = std::getenv("KALMOR_DATA_DIR");
    // Copied into a string, because the setenv calls in the loop may invalidate the pointer that
    // getenv returned.
    const std::string saved = previous != nullptr ? previous : "";
    platform::FakeUserFolders folders(testing::TempDir() + "kalmor-support");
    for (const auto& c : cases) {
        const std::string folder = c.make().string();
        setenv("KALMOR_DATA_DIR", folder.c_str(), 1);
        platform::FakeAlertHost alerts;
        platform::FakeEventLoop runLoop;
        platform::FakeWindowHost runHost(runLoop);
        bool shown = false;
        ApplicationPlatform app;
        app.loop = &runLoop;
        app.window = &runHost;
        app.windowShown = [&](CMacPanel&) { shown = true; };
        // Captures only what ApplicationMain writes. The text is fetched before the checks, so
        // their own output cannot mix with it.
        testing::internal::CaptureStderr();
        const int status = ApplicationMain(app);
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(status, 1) << c.name;
        EXPECT_NE(said.find(folder), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": one line";
        // Fatal, because the next checks index the first alert. The alert host is new for each
        // case, so the count belongs to this run alone.
        ASSERT_EQ(alerts.Calls().size(), 1u) << c.name;
        EXPECT_EQ(alerts.Calls()[0].title, "Error!") << c.name;
        EXPECT_NE(alerts.Calls()[0].message.find(folder), std::string::npos) << c.name << ": " << alerts.Calls()[0].message;
        EXPECT_FALSE(shown) << c.name;
        EXPECT_TRUE(runHost.Titles().empty()) << c.name << ": no window was made";
        EXPECT_EQ(runLoop.QuitCalls(), 0) << c.name << ": the loop never ran";
    }
    setenv("KALMOR_DATA_DIR", saved.c_str(), 1);
    fs::remove_all(root);
    // The fixture's own set-up still holds the toolkit.
    EXPECT_NE(GetBitmapManager(), nullptr);
}

TEST(DefaultBitmapFontTest, NamesAStripOfSevenPixelCells)
{
    // Starts at 0, so the 7 can only have been written by the provider.
    std::uint8_t width = 0;
    EXPECT_EQ(DefaultBitmapFontProvider(&width), kDefaultBitmapFontImage);
    EXPECT_EQ(width, 7);
}

}  // namespace
