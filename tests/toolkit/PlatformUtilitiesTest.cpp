/*
 * Runs the toolkit's alerts, file dialogs, URL opening and support folder lookup against fake
 * platform hosts and checks both what the host was asked and what the caller gets back. A fake
 * serves as the host while it is alive: a test scripts a reply, calls the toolkit function, then
 * reads the recorded call. Tests that build no fake dialog or alert host check the path where
 * nothing can be shown. The default dialog parent and KALMOR_DATA_DIR outlive a test, so the tests
 * that change them put them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/DialogParent.h"
#include "platform/ModalDepth.h"
#include "platform/EventLoopTimers.h"
#include "platform/fake/FakeAlertHost.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeEventLoopTimers.h"
#include "platform/fake/FakeFileDialogHost.h"
#include "platform/fake/FakeUrlOpener.h"
#include "platform/fake/FakeUserFolders.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/PlatformUtilities.h"

namespace {

using platform::AlertAnswer;
using platform::AlertLevel;
using Fake = platform::FakeFileDialogHost;

// A scratch folder for dialogs to choose paths in.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal. After success the array itself holds the folder's
        // name.
        char pattern[] = "/tmp/kalmor-dialog-XXXXXX";
        m_path = ::mkdtemp(pattern) ? pattern : "";
    }
    // The removal is recursive because Write leaves files in the folder. The quotes keep the path
    // one word for the shell.
    ~TempFolder() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    const std::string& Path() const { return m_path; }
    // Returns the full path, ready to be scripted as a dialog choice. The stream is a temporary
    // that closes at the end of its statement, so the text is in the file before the path is
    // handed back.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string file = m_path + "/" + name;
        std::ofstream(file) << text;
        return file;
    }

private:
    std::string m_path;
};

// A missing file reads as an empty string. Comparing the result with non-empty contents therefore
// also shows that the file still exists.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AlertTest, EachAlertShowsItsTitleButtonsAndLevelAndIsTrueOnlyForTheDefaultButton)
{
    // Exactly one of show and notify is set in a row, and the loop below picks the call by testing
    // show. An alert without a result has an empty alternateButton, which is also what the host
    // must receive.
    struct Kind {
        const char* name;
        bool (*show)(void*, const char*);  // null for the alerts without a result
        void (*notify)(void*, const char*);
        const char* title;
        const char* defaultButton;
        const char* alternateButton;
        AlertLevel level;
    };
    const Kind kinds[] = {
        {"warning", ShowWarningAlert, nullptr, "Warning!", "OK", "Cancel", AlertLevel::Caution},
        {"question", AskQuestionAlert, nullptr, "Question?", "Yes", "No", AlertLevel::Caution},
        {"error", nullptr, ShowErrorAlert, "Error!", "OK", "", AlertLevel::Stop},
        {"info", nullptr, ShowInfoAlert, "Information", "OK", "", AlertLevel::Plain},
    };
    struct Answer {
        AlertAnswer answer;
        bool result;
    };
    // Alternate stands for the second button, Escape and closing alike.
    const Answer answers[] = {{AlertAnswer::Default, true}, {AlertAnswer::Alternate, false}, {AlertAnswer::Failed, false}};

    for (const Kind& kind : kinds) {
        for (const Answer& answer : answers) {
            // A fresh host for each combination keeps its call list at one entry, so index 0 is
            // the alert just shown.
            platform::FakeAlertHost alerts;
            alerts.Answer(answer.answer);
            int owner = 0;
            if (kind.show) {
                EXPECT_EQ(kind.show(&owner, "Line one\nline two"), answer.result) << kind.name;
            } else {
                // The answer is still scripted for alerts without a result: Alternate or Failed
                // must not change what they pass to the host.
                kind.notify(&owner, "Line one\nline two");
            }
            ASSERT_EQ(alerts.Calls().size(), 1u) << kind.name;
            const platform::FakeAlertHost::Call& call = alerts.Calls()[0];
            EXPECT_EQ(call.title, kind.title) << kind.name;
            EXPECT_EQ(call.message, "Line one\nline two") << kind.name;
            EXPECT_EQ(call.defaultButton, kind.defaultButton) << kind.name;
            EXPECT_EQ(call.alternateButton, kind.alternateButton) << kind.name;
            EXPECT_EQ(call.level, kind.level) << kind.name;
            // The depth is recorded while the alert is open, so 1 means the toolkit counted this
            // alert as modal before calling the host. The check after the loops shows that the
            // count was taken back after every answer, Failed included.
            EXPECT_EQ(call.modalDepth, 1) << kind.name;
        }
    }
    EXPECT_EQ(platform::ModalDepth(), 0);
}

TEST(AlertTest, MessagesPassAsTheyStandAndTextThatIsNotAsciiIsShownEmpty)
{
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"100% <b>sure</b> %s %n", "100% <b>sure</b> %s %n"},  // never a format, never markup
        {"caf\xE9 au lait", ""},
        {"\xC3\xA9t\xC3\xA9", ""},  // UTF-8 is not ASCII either
        {nullptr, ""},
        {"", ""},
    };
    // One byte outside ASCII empties the whole message, not just that character: "caf\xE9 au lait"
    // arrives as "" and not as "caf au lait". The alert is still shown, hence the single recorded
    // call.
    for (const Case& c : cases) {
        platform::FakeAlertHost alerts;
        ShowErrorAlert(nullptr, c.message);
        ASSERT_EQ(alerts.Calls().size(), 1u);
        EXPECT_EQ(alerts.Calls()[0].message, c.shown);
    }
}

TEST(AlertTest, AlertsOpenOverTheMainWindowAndGiveFalseWhenNoneCanBeShown)
{
    int mainWindow = 0;
    // The parent is state of the whole process and here points at a local variable, so it must be
    // reset before the test returns. Only the address matters; the int is never used as a window.
    platform::SetDefaultDialogParent(&mainWindow);
    {
        // The inner scope ends the fake host's life, so the two calls at the end of the test run
        // without one.
        platform::FakeAlertHost alerts;
        int owner = 0;
        EXPECT_TRUE(ShowWarningAlert(&owner, "x"));
        EXPECT_EQ(alerts.Calls().at(0).parent, &mainWindow);  // the owner is not a window
    }
    platform::SetDefaultDialogParent(nullptr);
    // No alert host at all: the questions are answered no.
    EXPECT_FALSE(AskQuestionAlert(nullptr, "x"));
    EXPECT_FALSE(ShowWarningAlert(nullptr, "x"));
}

TEST(AlertTest, ATimerDoesNotFireIntoAnOpenAlert)
{
    platform::ScopedFakeClock clock;
    // The timers take their time from the fake clock, so the clock has to be created first and
    // outlive them.
    platform::FakeEventLoopTimers timers(*clock);
    std::vector<std::uint32_t> firedAt;
    // The callback captures nothing and reaches firedAt through the data pointer. The vector must
    // therefore live until the timer is removed at the end of the test.
    const platform::TimerHandle tick = platform::GetEventLoopTimers().Install(
        40, 40, [](platform::TimerHandle, void* data) {
            static_cast<std::vector<std::uint32_t>*>(data)->push_back(platform::GetClock().NowMs());
        },
        &firedAt);
    ASSERT_NE(tick, platform::kNoTimer);

    platform::FakeAlertHost alerts;
    alerts.Answer(AlertAnswer::Default);
    // The user looks at the question for a second while the event loop runs on.
    alerts.WhileOpen([&](const platform::FakeAlertHost::Call&) { timers.RunFor(1000); });
    // One period passes before the alert opens and proves that the timer works: it fires at 40 ms.
    // The WhileOpen action has only been stored so far and does not run until the question is
    // shown.
    timers.RunFor(40);
    ASSERT_EQ(firedAt, std::vector<std::uint32_t>{40});
    // Time moves from 40 to 1040 ms inside this call. That covers 25 periods of 40 ms, yet firedAt
    // must still hold only the first firing.
    EXPECT_TRUE(AskQuestionAlert(nullptr, "Do you want to continue?"));
    EXPECT_EQ(firedAt, std::vector<std::uint32_t>{40});
    EXPECT_GT(timers.DroppedFirings(), 0u);

    // Closed: the next period fires again, once, without a burst for the missed ones.
    timers.RunFor(40);
    EXPECT_EQ(firedAt.size(), 2u);
    platform::GetEventLoopTimers().Remove(tick);
}

TEST(AlertTest, TheIconIsTheNamedFileInTheBundlesResourcesOrNone)
{
    SetAppString(kAppStringBundleId, "com.brevan");
    SetAppString(kAppStringIconFile, kAlertIconFile);
    const char* dataFolder = std::getenv("KALMOR_DATA_DIR");
    ASSERT_NE(dataFolder, nullptr);
    // Copied because a later setenv may invalidate the pointer that getenv returned. The copy is
    // needed to restore the variable.
    const std::string kept = dataFolder;
    platform::FakeAlertHost alerts;

    ShowInfoAlert(nullptr, "with icon");
    EXPECT_EQ(alerts.Calls().back().iconPath, kept + "/" + kAlertIconFile);
    EXPECT_EQ(::access(alerts.Calls().back().iconPath.c_str(), R_OK), 0);

    // A data folder without the file: the alert still comes, without an icon.
    TempFolder empty;
    ::setenv("KALMOR_DATA_DIR", empty.Path().c_str(), 1);
    // The folder is looked up anew for each alert, so changing the variable between two calls is
    // enough to make the icon disappear.
    EXPECT_TRUE(ShowWarningAlert(nullptr, "without icon"));
    ::setenv("KALMOR_DATA_DIR", kept.c_str(), 1);
    EXPECT_EQ(alerts.Calls().back().iconPath, "");
}

// GoogleTest builds a new fixture for each test, so scripted replies, recorded calls and scratch
// files do not carry over from one test to the next.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetAppString(kAppStringAppName, "Kalmor"); }

    // Passes the same array as format names and as extensions, and no folder buffer. The path
    // argument works both ways: it brings in the default name and receives the chosen path.
    bool Save(const char* const* extensions, int count, char* path, std::size_t capacity)
    {
        return SaveFileDialog(nullptr, "Export Preset", extensions, extensions, count, nullptr, 0, path, capacity,
                              true);
    }

    Fake m_dialogs;
    TempFolder m_folder;
};

TEST_F(FileDialogTest, TheSaveDialogAppendsTheChosenFormatsSuffixUnlessTheNameEndsWithIt)
{
    const char* formats[] = {"kalmor", "kalmor_all"};
    struct Case {
        const char* typed;
        std::size_t format;
        const char* expected;
    };
    const Case cases[] = {
        {"preset", 0, "preset.kalmor"},
        {"preset.kalmor", 0, "preset.kalmor"},
        {"preset.KALMOR", 0, "preset.KALMOR.kalmor"},  // case counts
        {"x", 0, "x.kalmor"},
        {".kalmor", 0, ".kalmor"},                     // longer than the suffix, ends with it
        {"backup", 1, "backup.kalmor_all"},            // the second format picked
        {"backup.kalmor", 1, "backup.kalmor.kalmor_all"},
        {"preset.kalmor_all", 0, "preset.kalmor_all.kalmor"},
    };
    for (const Case& c : cases) {
        // The second argument is the index of the format picked in the dialog. With index 1,
        // "backup.kalmor" does not end with ".kalmor_all", so the whole suffix is added and gives
        // "backup.kalmor.kalmor_all".
        m_dialogs.Choose(m_folder.Path() + "/" + c.typed, c.format);
        char path[1024] = "Default";
        ASSERT_TRUE(Save(formats, 2, path, sizeof path)) << c.typed;
        EXPECT_EQ(std::string(path), m_folder.Path() + "/" + c.expected) << c.typed;
    }
}

TEST_F(FileDialogTest, TheSaveDialogShowsThePromptDefaultNameAndFormats)
{
    const char* formats[] = {"kalmor_all"};
    m_dialogs.Cancel();
    char path[1024] = "Kalmor Backup";
    EXPECT_FALSE(SaveFileDialog(nullptr, "Save All (backup)", formats, formats, 1, nullptr, 0, path, sizeof path, true));
    EXPECT_STREQ(path, "Kalmor Backup");  // cancel leaves the default name

    ASSERT_EQ(m_dialogs.Calls().size(), 1u);
    const Fake::Call& call = m_dialogs.Calls()[0];
    EXPECT_EQ(call.kind, platform::FileDialogKind::Save);
    EXPECT_EQ(call.title, "Save All (backup)");
    EXPECT_EQ(call.clientName, "Kalmor");
    EXPECT_EQ(call.defaultName, "Kalmor Backup");
    EXPECT_EQ(call.formats, std::vector<std::string>{"kalmor_all"});
    EXPECT_EQ(call.modalDepth, 1);
}

TEST_F(FileDialogTest, TheOpenDialogListsFoldersAndFilesWhoseExtensionBeginsWithOneGiven)
{
    // The text after the last dot decides: "f.kalmor.txt" counts as txt and "g.txt.kalmor" as
    // kalmor. A match is by prefix and case, so "kalmor" admits "c.kalmorold" but not "e.KALMOR".
    // A name without a dot, or with nothing after it, is not listed, while folders are listed
    // whatever the extensions.
    m_dialogs.SetListing({{"folder", true},
                          {"a.kalmor", false},
                          {"b.kalmor_all", false},
                          {"c.kalmorold", false},
                          {"d.txt", false},
                          {"kalmor", false},
                          {"Xkalmor", false},
                          {"e.KALMOR", false},
                          {"f.kalmor.txt", false},
                          {"g.txt.kalmor", false},
                          {"noext.", false}});
    struct Case {
        std::vector<const char*> extensions;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {{"kalmor", "kalmor_all"}, {"folder", "a.kalmor", "b.kalmor_all", "c.kalmorold", "g.txt.kalmor"}},
        {{"kalmor_all"}, {"folder", "b.kalmor_all"}},
        {{"txt"}, {"folder", "d.txt", "f.kalmor.txt"}},
        {{}, {"folder"}},  // count 0: only folders
    };
    for (const Case& c : cases) {
        m_dialogs.Cancel();
        char path[1024] = "";
        const int count = static_cast<int>(c.extensions.size());
        EXPECT_FALSE(OpenFileDialog(nullptr, "Load File", c.extensions.data(), c.extensions.data(), count, nullptr, 0,
                                    path, sizeof path, false));
        EXPECT_EQ(m_dialogs.Calls().back().listed, c.listed) << count;
        EXPECT_EQ(m_dialogs.Calls().back().formats.size(), c.extensions.size());
    }
}

TEST_F(FileDialogTest, OnlyTheFirstSixteenFormatsTakePart)
{
    std::vector<std::string> names;
    for (int i = 0; i < 17; ++i) {
        // The zero keeps the names two digits long. Without it "t1" would be among the first
        // sixteen and, since extensions match by prefix, would let "b.t16" into the list.
        names.push_back((i < 10 ? "t0" : "t") + std::to_string(i));  // none a prefix of another
    }
    // The pointers are taken only after names is complete. Growing that vector moves its strings
    // and could leave earlier c_str pointers dangling.
    std::vector<const char*> extensions;
    for (const std::string& n : names) {
        extensions.push_back(n.c_str());
    }
    m_dialogs.SetListing({{"a.t15", false}, {"b.t16", false}});
    m_dialogs.Cancel();
    char path[1024] = "";
    OpenFileDialog(nullptr, "Load File", extensions.data(), extensions.data(), 17, nullptr, 0, path, sizeof path, false);
    EXPECT_EQ(m_dialogs.Calls().back().formats.size(), 16u);
    EXPECT_EQ(m_dialogs.Calls().back().listed, std::vector<std::string>{"a.t15"});
}

TEST_F(FileDialogTest, TheOpenDialogReturnsTheChosenFileAndTheFolderWhenAskedToRememberIt)
{
    const char* types[] = {"kalmor", "kalmor_all"};
    const std::string file = m_folder.Write("a.kalmor", "x");
    m_dialogs.Choose(file);
    char path[1024] = "";
    char folder[1024] = "untouched";
    // The folder comes back without a trailing slash, and the path is the chosen file unchanged,
    // since the open dialog adds no suffix.
    ASSERT_TRUE(OpenFileDialog(nullptr, "Load File", types, types, 2, folder, sizeof folder, path, sizeof path, true));
    EXPECT_EQ(std::string(path), file);
    EXPECT_EQ(std::string(folder), m_folder.Path());

    m_dialogs.Choose(file);
    ASSERT_TRUE(OpenFileDialog(nullptr, "Load File", types, types, 2, folder, sizeof folder, path, sizeof path, false));
    EXPECT_EQ(std::string(folder), m_folder.Path());  // not remembered this time: unchanged
}

TEST_F(FileDialogTest, ReplacingIsAskedAboutTheFinalPathAndNeverDeletesTheFile)
{
    const char* formats[] = {"kalmor"};
    const std::string existing = m_folder.Write("preset.kalmor", "old contents");

    // The typed name does not exist; the name with its suffix does.
    m_dialogs.Choose(m_folder.Path() + "/preset", 0, true);
    // The third argument to Choose is the user's answer if the dialog asks about replacing a file.
    std::string path = "preset";
    bool replacing = false;
    ASSERT_TRUE(SaveFileDialog(nullptr, "Export Preset", formats, formats, 1, path, &replacing));
    EXPECT_EQ(path, existing);
    EXPECT_TRUE(replacing);
    // The question names the path with its suffix. Asking about the typed "/preset" would find no
    // such file, and the existing one would be chosen without a warning.
    EXPECT_EQ(m_dialogs.Calls().back().replaceQuestions, std::vector<std::string>{existing});
    EXPECT_EQ(ReadFile(existing), "old contents");

    // Declined: the dialog stays up; the user then picks a new name.
    m_dialogs.Choose(m_folder.Path() + "/preset", 0, false);
    // Both replies are used up by a single dialog: the declined one keeps it open and the next one
    // answers it. "other.kalmor" does not exist, so the count of questions stays at 1 and
    // replacing goes back to false.
    m_dialogs.Choose(m_folder.Path() + "/other", 0);
    path = "preset";
    ASSERT_TRUE(SaveFileDialog(nullptr, "Export Preset", formats, formats, 1, path, &replacing));
    EXPECT_EQ(path, m_folder.Path() + "/other.kalmor");
    EXPECT_FALSE(replacing);
    EXPECT_EQ(m_dialogs.Calls().back().replaceQuestions.size(), 1u);

    // Declined and then cancelled: nothing chosen, the default name stays.
    m_dialogs.Choose(m_folder.Path() + "/preset.kalmor", 0, false);
    char buffer[1024] = "preset";
    EXPECT_FALSE(Save(formats, 1, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "preset");
    EXPECT_EQ(ReadFile(existing), "old contents");
}

TEST_F(FileDialogTest, APathThatDoesNotFitIsAFailureAndLeavesTheBuffersAlone)
{
    const char* formats[] = {"kalmor"};
    const std::string chosen = m_folder.Path() + "/preset";
    // Room for the typed path, the 7 characters of ".kalmor" and the terminator. One byte less
    // must fail, which shows that the suffix is counted before anything is written.
    const std::size_t fits = chosen.size() + std::strlen(".kalmor") + 1;
    struct Case {
        std::string typed;
        std::size_t capacity;
        bool chosen;
    };
    // A slash and 253 letters make 254 characters, the longest folder accepted. Folder and name
    // are limited separately, so this folder with "/name" passes at 259 characters. The name limit
    // applies to the typed name: 254 letters pass although the suffix makes the final name 261.
    const std::string folder254 = "/" + std::string(253, 'f');
    const Case cases[] = {
        {chosen, fits, true},
        {chosen, fits - 1, false},
        {m_folder.Path() + "/" + std::string(254, 'n'), 1024, true},
        {m_folder.Path() + "/" + std::string(255, 'n'), 1024, false},  // name too long
        {folder254 + "/name", 1024, true},
        {"/" + std::string(254, 'f') + "/name", 1024, false},  // folder too long
        {m_folder.Path() + "/", 1024, false},                  // no name at all
    };
    for (const Case& c : cases) {
        m_dialogs.Choose(c.typed);
        std::vector<char> buffer(c.capacity, 'z');
        // The default name overwrites the start of the 'z' filler, so a failed call that wrote
        // anything at the front of the buffer would show up in the comparison below.
        std::strcpy(buffer.data(), "dflt");
        EXPECT_EQ(Save(formats, 1, buffer.data(), buffer.size()), c.chosen) << c.typed.size() << " " << c.capacity;
        if (!c.chosen) {
            EXPECT_STREQ(buffer.data(), "dflt");
        }
    }

    // The open dialog's chosen path is limited as a whole; the folder buffer must fit as well.
    m_dialogs.Choose("/" + std::string(254, 'p'));
    char path[1024] = "dflt";
    EXPECT_FALSE(OpenFileDialog(nullptr, "Load File", formats, formats, 1, nullptr, 0, path, sizeof path, false));
    m_dialogs.Choose(chosen + ".kalmor");
    char small[4] = "abc";
    // The path would fit here, but the 4-byte folder buffer cannot hold the folder. Neither buffer
    // may change, so both sizes must be checked before either is written.
    EXPECT_FALSE(OpenFileDialog(nullptr, "Load File", formats, formats, 1, small, sizeof small, path, sizeof path, true));
    EXPECT_STREQ(path, "dflt");
    EXPECT_STREQ(small, "abc");
}

TEST_F(FileDialogTest, ASaveWithoutFormatsAppendsNothingAndAFailedDialogChoosesNothing)
{
    m_dialogs.Choose(m_folder.Path() + "/plain");
    std::string path = "plain";
    ASSERT_TRUE(SaveFileDialog(nullptr, "Save", nullptr, nullptr, 0, path));
    EXPECT_EQ(path, m_folder.Path() + "/plain");
    EXPECT_TRUE(m_dialogs.Calls().back().formats.empty());

    // The scripted reply carries a path as well as the Failed action. The path must be ignored,
    // and the caller's default name stays as it was.
    m_dialogs.Script({platform::FileDialogReply::Action::Failed, m_folder.Path() + "/x", 0, true});
    path = "kept";
    EXPECT_FALSE(SaveFileDialog(nullptr, "Save", nullptr, nullptr, 0, path));
    EXPECT_EQ(path, "kept");
}

TEST(FileDialogHostTest, WithoutADialogHostNothingIsChosen)
{
    const char* formats[] = {"kalmor"};
    char path[1024] = "name";
    EXPECT_FALSE(SaveFileDialog(nullptr, "Export Preset", formats, formats, 1, nullptr, 0, path, sizeof path, false));
    EXPECT_STREQ(path, "name");
}

TEST(OpenUrlTest, AddressesAreHandedOnAsTheyStandAndOthersAreDropped)
{
    platform::FakeUrlOpener opener;
    // The ampersand and "$(rm)" must reach the opener unchanged, with no quoting or expansion on
    // the way. The three calls after this one are dropped, so the list ends with one entry.
    OpenURL("https://www.example.com/kalmor?a=1&b=$(rm)");
    OpenURL("https://exampl\xE9.com/");
    OpenURL("");
    OpenURL(nullptr);
    ASSERT_EQ(opener.Calls().size(), 1u);
    EXPECT_EQ(opener.Calls()[0].url, "https://www.example.com/kalmor?a=1&b=$(rm)");
}

TEST(AppSupportFolderTest, TheFolderIsWrittenWithOrWithoutASlashAndFailuresLeaveTheBufferEmpty)
{
    struct Case {
        std::optional<std::string> folder;
        const void* reserved;
        bool slash;
        std::size_t capacity;
        bool ok;
        const char* expected;
    };
    const std::string longest(255, 'l');
    const int someObject = 0;
    // A null expected value stands for the long folder plus a slash, which is built in the loop.
    // "/s" with a slash needs 4 bytes: three characters and the terminator. The 255-character
    // limit applies before the slash is added, so 255 letters pass and 256 characters fail. A
    // non-null reserved pointer is refused even when the folder would fit.
    const Case cases[] = {
        {"/home/u/.local/share/Kalmor", nullptr, true, 1024, true, "/home/u/.local/share/Kalmor/"},
        {"/home/u/.local/share/Kalmor", nullptr, false, 1024, true, "/home/u/.local/share/Kalmor"},
        {"/home/u/.local/share/Kalmor", &someObject, true, 1024, false, ""},
        {std::nullopt, nullptr, true, 1024, false, ""},
        {"/s", nullptr, true, 4, true, "/s/"},
        {"/s", nullptr, true, 3, false, ""},  // no room for the terminator
        {"/" + longest, nullptr, false, 1024, false, ""},
        {longest, nullptr, true, 1024, true, nullptr},  // 255 characters and the slash
    };
    for (const Case& c : cases) {
        platform::FakeUserFolders folders(c.folder);
        // The filler contains no terminator, so reading back "" after a failure proves that the
        // function itself ended the string.
        std::vector<char> buffer(c.capacity, 'z');
        EXPECT_EQ(GetAppSupportFolder(c.reserved, buffer.data(), buffer.size(), c.slash), c.ok);
        const std::string expected = c.expected ? c.expected : longest + "/";
        EXPECT_EQ(std::string(buffer.data()), expected);
    }
}

TEST(AppSupportFolderTest, TheFolderExistsAfterwards)
{
    char pattern[] = "/tmp/kalmor-support-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    char buffer[1024];
    // No FakeUserFolders is alive here, so the folder comes from the real lookup under
    // XDG_DATA_HOME. The new root is empty, so the access check passes only if this call created
    // the folder.
    ASSERT_TRUE(GetAppSupportFolder(nullptr, buffer, sizeof buffer, true));
    EXPECT_EQ(std::string(buffer), root + "/Kalmor/");
    EXPECT_EQ(::access(buffer, W_OK), 0);
    std::system(("rm -rf '" + root + "'").c_str());
}

}  // namespace
