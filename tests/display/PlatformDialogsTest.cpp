/*
 * Runs the GTK alerts and file dialogs for real and answers them with xdotool. A dialog call
 * blocks the test's thread in a nested loop, so a Keyboard has to be created before the call: its
 * thread waits for the window title and then types. After the call returns, Finish joins that
 * thread and tells whether its commands worked. The fixture installs the alert and file dialog
 * hosts for each test, and several tests also check that the modal depth is back at zero.
 */
#include <gtest/gtest.h>

#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/AlertHost.h"
#include "platform/FileDialogHost.h"
#include "platform/ModalDepth.h"
#include "platform/WindowEvent.h"
#include "platform/gtk/GtkAlertHost.h"
#include "platform/gtk/GtkEventLoop.h"
#include "platform/gtk/GtkFileDialogHost.h"
#include "platform/gtk/GlibEventLoopTimers.h"
#include "platform/gtk/GtkStartup.h"
#include "platform/gtk/GtkWindowHost.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/PlatformUtilities.h"

// Handed to posix_spawnp so that xdotool inherits the environment, DISPLAY included.
extern char** environ;

namespace {

using Command = std::vector<std::string>;

// Runs a program without a shell, so title patterns and file names need no quoting. The arguments
// are taken by value because argv needs writable strings that live until the child has ended. True
// only for a normal exit with status 0; a failed start or a death by signal gives false.
bool RunCommand(Command args)
{
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Types at the window with this title once it is up, as a user would: xdotool waits for the
// window and gives it the keyboard focus, then each command runs in turn.
class Keyboard {
public:
    // The title is a regular expression to xdotool, hence the anchors and the escaped question
    // mark at the callers. Title and commands are copied into the thread, so the caller's
    // temporaries may go.
    Keyboard(const std::string& title, std::vector<Command> commands)
    {
        // Started in the body rather than in the initialiser list, so m_ok is already set up when
        // the thread first writes to it.
        m_thread = std::thread([this, title, commands] {
            m_ok = RunCommand({"xdotool", "search", "--sync", "--onlyvisible", "--name", title, "windowfocus",
                               "--sync", "sleep", "0.3"});
            for (const Command& command : commands) {
                // After the first failure the remaining commands are skipped and the result stays
                // false.
                m_ok = m_ok && RunCommand(command);
            }
        });
    }
    // Destroying a std::thread that is still joinable ends the program, so a test that leaves
    // early has to join here too.
    ~Keyboard() { Finish(); }
    // May be called more than once: after the first join the thread is no longer joinable and the
    // stored result is returned again. Joining first makes the result final.
    bool Finish()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_ok;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_ok{false};
};

class PlatformDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("GSETTINGS_BACKEND", "memory", 1);  // the dialogs' own settings stay out of the user's
        ASSERT_TRUE(platform::StartGtk(nullptr, nullptr));
        SetAppString(kAppStringBundleId, "com.brevan");
        SetAppString(kAppStringIconFile, kAlertIconFile);
        platform::SetAlertHost(&m_alerts);
        platform::SetFileDialogHost(&m_dialogs);
        // A dialog that nobody answers must not hang the run.
        ::alarm(60);
    }
    void TearDown() override
    {
        ::alarm(0);
        // The hosts are members of the fixture and die with it, so the global pointers are cleared
        // first.
        platform::SetAlertHost(nullptr);
        platform::SetFileDialogHost(nullptr);
    }

    platform::GtkAlertHost m_alerts;
    platform::GtkFileDialogHost m_dialogs;
};

TEST_F(PlatformDialogsTest, AQuestionIsAnsweredWithReturnAndEscape)
{
    {
        Keyboard user("^Question\\?$", {{"xdotool", "key", "Return"}});
        EXPECT_TRUE(AskQuestionAlert(nullptr, "Do you want to continue?"));
        EXPECT_TRUE(user.Finish());
    }
    {
        Keyboard user("^Question\\?$", {{"xdotool", "key", "Escape"}});
        EXPECT_FALSE(AskQuestionAlert(nullptr, "Do you want to continue?"));
        EXPECT_TRUE(user.Finish());
    }
    EXPECT_EQ(platform::ModalDepth(), 0);
}

// Counts GTK's complaints about a call on a widget that is no longer there.
class GoneWidgetCounter {
public:
    // The count is declared before the handler id and so is zero before the handler can be called
    // with its address.
    GoneWidgetCounter() : m_handler(g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, &OnCritical, &m_count)) {}
    ~GoneWidgetCounter() { g_log_remove_handler("Gtk", m_handler); }
    int Count() const { return m_count; }

private:
    static void OnCritical(const gchar*, GLogLevelFlags, const gchar* message, gpointer data)
    {
        // GTK's precondition checks put the failed expression in the message, which is how a call
        // on a destroyed widget is told from other criticals.
        if (message != nullptr && std::strstr(message, "GTK_IS_WIDGET") != nullptr) {
            ++*static_cast<int*>(data);
        }
    }
    int m_count = 0;
    guint m_handler;
};

