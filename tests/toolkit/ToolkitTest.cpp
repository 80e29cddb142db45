/*
 * Checks two kinds of process-wide toolkit state: the registered hooks, and what ToolkitInit and
 * ToolkitShutdown make and free. The hook cases register functions by kind number and read them
 * back through the two getters. The set-up cases follow the preference manager list, the bitmap
 * manager and the string table's reference count through nested, unmatched and repeated calls.
 * Each of them shuts the toolkit down at its end, because the next case in the process starts from
 * that state.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "toolkit/AppStringTable.h"
#include "toolkit/Toolkit.h"

namespace {

void DecipherA(std::int32_t, std::uint32_t, std::uint8_t*, std::uint32_t) {}
void DecipherB(std::int32_t, std::uint32_t, std::uint8_t*, std::uint32_t) {}
std::int32_t FontA(std::uint8_t*)
{
    return 1;
}
std::int32_t FontB(std::uint8_t*)
{
    return 2;
}

// Hooks are process-wide: every case starts and ends with none registered.
class ToolkitHookTest : public ::testing::Test {
protected:
    void SetUp() override { Unregister(); }
    void TearDown() override { Unregister(); }
    static void Unregister()
    {
        // The typed null says which hook type is being cleared; a bare nullptr would not.
        RegisterToolkitCallback(kToolkitHookImageDecipher, ImageDecipherHook{nullptr});
        RegisterToolkitCallback(kToolkitHookDefaultBitmapFont, DefaultBitmapFontHook{nullptr});
    }
};

TEST_F(ToolkitHookTest, EachHookIsStoredOnlyUnderItsOwnKind)
{
    // A null member is skipped, so a step can register or replace a hook but cannot clear one.
    struct Step {
        std::int32_t kind;
        ImageDecipherHook decipher;  // registered when set
        DefaultBitmapFontHook font;  // registered when set
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        ImageDecipherHook expectedDecipher;
        DefaultBitmapFontHook expectedFont;
    };
    const Case cases[] = {
        {"decipher under kind 0", {{0, DecipherA, nullptr}}, DecipherA, nullptr},
        {"font under kind 2", {{2, nullptr, FontA}}, nullptr, FontA},
        {"registering again replaces", {{0, DecipherA, nullptr}, {0, DecipherB, nullptr}}, DecipherB, nullptr},
        {"the spare kind 1 leaves kind 2 alone", {{2, nullptr, FontA}, {1, nullptr, FontB}}, nullptr, FontA},
        {"unknown kind 5 changes nothing", {{0, DecipherA, nullptr}, {5, DecipherB, nullptr}, {5, nullptr, FontB}},
         DecipherA, nullptr},
        {"a hook of the wrong kind is refused", {{2, DecipherA, nullptr}, {0, nullptr, FontA}}, nullptr, nullptr},
        {"negative kind changes nothing", {{-1, DecipherA, nullptr}}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, not once per row, so the hooks of the previous row
        // are cleared here.
        Unregister();
        for (const Step& s : c.steps) {
            if (s.decipher) {
                RegisterToolkitCallback(s.kind, s.decipher);
            }
            if (s.font) {
                RegisterToolkitCallback(s.kind, s.font);
            }
        }
        EXPECT_EQ(GetImageDecipherHook(), c.expectedDecipher) << c.name;
        EXPECT_EQ(GetDefaultBitmapFontHook(), c.expectedFont) << c.name;
    }
}

TEST_F(ToolkitHookTest, HooksOutliveTheToolkitSetUp)
{
    ToolkitInit();
    RegisterToolkitCallback(kToolkitHookImageDecipher, DecipherA);
    ToolkitShutdown();
    EXPECT_EQ(GetImageDecipherHook(), DecipherA);
}

TEST(ToolkitSetUpTest, NestedSetUpMakesOnceAndFreesAtTheOutermostShutDown)
{
    ASSERT_EQ(g_preferenceManagers, nullptr);
    // The table already holds the reference taken before main, so later counts are compared with
    // this value and not with 0.
    const std::int32_t tableRefs = GetAppStringTableReferenceCount();

    ASSERT_EQ(GetBitmapManager(), nullptr);
    ToolkitInit();
    CCBitmapManager* cache = GetBitmapManager();
    // The addresses are kept so that a nested set-up that built a second set would be noticed.
    std::list<CCPreferenceManager*>* list = g_preferenceManagers;
    ASSERT_NE(cache, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(GetAppStringTableReferenceCount(), tableRefs + 1);

    ToolkitInit();
    EXPECT_EQ(g_preferenceManagers, list) << "a nested set-up makes nothing new";
    EXPECT_EQ(GetBitmapManager(), cache);
    EXPECT_EQ(GetAppStringTableReferenceCount(), tableRefs + 1);

    ToolkitShutdown();
    EXPECT_EQ(g_preferenceManagers, list) << "the inner shut-down frees nothing";
    EXPECT_EQ(GetBitmapManager(), cache);
    EXPECT_EQ(GetAppStringTableReferenceCount(), tableRefs + 1);

    // A key keeps its first text, so this expects no other text under the key earlier in the
    // process. The reference taken before main keeps the table, and this text, alive after the
    // last shut-down.
    SetAppString(kAppStringImageFile, "Kalmor.dat");
    ToolkitShutdown();
    EXPECT_EQ(g_preferenceManagers, nullptr);
    EXPECT_EQ(GetBitmapManager(), nullptr);
    EXPECT_EQ(GetAppStringTableReferenceCount(), tableRefs);
    EXPECT_STREQ(GetAppString(kAppStringImageFile), "Kalmor.dat") << "the table outlives the toolkit";
}

TEST(ToolkitSetUpTest, UnmatchedShutDownDoesNotStopTheNextSetUp)
{
    const std::int32_t tableRefs = GetAppStringTableReferenceCount();
    // If these calls took a nesting depth down to -2, the next set-up would only reach -1 and
    // might make nothing; the checks after ToolkitInit rule that out.
    ToolkitShutdown();
    ToolkitShutdown();
    EXPECT_EQ(GetAppStringTableReferenceCount(), tableRefs) << "nothing to free, and the table is not released";

    ToolkitInit();
    EXPECT_NE(g_preferenceManagers, nullptr);
    EXPECT_NE(GetBitmapManager(), nullptr);
    EXPECT_EQ(GetAppStringTableReferenceCount(), tableRefs + 1);
    ToolkitShutdown();
    EXPECT_EQ(g_preferenceManagers, nullptr);
    EXPECT_EQ(GetAppStringTableReferenceCount(), tableRefs);
}

TEST(ToolkitSetUpTest, SetUpAgainAfterAFullShutDownMakesAFreshState)
{
    for (int round = 0; round < 2; ++round) {
        ToolkitInit();
        ASSERT_NE(g_preferenceManagers, nullptr) << "round " << round;
        // The entry marks the list as used, so a list carried over to the last set-up would fail
        // the check for emptiness.
        g_preferenceManagers->push_back(nullptr);
        ToolkitShutdown();
        EXPECT_EQ(g_preferenceManagers, nullptr) << "round " << round;
    }
    ToolkitInit();
    EXPECT_TRUE(g_preferenceManagers->empty());
    ToolkitShutdown();
}

}  // namespace
