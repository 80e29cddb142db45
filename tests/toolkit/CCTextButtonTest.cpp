/*
 * Drives text buttons with mouse messages sent through a page and checks the values the root
 * receives, the button's state afterwards and the font its label is drawn with. The three
 * recording fonts log what they draw, so a repaint tells which state the button shows. A momentary
 * button is on only while held; a toggle changes on a release inside it. The table-driven tests
 * delete their button after each case so that the next one stands alone under the pointer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "toolkit/CCBitmapFont.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/CCTextButton.h"

namespace {

using controltest::ControlTest;
using controltest::Interruptions;
using controltest::RecordingFont;
using controltest::Source;

// As large as the button's rect, 50 - 20 by 32 - 20, so page pixel {49, 31} shows image pixel {29,
// 11}.
constexpr std::int32_t kButtonImage = 401;  // 30 x 12
constexpr std::int32_t kGlyphs = 402;
constexpr std::uint8_t kButtonTag = 1;

std::int32_t GlyphHook(std::uint8_t* cellWidth)
{
    *cellWidth = 4;
    return kGlyphs;
}

// A text button at {20, 20, 50, 32} with a normal, a hover and (when asked) a pressed font.
class CCTextButtonTest : public ControlTest {
protected:
    std::vector<PackEntry> Images() const override { return {{kButtonImage, 30, 12, kButtonTag}, {kGlyphs, 16, 5, 9}}; }

    CCTextButton* AddButton(bool toggle, bool withPressedFont = true)
    {
        auto* b = Add(new CCTextButton(230, {20, 20, 50, 32}, &m_normal, &m_hover, kButtonImage, nullptr, 0));
        b->SetToggleMode(toggle);
        if (withPressedFont) {
            b->SetPressedFont(&m_pressed);
        }
        b->SetText("12");
        return b;
    }

    // Which font the label is drawn with when the page is drawn now.
    std::string DrawnWith()
    {
        // The logs are emptied first so that they hold this repaint alone. The names are joined,
        // so a label drawn by two fonts would give "normalhover" and match no expected name.
        for (RecordingFont* f : {&m_normal, &m_hover, &m_pressed}) {
            f->m_drawn.clear();
        }
        Repaint();
        std::string drawn;
        if (!m_normal.m_drawn.empty()) {
            drawn += "normal";
        }
        if (!m_hover.m_drawn.empty()) {
            drawn += "hover";
        }
        if (!m_pressed.m_drawn.empty()) {
            drawn += "pressed";
        }
        return drawn;
    }

    // Buttons are given the addresses of these fonts. The button's own m_pressed, read in the
    // tests, is the flag for a held press and not this font.
    RecordingFont m_normal;
    RecordingFont m_hover;
    RecordingFont m_pressed;
};

TEST_F(CCTextButtonTest, ClicksReportTheirValues)
{
    struct Case {
        const char* name;
        bool toggle;
        std::int32_t start;
        CCPoint release;
        std::vector<std::int32_t> reported;
        std::int32_t end;
    };
    // A momentary button reports 1 when pressed and 0 when released; released inside, it adds a 1
    // for the click although its value stays 0. A toggle reports nothing until it is released
    // inside, then flips: 1 becomes 0, while 0 and -4 become 1.
    const Case cases[] = {
        {"momentary, released inside", false, 0, {30, 25}, {1, 0, 1}, 0},
        {"momentary, released outside", false, 0, {80, 25}, {1, 0}, 0},
        {"toggle on", true, 0, {30, 25}, {1}, 1},
        {"toggle off", true, 1, {30, 25}, {0}, 0},
        {"toggle from a negative value", true, -4, {30, 25}, {1}, 1},
        {"toggle released outside", true, 1, {80, 25}, {}, 1},
    };
    for (const Case& c : cases) {
        CCTextButton* button = AddButton(c.toggle);
        button->m_value = c.start;
        m_root->m_changes.clear();
        EXPECT_TRUE(Send(kMsgMouseDown, 30, 25)) << c.name;
        EXPECT_EQ(button->m_pressed, 1);
        // The pressed button takes the release even at {80, 25}, outside its rect; otherwise it
        // would stay pressed.
        EXPECT_TRUE(Send(kMsgMouseUp, c.release.x, c.release.y)) << c.name;
        EXPECT_EQ(m_root->Values(), c.reported) << c.name;
        EXPECT_EQ(button->GetValue(), c.end) << c.name;
        EXPECT_EQ(button->m_pressed, 0);
        EXPECT_FALSE(Send(kMsgMouseUp, 30, 25)) << "a release without a press is not the button's";
        delete button;
    }
}

TEST_F(CCTextButtonTest, PressOutsideOrWhileDisabledDoesNothing)
{
    CCTextButton* button = AddButton(false);
    EXPECT_FALSE(Send(kMsgMouseDown, 10, 25));
    button->SetEnabled(false, 255);
    EXPECT_FALSE(Send(kMsgMouseDown, 30, 25));
    EXPECT_TRUE(m_root->m_changes.empty());
    EXPECT_EQ(button->m_pressed, 0);
}

TEST_F(CCTextButtonTest, PressEndsWithoutAClickWhenTheButtonIsDisabledHiddenOrTakenOut)
{
    struct Case {
        const char* name;
        bool toggle;
        std::vector<std::int32_t> reported;  // the press's and the interruption's
    };
    // Interrupted, a momentary button reports its 0 but not the closing 1 that would count as a
    // click. A toggle has reported nothing at the press and so has nothing to take back.
    const Case cases[] = {{"momentary", false, {1, 0}}, {"toggle", true, {}}};
    for (const auto& interruption : Interruptions()) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + ", " + interruption.name;
            auto* button = Add(new CCTextButton(230, {20, 20, 50, 32}, &m_normal, &m_hover, kButtonImage, nullptr, 1));
            button->SetToggleMode(c.toggle);
            button->SetPressedFont(&m_pressed);
            m_root->m_changes.clear();
            ASSERT_TRUE(Send(kMsgMouseDown, 30, 25)) << name;
            interruption.end(m_root, button);
            EXPECT_EQ(button->m_pressed, 0) << name;
            EXPECT_EQ(m_root->Values(), c.reported) << name;
            // The interruption is undone before the repaint, because a hidden or removed button
            // would draw no label to check.
            interruption.undo(m_root, button);
            EXPECT_EQ(DrawnWith(), "normal") << name << ": no longer drawn pressed";
            EXPECT_FALSE(Send(kMsgMouseUp, 30, 25)) << name << ": the release is nobody's";
            EXPECT_EQ(m_root->Values(), c.reported) << name;
            EXPECT_EQ(button->GetValue(), 0) << name;
            delete button;
        }
    }

    // Disabled under the pointer, it drops its hover font.
    CCTextButton* button = AddButton(true);
    Move(30, 25, 0, 0);
    ASSERT_EQ(DrawnWith(), "hover");
    button->SetEnabled(false, 255);
    EXPECT_EQ(DrawnWith(), "normal");
    // A disabled button must not start hovering again on the next move over it.
    Move(31, 25, 0, 0);
    EXPECT_EQ(DrawnWith(), "normal");
}

TEST_F(CCTextButtonTest, FontFollowsTheState)
{
    struct Case {
        const char* name;
        bool toggle;
        bool pressedFont;
        std::int32_t value;
        bool hover;
        bool press;
        const char* font;
    };
    // The pressed font, when there is one, wins for a button that is on or held down; then comes
    // the hover font, then the normal one. Without a pressed font the last two cases differ
    // because a value set directly leaves the hover on, while a press clears it.
    const Case cases[] = {
        {"off", true, true, 0, false, false, "normal"},
        {"hovered", true, true, 0, true, false, "hover"},
        {"on", true, true, 1, false, false, "pressed"},
        {"on and hovered: pressed wins", true, true, 1, true, false, "pressed"},
        {"toggle held down", true, true, 0, true, true, "pressed"},
        {"momentary held down is on", false, true, 0, false, true, "pressed"},
        {"on without a pressed font", true, false, 1, true, false, "hover"},
        {"held down without a pressed font", true, false, 0, true, true, "normal"},  // the press ends the hover
    };
    for (const Case& c : cases) {
        CCTextButton* button = AddButton(c.toggle, c.pressedFont);
        button->m_value = c.value;
        if (c.hover) {
            EXPECT_FALSE(Move(30, 25, 0, 0)) << "a move is never the button's";
            EXPECT_EQ(button->m_hovering, 1);
        }
        if (c.press) {
            Send(kMsgMouseDown, 30, 25);
        }
        EXPECT_EQ(DrawnWith(), c.font) << c.name;
        delete button;
    }
    // The label, in the rect, aligned as the object says, over the background.
    CCTextButton* button = AddButton(true);
    button->m_textAlign = kAlignRight;
    // Called for its repaint: it empties the logs first, so exactly one drawn label is left to
    // look at.
    DrawnWith();
    ASSERT_EQ(m_normal.m_drawn.size(), 1u);
    EXPECT_EQ(m_normal.m_drawn[0].text, "12");
    EXPECT_EQ(m_normal.m_drawn[0].rect, (CCRect{20, 20, 50, 32}));
    EXPECT_EQ(m_normal.m_drawn[0].alignment, kAlignRight);
    EXPECT_EQ(At(20, 20), (Source{kButtonTag, 0, 0}));
    EXPECT_EQ(At(49, 31), (Source{kButtonTag, 29, 11}));

    Move(100, 100, 0, 0);
    EXPECT_EQ(button->m_hovering, 0);
    EXPECT_EQ(DrawnWith(), "normal");
}

TEST_F(CCTextButtonTest, WithoutAFontOfItsOwnTheSharedBitmapFontDraws)
{
    RegisterToolkitCallback(kToolkitHookDefaultBitmapFont, &GlyphHook);
    auto* button = Add(new CCTextButton(230, {20, 20, 50, 32}, nullptr, nullptr, 0, nullptr, 0));
    button->SetFont(nullptr);
    ASSERT_NE(CCFontManager::GetDefaultBitmapFont(), nullptr);
    EXPECT_EQ(button->CurrentFont(), CCFontManager::GetDefaultBitmapFont());
    delete button;
    // The hook is registered outside the fixture and would otherwise stay in place for later
    // tests.
    RegisterToolkitCallback(kToolkitHookDefaultBitmapFont, DefaultBitmapFontHook{nullptr});
}

TEST_F(CCTextButtonTest, LabelTextAndValuesFromOutside)
{
    CCTextButton* button = AddButton(true);
    button->SetText(nullptr);
    EXPECT_EQ(button->Text(), "");
    button->SetText("Entry 7");
    // Room for five characters and the terminator. With a size of 0, as below, not even the
    // terminator is written.
    char buffer[6];
    button->GetText(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Entry");
    char untouched[] = "keep";
    button->GetText(untouched, 0);
    EXPECT_STREQ(untouched, "keep");

    // The range is 0..0: a normalised value is the value itself.
    CCMsg set(kMsgSetValue, 230, 1.0f, true);
    EXPECT_TRUE(button->OnMessage(&set));
    EXPECT_EQ(button->GetValue(), 1);
    EXPECT_TRUE(m_root->m_changes.empty());
    // {0, 0} lies outside the rect and still gets the button's cursor number.
    EXPECT_EQ(button->CursorAt({0, 0}), 300);
}

}  // namespace
