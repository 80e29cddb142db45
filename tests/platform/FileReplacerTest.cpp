/*
 * Checks that a file is replaced as a whole or left untouched, with no temporary file remaining in
 * its folder. Each test works in a fresh folder made by mkdtemp and compares both the contents and
 * the complete list of names afterwards. Most go straight to the POSIX replacer; the last goes
 * through GetFileReplacer, where a fake takes its place for a while.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/FileReplacer.h"
#include "platform/fake/FakeFileReplacer.h"
#include "platform/posix/PosixFileReplacer.h"

namespace {

namespace fs = std::filesystem;

class FileReplacerTest : public testing::Test {
public:
    void SetUp() override
    {
        // A writable array, since mkdtemp puts the generated name in place of the X characters.
        char pattern[] = "/tmp/kalmor-replace-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    static std::string Contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // Lists whatever is in the folder, which is how a forgotten temporary file shows up. Sorted
    // because directory iteration has no fixed order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    fs::path folder;
    // Refers to the process-wide instance, which the fixture does not own.
    platform::PosixFileReplacer& replacer = platform::PosixFileReplacer::Instance();
};

TEST_F(FileReplacerTest, ReplacesTheFileAndLeavesNothingElseBehind)
{
    const fs::path target = folder / "Clean Lead.kalmor";
    Write(target, "the old preset, longer than the new one");
    // The length is given because the text holds a zero byte, at which a plain C string would end
    // after "new".
    ASSERT_TRUE(replacer.Replace(target.string(), Bytes(std::string("new\0bytes", 9))));
    EXPECT_EQ(Contents(target), std::string("new\0bytes", 9));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Clean Lead.kalmor"}));

    // A new file takes the usual mode of the user's files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const fs::path fresh = folder / "fresh.kalmor";
    ASSERT_TRUE(replacer.Replace(fresh.string(), Bytes("x")));
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    // A umask of 022, for example, gives 0644. Temporary files made by mkstemp start as 0600, so
    // this would catch a mode carried over from one.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(FileReplacerTest, NameAsLongAsTheFolderTakesIsStillReplaced)
{
    // 255 bytes is the longest name most file systems take; the temporary file must fit too.
    for (const std::size_t length : {200u, 240u, 255u}) {
        SCOPED_TRACE(length);
        // The suffix has 7 characters, so the full name has exactly the wanted length.
        const std::string name = std::string(length - 7, 'n') + ".kalmor";
        const fs::path target = folder / name;
        Write(target, "old");
        ASSERT_TRUE(replacer.Replace(target.string(), Bytes("new")));
        EXPECT_EQ(Contents(target), "new");
        EXPECT_EQ(Names(), (std::vector<std::string>{name}));
        // Removed so that the next round again finds a single name.
        fs::remove(target);
    }
}

TEST_F(FileReplacerTest, FailureLeavesTheOldFileAsItWas)
{
    struct Case {
        const char* name;
        fs::path target;
    };
    // The folder holds a file, so the case that targets it also shows that a folder is neither
    // replaced nor emptied.
    fs::create_directory(folder / "taken");
    Write(folder / "taken" / "inside", "kept");
    const Case cases[] = {
        {"folder missing", folder / "missing" / "a.kalmor"},
        {"target is a folder", folder / "taken"},
        {"no file name", folder.string() + "/"},
        {"empty path", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(replacer.Replace(c.target.string(), Bytes("new")));
        // Failed attempts must not leave a temporary file or create the missing folder.
        EXPECT_EQ(Names(), (std::vector<std::string>{"taken"}));
        EXPECT_EQ(Contents(folder / "taken" / "inside"), "kept");
    }
}

TEST_F(FileReplacerTest, TheProcessReplacerCanBeAFakeThatFailsOrPassesOn)
{
    const fs::path target = folder / "a.kalmor";
    Write(target, "old");
    {
        // Takes over as the process replacer when constructed and gives the place back when
        // destroyed, as the checks on GetFileReplacer before and after show.
        platform::FakeFileReplacer fake;
        EXPECT_EQ(&platform::GetFileReplacer(), &fake);
        fake.SetFailing(true);
        EXPECT_FALSE(platform::GetFileReplacer().Replace(target.string(), Bytes("new")));
        EXPECT_EQ(Contents(target), "old");
        fake.SetFailing(false);
        // When not failing, the fake passes the call on, so the file on disk really changes.
        EXPECT_TRUE(platform::GetFileReplacer().Replace(target.string(), Bytes("new")));
        EXPECT_EQ(Contents(target), "new");
        // Failed and passed-on calls are both recorded, in call order.
        ASSERT_EQ(fake.Calls().size(), 2u);
        EXPECT_TRUE(fake.Calls()[0].failed);
        EXPECT_EQ(fake.Calls()[1].path, target.string());
        EXPECT_EQ(fake.Calls()[1].bytes, Bytes("new"));
    }
    EXPECT_EQ(&platform::GetFileReplacer(), &replacer);
}

}  // namespace
