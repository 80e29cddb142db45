/*
 * Checks where the program looks for its data and which names it accepts as resources. The first
 * test calls ResolveDataFolder with a made-up set of folders, so it needs no disk. The fixture's
 * tests go through the real environment variable and a temporary folder, which SetUp creates and
 * TearDown removes again. Since the environment belongs to the whole process, the earlier value
 * has to be put back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

#include "platform/DataFolder.h"

namespace {

TEST(DataFolderTest, OverrideThenBuildTreeThenInstalledPrefix)
{
    struct Case {
        const char* name;
        const char* override;
        const char* executable;
        std::set<std::string> folders;  // the folders that exist
        const char* expected;
    };
    // The order is override, then a resources folder beside the executable's own folder, then the
    // share folder under the install prefix: /usr/local/bin/kalmor gives /usr/local/share/kalmor.
    // The first case has a build tree too, which shows that the override comes first.
    const Case cases[] = {
        {"the override wins", "/opt/data", "/home/u/build/app/kalmor", {"/home/u/build/resources"}, "/opt/data"},
        {"build tree", "", "/home/u/build/app/kalmor", {"/home/u/build/resources"}, "/home/u/build/resources"},
        {"installed", "", "/usr/local/bin/kalmor", {}, "/usr/local/share/kalmor"},
        {"installed, whether or not the share folder exists", "", "/opt/k/bin/kalmor", {"/opt/k/share/kalmor"},
         "/opt/k/share/kalmor"},
        {"unknown executable gives no folder, not the working directory", "", "", {"resources"}, ""},
    };
    for (const Case& c : cases) {
        const std::string got = platform::ResolveDataFolder(
            c.override, c.executable, [&](const std::string& p) { return c.folders.count(p) > 0; });
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

class DataFolderEnvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("KALMOR_DATA_DIR");
        // Unset and empty are different states, so a flag is kept next to the value for TearDown.
        m_hadPrevious = previous != nullptr;
        // Copied into a string because a later setenv may invalidate the pointer from getenv.
        m_previous = previous ? previous : "";
        // The process id keeps test processes running side by side out of each other's folder; a
        // leftover from an earlier process with the same id is removed first.
        m_folder = std::filesystem::temp_directory_path() / ("kalmor-data-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "sub");
        std::ofstream(m_folder / "Kalmor.dat") << "x";
        std::ofstream(m_folder / "sub" / "inner.dat") << "x";
        setenv("KALMOR_DATA_DIR", m_folder.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadPrevious) {
            setenv("KALMOR_DATA_DIR", m_previous.c_str(), 1);
        } else {
            unsetenv("KALMOR_DATA_DIR");
        }
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path m_folder;
    bool m_hadPrevious = false;
    std::string m_previous;
};

TEST_F(DataFolderEnvTest, ResourcesAreRegularFilesDirectlyInTheFolder)
{
    struct Case {
        const char* name;
        bool found;
    };
    // Both "sub" and "sub/inner.dat" exist on disk, so they are turned down for being a folder and
    // for lying deeper, not for being absent.
    const Case cases[] = {
        {"Kalmor.dat", true}, {"Missing.dat", false}, {"sub", false},   {"sub/inner.dat", false},
        {"../x", false},      {"..", false},          {".", false},     {"", false},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> path = platform::FindBundleResource("com.brevan", c.name);
        EXPECT_EQ(path.has_value(), c.found) << c.name;
        if (path) {
            EXPECT_EQ(*path, (m_folder / c.name).string());
        }
    }
}

TEST_F(DataFolderEnvTest, TheBundleIsTheDataFolderWhenItExists)
{
    EXPECT_EQ(platform::GetDataFolder(), m_folder.string());
    EXPECT_EQ(platform::GetBundleResourceFolder("com.brevan"), std::optional<std::string>(m_folder.string()));
    EXPECT_EQ(platform::GetBundleResourceFolder(""), std::nullopt) << "no identifier, no bundle";

    // An override naming a folder that does not exist yields no bundle, and so no resources
    // either.
    setenv("KALMOR_DATA_DIR", (m_folder / "absent").c_str(), 1);
    EXPECT_EQ(platform::GetBundleResourceFolder("com.brevan"), std::nullopt);
    EXPECT_EQ(platform::FindBundleResource("com.brevan", "Kalmor.dat"), std::nullopt);
}

}  // namespace