TEST_F(PlatformDialogsTest, AQuestionOverAMainWindowDestroyedFromOutsideEndsAnsweredNo)
{
    platform::GtkEventLoop loop;
    platform::GtkWindowHost window(loop);
    struct ClosedRecorder : platform::WindowEventHandler {
        bool closed = false;
        bool OnWindowEvent(platform::WindowEvent& event) override
        {
            // Latched: once the close was seen, later events do not reset it.
            closed = closed || event.kind == platform::WindowEventKind::kClosed;
            return false;
        }
    } recorder;
    window.AddEventHandler(&recorder);
    ASSERT_TRUE(window.Create("Kalmor Main", 200, 200));
    window.Show();
    loop.RunPendingEvents();

    // The alert goes with its parent; the nested loop ends and nothing touches the gone dialog.
    GoneWidgetCounter gone;
    {
        // xdotool's windowclose destroys the X window outright instead of asking the program to
        // close it, so the parent vanishes while the alert's nested loop is running.
        Keyboard other("^Question\\?$", {{"xdotool", "search", "--name", "^Kalmor Main$", "windowclose"}});
        EXPECT_FALSE(AskQuestionAlert(nullptr, "Do you want to continue?"));
        EXPECT_TRUE(other.Finish());
    }
    loop.RunPendingEvents();
    EXPECT_EQ(gone.Count(), 0);
    EXPECT_TRUE(recorder.closed);
    EXPECT_FALSE(window.Exists());
    EXPECT_EQ(platform::ModalDepth(), 0);
}

TEST_F(PlatformDialogsTest, ATimerDoesNotFireIntoAnOpenAlert)
{
    // No loop runs between the install and the alert, so a firing could only come from within the
    // alert's own loop. In the 0.6 s that it stays open, a 20 ms timer would have had room for
    // about 30.
    platform::GlibEventLoopTimers timers;
    int firings = 0;
    const platform::TimerHandle tick =
        timers.Install(20, 20, [](platform::TimerHandle, void* data) { ++*static_cast<int*>(data); }, &firings);
    ASSERT_NE(tick, platform::kNoTimer);
    {
        // The alert's own loop is the only one that runs, for most of a second.
        Keyboard user("^Error!$", {{"xdotool", "sleep", "0.6", "key", "Return"}});
        ShowErrorAlert(nullptr, "Firmware Update Failed");
        EXPECT_TRUE(user.Finish());
    }
    EXPECT_EQ(firings, 0);

    // Once it is closed the timer runs again.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_timeout_add(200, [](gpointer l) { g_main_loop_quit(static_cast<GMainLoop*>(l)); return G_SOURCE_REMOVE; }, loop);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    // The same timer is still installed, so it counts again without being re-armed.
    EXPECT_GT(firings, 0);
    timers.Remove(tick);
}

// Adds a fresh temporary folder for each test, so files written by one cannot make another meet
// the replace question.
class SaveDialogTest : public PlatformDialogsTest {
protected:
    void SetUp() override
    {
        PlatformDialogsTest::SetUp();
        // A writable array, because mkdtemp puts the final name in place of the X's.
        char pattern[] = "/tmp/kalmor-display-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::system(("rm -rf '" + m_folder + "'").c_str());
        PlatformDialogsTest::TearDown();
    }

    // Replaces the default name with the typed one and confirms with Return.
    std::vector<Command> TypeName(const std::string& name) const
    {
        // The typed text is a full path, so the file lands in the test's folder whichever folder
        // the dialog opened in. The pause lets the dialog take in the text before Return.
        return {{"xdotool", "key", "ctrl+a"},
                {"xdotool", "type", "--delay", "20", m_folder + "/" + name},
                {"xdotool", "sleep", "0.3", "key", "Return"}};
    }

    std::string m_folder;
};

TEST_F(SaveDialogTest, ATypedNameGetsTheFormatsSuffix)
{
    const char* formats[] = {"kalmor"};
    // Goes in as the suggested name and comes back as the chosen path.
    char path[1024] = "Preset";
    Keyboard user("^Export Preset$", TypeName("mine"));
    ASSERT_TRUE(SaveFileDialog(nullptr, "Export Preset", formats, formats, 1, nullptr, 0, path, sizeof path, false));
    EXPECT_TRUE(user.Finish());
    EXPECT_EQ(std::string(path), m_folder + "/mine.kalmor");
}

TEST_F(SaveDialogTest, ReplacingIsAskedAboutTheNameWithItsSuffixAndLeavesTheFileInPlace)
{
    const std::string existing = m_folder + "/mine.kalmor";
    std::ofstream(existing) << "old";
    const char* formats[] = {"kalmor"};
    std::string path = "Preset";
    bool replacing = false;
    {
        Keyboard user("^Export Preset$", TypeName("mine"));
        // Both threads start before the dialog opens. This one keeps waiting for its own title,
        // which appears only after the first has confirmed the name, so the two answers come in
        // order.
        Keyboard confirm("^Replace File$", {{"xdotool", "key", "Return"}});
        ASSERT_TRUE(SaveFileDialog(nullptr, "Export Preset", formats, formats, 1, path, &replacing));
        EXPECT_TRUE(user.Finish());
        EXPECT_TRUE(confirm.Finish());
    }
    EXPECT_EQ(path, existing);
    EXPECT_TRUE(replacing);
    std::ifstream kept(existing);
    std::string text;
    kept >> text;
    // The dialog only reports the replacement through its flag; the old content is still there for
    // the caller to overwrite.
    EXPECT_EQ(text, "old");
}

TEST_F(PlatformDialogsTest, AnOpenDialogIsCancelledWithEscape)
{
    const char* types[] = {"kalmor"};
    char path[1024] = "unchanged";
    Keyboard user("^Load File$", {{"xdotool", "key", "Escape"}});
    EXPECT_FALSE(OpenFileDialog(nullptr, "Load File", types, types, 1, nullptr, 0, path, sizeof path, false));
    EXPECT_TRUE(user.Finish());
    // A cancelled dialog leaves the caller's buffer as it was.
    EXPECT_STREQ(path, "unchanged");
    EXPECT_EQ(platform::ModalDepth(), 0);
}

}  // namespace
