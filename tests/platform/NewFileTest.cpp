/*
 * Checks that WriteNewFile creates a private file holding exactly the given bytes, refuses any
 * path where something already stands, and cleans up after a write that breaks off. Each test
 * works in a temporary folder of its own, so the folder's content afterwards is itself evidence.
 * The shared 5000 bytes are long enough to run into the file size limit one test sets.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/NewFile.h"
#include "tests/platform/FileBytes.h"

namespace {

namespace fs = std::filesystem;

class NewFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and holds
        // the real folder name afterwards.
        char pattern[] = "/tmp/kalmor-newfile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        for (int i = 0; i < 5000; ++i) {
            // The cast keeps the low eight bits: i = 37 gives 259, stored as 3.
            bytes.push_back(static_cast<std::uint8_t>(i * 7));
        }
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    std::vector<std::uint8_t> bytes;
};

TEST_F(NewFileTest, MakesAFileOnlyTheUserCanReadWithEveryByte)
{
    const fs::path path = folder / "image.sfu";
    ASSERT_EQ(platform::WriteNewFile(path.string(), bytes), platform::NewFileResult::kWritten);
    EXPECT_EQ(ReadBytes(path), bytes);
    // lstat does not follow a link, so the check is on the entry at the path itself.
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(NewFileTest, LeavesWhatIsAlreadyThereAlone)
{
    const fs::path existing = folder / "existing.sfu";
    std::ofstream(existing) << "the user's";
    const fs::path victim = folder / "victim";
    std::ofstream(victim) << "not to be written";
    const fs::path link = folder / "link.sfu";
    fs::create_symlink(victim, link);
    const fs::path dangling = folder / "dangling.sfu";
    // A plain existence check follows links and would report nothing here, yet the link itself
    // occupies the name. Writing through it would create the target, which is checked below.
    fs::create_symlink(folder / "nowhere", dangling);
    fs::create_directory(folder / "folder.sfu");

    for (const fs::path& path : {existing, link, dangling, folder / "folder.sfu"}) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_EQ(platform::WriteNewFile(path.string(), bytes), platform::NewFileResult::kExists);
    }
    EXPECT_EQ(ReadBytes(existing), (std::vector<std::uint8_t>{'t', 'h', 'e', ' ', 'u', 's', 'e', 'r', '\'', 's'}));
    // 17 is the length of the text written to the victim above, so the link was not followed to
    // shorten or overwrite it.
    EXPECT_EQ(ReadBytes(victim).size(), 17u);
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

TEST_F(NewFileTest, AFailedWriteLeavesNothingBehind)
{
    // The process may not write files beyond 1000 bytes: the write stops part way, as on a full disk.
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Only the soft limit goes down; the hard limit is kept so that an ordinary process may raise
    // the soft one again afterwards.
    const struct rlimit small = {1000, previous.rlim_max};
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error the code
    // under test can handle.
    void (*handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const platform::NewFileResult result = platform::WriteNewFile((folder / "cut.sfu").string(), bytes);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, handler);

    EXPECT_EQ(result, platform::NewFileResult::kFailed);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(platform::WriteNewFile((folder / "no folder" / "x.sfu").string(), bytes), platform::NewFileResult::kFailed);
}

}  // namespace
