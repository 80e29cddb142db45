/*
 * Checks preferences kept in a key file: how bytes are written as text, and how reads and writes
 * act when the file is absent, changed by others, damaged or blocked. The fixture points
 * XDG_CONFIG_HOME at a temporary folder and installs its own backend, and Store asks for the
 * domain's store through whichever backend is installed at that moment. Tests put text on disk
 * directly to play another process or a hand edit. A second backend stands for a new run, as it
 * remembers nothing from the first.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"
#include "platform/gtk/KeyFilePreferences.h"

namespace {

using platform::KeyFilePreferenceStore;
using State = platform::PreferenceEntry::State;

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

TEST(KeyFileValueTest, BytesAreEscapedAndReadBackExactly)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    // Zero bytes, spaces, control bytes and bytes from 0x7F up become \x with two lowercase hex
    // digits, and a backslash is doubled. The rest stays readable: 0x64 0x00 0x2C 0x01 is written
    // as d\x00,\x01. An equals sign needs no escape in a value.
    const Case cases[] = {
        {{'1', 0}, "1\\x00"},
        {{'-', '1', '2'}, "-12"},
        {{0x64, 0x00, 0x2C, 0x01}, "d\\x00,\\x01"},  // a window position word
        {Bytes(" a b "), "\\x20a\\x20b\\x20"},
        {Bytes("back\\slash"), "back\\\\slash"},
        {{0xFF, 0x7F, '\n', '='}, "\\xff\\x7f\\x0a="},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFilePreferenceStore::EscapeValue(c.bytes), c.text);
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(KeyFilePreferenceStore::UnescapeValue(c.text, back)) << c.text;
        EXPECT_EQ(back, c.bytes) << c.text;
    }
    // Hand-written values read as they stand; broken escapes do not read at all.
    std::vector<std::uint8_t> back;
    EXPECT_TRUE(KeyFilePreferenceStore::UnescapeValue("1", back));
    EXPECT_EQ(back, Bytes("1"));
    // Hex digits are read in either case. The result replaces what the vector held, as it still
    // contains "1" from the call before and must now be exactly "JJ".
    EXPECT_TRUE(KeyFilePreferenceStore::UnescapeValue("\\x4A\\x4a", back));
    EXPECT_EQ(back, Bytes("JJ"));
    // An escape needs a lowercase x and two hex digits, or a second backslash; anything else makes
    // the whole value fail.
    for (const char* broken : {"\\q", "\\x4", "\\xZZ", "ends\\", "\\X41"}) {
        EXPECT_FALSE(KeyFilePreferenceStore::UnescapeValue(broken, back)) << broken;
    }
}

class KeyFilePreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kalmor-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        // The backend was built before the variable was set, so it has to look the folder up
        // later, when it is used.
        m_previous = platform::SetPreferenceBackend(&m_backend);
    }
    void TearDown() override
    {
        // Comes first because the backend is a member of this fixture: left installed, it would be
        // a dangling pointer once the fixture is gone.
        platform::SetPreferenceBackend(m_previous);
        std::system(("rm -rf '" + m_root + "'").c_str());
    }

    std::string Folder() const { return m_root + "/com.Brevan.Kalmor"; }
    std::string File() const { return Folder() + "/preferences.conf"; }
    std::string FileText() const
    {
        std::ifstream in(File());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteFile(const std::string& text) const
    {
        ::mkdir(Folder().c_str(), 0700);
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the next call reads it. An existing folder makes mkdir fail, which does no harm.
        std::ofstream(File()) << text;
    }
    static mode_t ModeOf(const std::string& path)
    {
        struct stat info {};
        // The mask keeps the set-id and sticky bits too, so a comparison with 0700 or 0600 is
        // exact. A path that does not exist gives 0.
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(Folder().c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") {
                    names.push_back(name);
                }
            }
            ::closedir(dir);
        }
        return names;
    }
    // Asked anew on each call, so a test that swaps the backend has its later reads and writes go
    // to the new one.
    platform::PreferenceStore& Store() { return *platform::GetPreferenceStore("com.Brevan.Kalmor"); }

    std::string m_root;
    platform::KeyFilePreferenceBackend m_backend;
    platform::PreferenceBackend* m_previous = nullptr;
};

TEST_F(KeyFilePreferencesTest, AWriteMakesAPrivateFileThatReadsBackInThisAndTheNextProcess)
{
    // Reading before there is a folder or file is an ordinary miss, not an error.
    EXPECT_EQ(Store().Read("Topmost").state, State::Missing);
    ASSERT_TRUE(Store().Write("Topmost", {'1', 0}));
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    EXPECT_EQ(ModeOf(File()), 0600u);
    EXPECT_NE(FileText().find("Topmost=1\\x00"), std::string::npos) << FileText();
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"preferences.conf"}) << "no temporary file is left";

    const platform::PreferenceEntry here = Store().Read("Topmost");
    EXPECT_EQ(here.state, State::Present);
    EXPECT_EQ(here.bytes, (std::vector<std::uint8_t>{'1', 0}));

    // This backend has seen nothing of the write above, so its value can only come from the file.
    platform::KeyFilePreferenceBackend nextRun;
    const platform::PreferenceEntry there = nextRun.Store("com.Brevan.Kalmor")->Read("Topmost");
    EXPECT_EQ(there.state, State::Present);
    EXPECT_EQ(there.bytes, here.bytes);
}

TEST_F(KeyFilePreferencesTest, OneStoreIsSharedPerDomainAndDomainsThatNameNoFolderGetNone)
{
    EXPECT_EQ(platform::GetPreferenceStore("com.Brevan.Kalmor"), platform::GetPreferenceStore("com.Brevan.Kalmor"));
    EXPECT_NE(platform::GetPreferenceStore("com.Brevan.Kalmor"), platform::GetPreferenceStore("other"));
    // These names would be no folder, the folder itself or a place outside it. The last one ends
    // in a lone 0xE9, which is not valid UTF-8.
    for (const char* domain : {"", ".", "..", "../escape", "a/b", "caf\xE9"}) {
        EXPECT_EQ(platform::GetPreferenceStore(domain), nullptr) << domain;
    }
}

TEST_F(KeyFilePreferencesTest, AWriteMergesIntoTheFileAsItIsOnDiskAndKeepsItsComments)
{
    ASSERT_TRUE(Store().Write("Topmost", {'0', 0}));
    // Meanwhile another process adds a key and a comment of its own.
    WriteFile("# kept\n[Preferences]\nTopmost=0\\x00\nKalmor_p=d\\x00d\\x00\n[Other]\nx=1\n");
    // The store last saw the file with one key. It has to read it again before writing, or the
    // key, the comment and the other group added meanwhile would be lost.
    ASSERT_TRUE(Store().Write("Pot Control", {'2', 0}));

    const std::string text = FileText();
    for (const char* kept : {"# kept", "Kalmor_p=d\\x00d\\x00", "[Other]", "x=1", "Pot Control=2\\x00", "Topmost=0\\x00"}) {
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    }
    EXPECT_EQ(Store().Read("Kalmor_p").bytes, (std::vector<std::uint8_t>{'d', 0, 'd', 0}));
}

TEST_F(KeyFilePreferencesTest, AFileThatCannotBeReadIsNeverReplaced)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not a key file", "Topmost=1\nno group at all\n"},
        {"a broken group", "[Preferences\nTopmost=1\n"},
    };
    for (const Case& c : cases) {
        // Each case gets its own backend so that nothing remembered from the case before can
        // answer a read.
        platform::KeyFilePreferenceBackend backend;
        platform::PreferenceBackend* previous = platform::SetPreferenceBackend(&backend);
        WriteFile(c.text);
        EXPECT_EQ(Store().Read("Topmost").state, State::Unreadable) << c.name;
        // Even a key that does not occur is unreadable, not missing: with a damaged file nobody
        // can say what it held, and a caller must not take a default for the truth.
        EXPECT_EQ(Store().Read("Anything").state, State::Unreadable) << c.name;
        EXPECT_FALSE(Store().Write("Topmost", {'0', 0})) << c.name;
        EXPECT_EQ(FileText(), c.text) << c.name;

        // Mended by hand: readable again without a restart.
        WriteFile("[Preferences]\nTopmost=1\n");
        // The same store recovers, so a failed read is not held against the file for good.
        EXPECT_EQ(Store().Read("Topmost").state, State::Present) << c.name;
        // Has to happen before the local backend goes out of scope at the end of the pass.
        platform::SetPreferenceBackend(previous);
    }
}

TEST_F(KeyFilePreferencesTest, AFileThatCannotBeReadIsNamedOnceOnStandardError)
{
    const std::string broken = "[Preferences\nTopmost=1\n";
    WriteFile(broken);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Store().Read("Topmost").state, State::Unreadable);
    EXPECT_EQ(Store().Read("Pot Control").state, State::Unreadable);
    EXPECT_FALSE(Store().Write("Topmost", {'0', 0}));
    EXPECT_EQ(Store().Read("MainWindow_p").state, State::Unreadable);
    const std::string told = testing::internal::GetCapturedStderr();
    std::size_t mentions = 0;
    // Counts how often the file's path was printed. Four failing calls, three reads and a write,
    // may name it once between them.
    for (std::size_t at = told.find(File()); at != std::string::npos; at = told.find(File(), at + 1)) {
        ++mentions;
    }
    EXPECT_EQ(mentions, 1u) << told;
    EXPECT_NE(told.find("no preference is saved"), std::string::npos) << told;
    EXPECT_EQ(FileText(), broken);

    // A file that is only missing is no news.
    ::unlink(File().c_str());
    // A new backend has not complained yet, so its silence comes from the file being merely
    // missing and not from the warning having been given already.
    platform::KeyFilePreferenceBackend fresh;
    platform::PreferenceBackend* previous = platform::SetPreferenceBackend(&fresh);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Store().Read("Topmost").state, State::Missing);
    EXPECT_TRUE(Store().Write("Topmost", {'0', 0}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    platform::SetPreferenceBackend(previous);
}

TEST_F(KeyFilePreferencesTest, AnEntryThatCannotBeReadIsUnreadableWhileOthersRead)
{
    WriteFile("[Preferences]\nTopmost=\\q\nPot Control=1\n");
    // One bad escape spoils only its own entry, unlike a broken group line, which makes the whole
    // file unreadable.
    EXPECT_EQ(Store().Read("Topmost").state, State::Unreadable);
    EXPECT_EQ(Store().Read("Pot Control").bytes, Bytes("1"));
}

TEST_F(KeyFilePreferencesTest, AWriteThatCannotBeMadeIsReportedAndChangesNothing)
{
    ASSERT_TRUE(Store().Write("Topmost", {'1', 0}));
    // The file's place is taken by a folder: nothing can be written, and reads do not pretend.
    ASSERT_EQ(::rename(File().c_str(), (File() + ".saved").c_str()), 0);
    // A folder in the file's place cannot be replaced by a file, so the write fails and has to say
    // so.
    ASSERT_EQ(::mkdir(File().c_str(), 0700), 0);
    EXPECT_FALSE(Store().Write("Topmost", {'0', 0}));
    // The refused value '0' must not show up in later reads, although the file itself can no
    // longer be read.
    EXPECT_EQ(Store().Read("Topmost").bytes, (std::vector<std::uint8_t>{'1', 0})) << "still what was last stored";

    // No folder can be made for the domain.
    ::setenv("XDG_CONFIG_HOME", (m_root + "/file").c_str(), 1);
    std::ofstream(m_root + "/file") << "x";
    // The configuration path is now a plain file, so the domain's folder cannot be created below
    // it.
    platform::KeyFilePreferenceBackend blocked;
    EXPECT_FALSE(blocked.Store("com.Brevan.Kalmor")->Write("Topmost", {'1', 0}));

    // Keys a key file cannot hold are refused rather than mangled.
    for (const char* key : {"", "a=b", "[x]", "#c", " lead", "trail ", "new\nline", "caf\xE9"}) {
        EXPECT_FALSE(Store().Write(key, {'1', 0})) << key;
        // Such a key could never have been stored, so reading it is a plain miss and not a damaged
        // entry.
        EXPECT_EQ(Store().Read(key).state, State::Missing) << key;
    }
}

}  // namespace
