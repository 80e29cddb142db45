/*
 * Checks that one InstanceLock at a time can hold a given name, and in which folder the lock ends
 * up. Each test points the XDG variables into its own temporary folder before calling Acquire,
 * since those variables choose the place. The runtime folder is tried first and the cache folder
 * second, and Folder reports where the lock was taken or found held. ScopedEnvironment objects
 * live as long as their block, so the order of declarations decides which settings an Acquire
 * sees.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/posix/InstanceLock.h"
#include "tests/platform/ScopedEnvironment.h"

namespace {

using platform::InstanceLock;

// Sets an environment variable for the lifetime of the object.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kalmor-lock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string folder;
};

TEST_F(InstanceLockTest, SecondLaunchFindsTheFirstUntilItEnds)
{
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.c_str());
    InstanceLock first;
    ASSERT_EQ(first.Acquire("kalmor.lock"), InstanceLock::Result::kAcquired);
    {
        // Both locks are in one process, yet the second is refused: the lock belongs to the object
        // that took it, not to the process.
        InstanceLock second;
        EXPECT_EQ(second.Acquire("kalmor.lock"), InstanceLock::Result::kHeldElsewhere);
        // Another name is another lock, so two programs with different names can run side by side.
        InstanceLock other;
        EXPECT_EQ(other.Acquire("kalmor-sim.lock"), InstanceLock::Result::kAcquired);
    }
    // The first object still exists here, so it is Release itself that frees the name for the
    // third.
    first.Release();
    InstanceLock third;
    EXPECT_EQ(third.Acquire("kalmor.lock"), InstanceLock::Result::kAcquired);
}

TEST_F(InstanceLockTest, LockFileIsPrivateToTheUser)
{
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.c_str());
    InstanceLock lock;
    ASSERT_EQ(lock.Acquire("kalmor.lock"), InstanceLock::Result::kAcquired);
    struct stat st {};
    ASSERT_EQ(stat((folder + "/kalmor.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(InstanceLockTest, SymlinkInPlaceOfTheLockFileIsNotFollowed)
{
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.c_str());
    ScopedEnvironment cache("XDG_CACHE_HOME", (folder + "/cache").c_str());
    const std::string target = folder + "/elsewhere";
    // The link points at a file that does not exist. Opening through it would create that file,
    // which the last check of this test rules out.
    ASSERT_EQ(symlink(target.c_str(), (folder + "/kalmor.lock").c_str()), 0);
    InstanceLock lock;
    // The cache folder has not been made by the test, so Acquire has to create it before the lock
    // can go there.
    EXPECT_EQ(lock.Acquire("kalmor.lock"), InstanceLock::Result::kAcquired);
    EXPECT_EQ(lock.Folder(), folder + "/cache") << "the lock is held in the cache folder instead";
    struct stat st {};
    EXPECT_NE(stat(target.c_str(), &st), 0) << "the link's target was created";
}

TEST_F(InstanceLockTest, ARuntimeFolderThatCannotHoldTheLockLeavesItToTheCacheFolder)
{
    ASSERT_EQ(std::system(("touch '" + folder + "/plain-file'").c_str()), 0);
    const std::string cacheFolder = folder + "/cache";
    const struct {
        const char* name;
        std::string runtime;
    } cases[] = {
        {"a runtime folder that does not exist", folder + "/gone"},
        {"a runtime path that is a file", folder + "/plain-file"},
    };
    ScopedEnvironment cache("XDG_CACHE_HOME", cacheFolder.c_str());
    // The locks end with each pass, and the next case relies on that: it expects to acquire the
    // same name in the same cache folder again.
    for (const auto& c : cases) {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime.c_str());
        InstanceLock first;
        ASSERT_EQ(first.Acquire("kalmor.lock"), InstanceLock::Result::kAcquired) << c.name;
        EXPECT_EQ(first.Folder(), cacheFolder) << c.name;
        InstanceLock second;
        // The second launch has to fall back by the same steps as the first. If it stopped at the
        // unusable runtime folder, it would never meet the lock in the cache folder.
        EXPECT_EQ(second.Acquire("kalmor.lock"), InstanceLock::Result::kHeldElsewhere)
            << c.name << ": a second editor would run beside the first";
        EXPECT_EQ(second.Folder(), cacheFolder) << c.name;
    }

    // A usable runtime folder still comes first, and one held there is found there.
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.c_str());
    // The cache setting is still in force, so finding the lock in the runtime folder shows the
    // order of preference and not a lack of choice.
    InstanceLock first;
    ASSERT_EQ(first.Acquire("kalmor.lock"), InstanceLock::Result::kAcquired);
    EXPECT_EQ(first.Folder(), folder);
    InstanceLock second;
    EXPECT_EQ(second.Acquire("kalmor.lock"), InstanceLock::Result::kHeldElsewhere);
    EXPECT_EQ(second.Folder(), folder);
    first.Release();
    EXPECT_EQ(first.Folder(), "");

    // Without any folder that can hold it, the editor runs without a lock.
    ScopedEnvironment gone("XDG_RUNTIME_DIR", (folder + "/gone").c_str());
    // This path runs through a plain file, so no folder can be made there, not even by root.
    ScopedEnvironment noCache("XDG_CACHE_HOME", (folder + "/plain-file/cache").c_str());
    InstanceLock none;
    // Differs from a lock held elsewhere: nothing says another editor runs, so a caller can tell
    // the two apart.
    EXPECT_EQ(none.Acquire("kalmor.lock"), InstanceLock::Result::kUnavailable);
    EXPECT_EQ(none.Folder(), "");
}

TEST_F(InstanceLockTest, NameThatIsNotAPlainFileNameIsRefused)
{
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.c_str());
    // A slash would lead out of the chosen folder and an empty name would be the folder itself;
    // such names are turned down with the same result as a missing folder.
    for (const char* name : {"", "../kalmor.lock", "sub/kalmor.lock"}) {
        InstanceLock lock;
        EXPECT_EQ(lock.Acquire(name), InstanceLock::Result::kUnavailable) << name;
    }
}

TEST_F(InstanceLockTest, RuntimeFolderFallsBackToTheCacheFolder)
{
    struct Case {
        const char* runtime;
        const char* cache;
        std::string expected;
    };
    const std::string home = folder + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    // Relative paths are passed over, whichever variable holds them, and the search moves on: with
    // "relative/dir" and no cache setting it ends at .cache under the home folder.
    const Case cases[] = {
        {"/run/user/1000", nullptr, "/run/user/1000"},
        {nullptr, "/var/cache/u", "/var/cache/u"},
        {"relative/dir", nullptr, home + "/.cache"},
        {nullptr, "relative", home + "/.cache"},
    };
    ScopedEnvironment homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
        ScopedEnvironment cache("XDG_CACHE_HOME", c.cache);
        EXPECT_EQ(InstanceLock::RuntimeFolder(), c.expected);
    }
    struct stat st {};
    // The test made only the home folder, so .cache comes from RuntimeFolder, with access for the
    // user alone.
    ASSERT_EQ(stat((home + "/.cache").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
