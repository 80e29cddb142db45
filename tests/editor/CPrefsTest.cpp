/*
 * Checks how the editor reads, defaults, stores and applies the preferences Topmost and Pot
 * Control, both while it opens and when a value changes later. A fixture lists the stored values
 * in its constructor, and the base class puts them into the fake store just before the editor
 * opens, so a test body begins with the opening already done and examines what it left behind. The
 * evidence is the store's write calls, the main window's floating requests, the global knob drag
 * mode and the messages at the page's recorder. That recorder joins the page after the opening, so
 * it holds no opening messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/CPrefs.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/CCPreference.h"
#include "toolkit/CControl.h"
#include "toolkit/KnobDrag.h"

namespace {

// What the editor's preferences made of the store as the editor opened.
class EditorPreferencesTest : public EditorFixture {
protected:
    struct Stored {
        const char* key;
        const char* text;  // null: something unreadable
    };

    void BeforeOpen() override
    {
        for (const Stored& s : stored) {
            if (s.text == nullptr) {
                Store().PutUnreadable(s.key);
            } else {
                Store().PutText(s.key, s.text);
            }
        }
    }

    // Keeps the order and any repeats of the writes and drops the other calls, so a comparison
    // fails on a second write of a key as well as on a missing one.
    std::vector<std::string> Writes()
    {
        std::vector<std::string> keys;
        for (const auto& call : Store().Calls()) {
            if (call.write) {
                keys.push_back(call.key);
            }
        }
        return keys;
    }

    // Has to be filled by a constructor, because SetUp hands it to the store before the test body
    // runs. Left empty, it stands for a first run.
    std::vector<Stored> stored;
};

class FirstRun : public EditorPreferencesTest {};

TEST_F(FirstRun, WritesEachDefaultOnceAndAppliesIt)
{
    EXPECT_EQ(Writes(), (std::vector<std::string>{"Topmost", "Pot Control"}));
    // The stored bytes include the terminating zero, so the expected string is two bytes long.
    EXPECT_EQ(StoredText("Topmost"), std::string("0") + '\0');
    EXPECT_EQ(StoredText("Pot Control"), std::string("1") + '\0');
    // A Topmost of 0 still runs the stay-on-top command: the window goes to the normal level.
    EXPECT_EQ(mainWindow.floating, std::vector<bool>{false});
    ASSERT_NE(editor->m_prefs, nullptr);
    EXPECT_EQ(editor->m_prefs->FindById(kPrefPotControl)->GetInt(), 1);
}

class StoredTopmost : public EditorPreferencesTest {
protected:
    StoredTopmost() { stored = {{"Topmost", "1"}, {"Pot Control", "0"}}; }
};

TEST_F(StoredTopmost, FloatsTheWindowAtOnceAndWritesNothing)
{
    EXPECT_TRUE(Writes().empty());
    // One entry means one request; a repeated request with the same value would fail here too.
    EXPECT_EQ(mainWindow.floating, std::vector<bool>{true});
    EXPECT_EQ(editor->m_prefs->FindById(kPrefTopmost)->GetInt(), 1);
    EXPECT_EQ(editor->m_prefs->FindById(kPrefPotControl)->GetInt(), 0);
}

class UnreadableTopmost : public EditorPreferencesTest {
protected:
    UnreadableTopmost() { stored = {{"Topmost", nullptr}, {"Pot Control", "1"}}; }
};

TEST_F(UnreadableTopmost, IsLeftAloneAndNotApplied)
{
    EXPECT_TRUE(Writes().empty());
    // Empty rather than {false}: a readable 0 sends the window a request, an unreadable value
    // sends none.
    EXPECT_TRUE(mainWindow.floating.empty());
    EXPECT_EQ(editor->m_prefs->FindById(kPrefTopmost)->GetInt(), 0);
}

class UnreadablePotControl : public EditorPreferencesTest {
protected:
    UnreadablePotControl() { stored = {{"Topmost", "0"}, {"Pot Control", nullptr}}; }
    void BeforeOpen() override
    {
        // The mode the knobs have before any preference is applied, which the toggle cannot show.
        g_potDragMode = kPotModeHorizontal;
        // Without this call the store would stay empty and the test would see a first run instead.
        EditorPreferencesTest::BeforeOpen();
    }
};

TEST_F(UnreadablePotControl, IsLeftAloneWhileTheKnobsTakeTheDefaultTheToggleShows)
{
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(editor->m_prefs->FindById(kPrefPotControl)->GetInt(), 1);
    EXPECT_EQ(g_potDragMode, kPotModeLinear);

    // What the page's toggle is told: the same value, from preferences made over this page.
    g_potDragMode = kPotModeHorizontal;
    // Emptied so that the messages examined below come from the second CPrefs.
    recorder->messages.clear();
    CPrefs again("com.Brevan.Kalmor", editor.get());
    again.CreatePreferences();
    const std::vector<SeenMessage> shown = recorder->Of(kMsgSetValue);
    std::vector<std::int32_t> potControl;
    for (const SeenMessage& m : shown) {
        if (m.id == kPrefPotControl) {
            potControl.push_back(m.intValue);
        }
    }
    EXPECT_EQ(potControl, std::vector<std::int32_t>{1});
    EXPECT_EQ(g_potDragMode, kPotModeLinear);
    EXPECT_TRUE(Writes().empty());
}

using EditorPreferenceChangeTest = EditorPreferencesTest;

TEST_F(EditorPreferenceChangeTest, EachChangeIsShownAnnouncedAndApplied)
{
    recorder->messages.clear();
    // The opening has already left a false here, from the default 0.
    mainWindow.floating.clear();
    auto* button = dynamic_cast<CControl*>(editor->m_page->FindById(kPrefTopmost, true));
    ASSERT_NE(button, nullptr);
    button->SetShown(false);
    ASSERT_TRUE(editor->m_prefs->SetValueById(kPrefTopmost, 1, true));

    // The page's keep-on-top button takes the value, also while hidden; then the announcement
    // that nothing handles; then the command, which the page manager takes before the tree sees it.
    EXPECT_EQ(button->GetValue(), 1);
    std::vector<SeenMessage> seen;
    for (const SeenMessage& m : recorder->messages) {
        if (!m.mouse) {
            seen.push_back(m);
        }
    }
    // A single message means that neither the button's new value nor the command shows up at the
    // recorder.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, kMsgPreferenceChanged);
    EXPECT_EQ(seen[0].id, kPrefTopmost);
    EXPECT_EQ(seen[0].floatValue, 0.0f);
    EXPECT_EQ(mainWindow.floating, std::vector<bool>{true});
    EXPECT_EQ(StoredText("Topmost"), std::string("1") + '\0');
}

TEST_F(EditorPreferenceChangeTest, AWriteThatFailsIsReportedAndTheChangeStillApplies)
{
    // Switched on after the opening, so the default 0 is already stored and has to survive the
    // failed write.
    Store().FailWrites(true);
    mainWindow.floating.clear();
    EXPECT_FALSE(editor->m_prefs->SetValueById(kPrefTopmost, 1, true));
    EXPECT_EQ(StoredText("Topmost"), std::string("0") + '\0');
    EXPECT_EQ(mainWindow.floating, std::vector<bool>{true});
}

TEST_F(EditorPreferenceChangeTest, AnIdWithoutPreferenceChangesNothing)
{
    // The first run has already written its defaults, so the count is compared with this one and
    // not with zero.
    const std::size_t writes = Store().Writes();
    EXPECT_FALSE(editor->m_prefs->SetValueById(kPrefTopmost + 1, 1, true));
    EXPECT_EQ(Store().Writes(), writes);
}

}  // namespace

namespace {

TEST_F(EditorPreferenceChangeTest, PotControlAboveZeroDragsKnobsLinearlyAndZeroOrBelowCircularly)
{
    // Loaded at opening: the default 1.
    EXPECT_EQ(g_potDragMode, kPotModeLinear);
    // Starting from linear, each row expects the mode that the row before did not leave, so a
    // message without effect would fail.
    const struct {
        std::int32_t value;
        std::int32_t mode;
    } cases[] = {{0, kPotModeCircular}, {2, kPotModeLinear}, {-3, kPotModeCircular}, {1, kPotModeLinear}};
    for (const auto& c : cases) {
        CCMsg change(kMsgValueChanged, kPrefPotControl, c.value, 0.0f, nullptr);
        EXPECT_TRUE(editor->HandleManagerMessage(&change));
        EXPECT_EQ(g_potDragMode, c.mode) << c.value;
    }
}

}  // namespace
