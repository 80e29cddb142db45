/*
 * Checks a process-wide table of texts looked up by number: the first text under a key stays, a
 * returned pointer keeps its text while other keys are added, and the table lives by a reference
 * count. The cases share that one table, so its contents carry over from case to case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/AppStringTable.h"

namespace {

// The table is process-wide and keeps its first texts, so every case uses keys of its own.
TEST(AppStringTableTest, FirstTextSetUnderAKeyIsKept)
{
    struct Case {
        std::uint32_t key;
        std::vector<std::string> texts;  // set in this order
        std::string expected;
    };
    const Case cases[] = {
        {1001, {"A", "B"}, "A"},
        {1002, {"Kalmor", "Kalmor", "Other"}, "Kalmor"},
        {1003, {"", "late"}, ""},  // an empty text is a text
        {1004, {}, ""},            // never set
        {1005, {"with space and \x7f byte"}, "with space and \x7f byte"},
    };
    for (const Case& c : cases) {
        for (const std::string& t : c.texts) {
            SetAppString(c.key, t);
        }
        // Building a std::string needs a non-null pointer, so key 1004, which is never set, has to
        // give an empty text and not null.
        EXPECT_EQ(std::string(GetAppString(c.key)), c.expected) << "key " << c.key;
    }
}

TEST(AppStringTableTest, ExistsBeforeAnySetUpWithOneStaticReference)
{
    EXPECT_EQ(GetAppStringTableReferenceCount(), 1);
    SetAppString(1010, "early");
    EXPECT_STREQ(GetAppString(1010), "early");
}

TEST(AppStringTableTest, PointerToATextStaysValidAsOtherKeysAreAdded)
{
    SetAppString(1020, "stable");
    const char* text = GetAppString(1020);
    for (std::uint32_t k = 1021; k < 1200; ++k) {
        SetAppString(k, std::to_string(k));
    }
    EXPECT_STREQ(text, "stable");
    EXPECT_STREQ(GetAppString(1150), "1150");
}

TEST(AppStringTableTest, ExtraReferencesKeepTheTextsUntilTheLastGoes)
{
    SetAppString(1300, "kept");
    AcquireAppStringTable();
    // The static reference plus the one just acquired make 2; releasing goes back to 1, not 0, so
    // the texts survive.
    EXPECT_EQ(GetAppStringTableReferenceCount(), 2);
    ReleaseAppStringTable();
    EXPECT_EQ(GetAppStringTableReferenceCount(), 1);
    EXPECT_STREQ(GetAppString(1300), "kept");
}

}  // namespace
