/*
 * Checks how the XDG folder lookup turns environment variables into paths, and how the support
 * folder is created on disk. Each test gets its own temporary directory, made in SetUp and removed
 * with its contents in TearDown. ScopedEnvironment objects hold the variables in place while the
 * lookup runs, so they must outlive the calls they are meant to affect.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/UserFolders.h"
#include "platform/posix/XdgUserFolders.h"
#include "tests/platform/ScopedEnvironment.h"

namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class XdgUserFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique suffix over the X's, so the pattern has to be a writable array
        // and m_root is copied only after the call.
        char pattern[] = "/tmp/kalmor-folders-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_root + "'").c_str()); }

    // Gives the permission bits without the file type, or 0 when stat fails, so a missing folder
    // fails a comparison with 0700.
    static mode_t ModeOf(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    std::string m_root;
};

TEST_F(XdgUserFoldersTest, TheDataHomeFollowsTheBaseDirectoryRules)
{
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    // An empty value counts as unset, and the trailing slash of /home/u/ must not yield a double
    // slash.
    const Case cases[] = {
        {"/data/home", "/home/u", "/data/home"},
        {nullptr, "/home/u", "/home/u/.local/share"},
        {"", "/home/u/", "/home/u/.local/share"},
        {"relative/dir", "/home/u", "/home/u/.local/share"},  // a relative value is ignored
    };
    for (const Case& c : cases) {
        ScopedEnvironment data("XDG_DATA_HOME", c.dataHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(platform::XdgUserFolders::DataHome().value_or("?"), c.expected)
            << (c.dataHome ? c.dataHome : "(unset)");
    }
    ScopedEnvironment home("HOME", "/home/u");
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(platform::XdgUserFolders::ConfigHome().value_or("?"), "/home/u/.config");
    }
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "/etc/x");
        EXPECT_EQ(platform::XdgUserFolders::ConfigHome().value_or("?"), "/etc/x");
    }
}

TEST_F(XdgUserFoldersTest, TheSupportFolderIsMadeWithParentsPrivateToTheUser)
{
    // Neither deep nor share exists yet, so one call has to make both and then Kalmor below them.
    const std::string dataHome = m_root + "/deep/share";
    ScopedEnvironment data("XDG_DATA_HOME", dataHome.c_str());
    const std::optional<std::string> folder = platform::GetUserFolders().AppSupportFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, dataHome + "/Kalmor");
    EXPECT_EQ(ModeOf(*folder), 0700u);
    EXPECT_EQ(ModeOf(m_root + "/deep"), 0700u);

    // A folder that is already there keeps its mode.
    ASSERT_EQ(::chmod(folder->c_str(), 0755), 0);
    EXPECT_EQ(platform::GetUserFolders().AppSupportFolder(), folder);
    EXPECT_EQ(ModeOf(*folder), 0755u);
}

TEST_F(XdgUserFoldersTest, AFileInTheWayIsAFailureAndStaysAsItWas)
{
    ScopedEnvironment data("XDG_DATA_HOME", m_root.c_str());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the lookup runs.
    std::ofstream(m_root + "/Kalmor") << "not a folder";
    EXPECT_FALSE(platform::GetUserFolders().AppSupportFolder().has_value());
    std::ifstream kept(m_root + "/Kalmor");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "not a folder");
}

}  // namespace
