/*
 * Exercises text boxes that open an inline editor when pressed. The page manager keeps the editor
 * in m_inlineEditor, and the fake host supplies its field, into which the tests put text and keys.
 * Return, Enter and closing the editor commit changed text; Escape drops it. The field closes with
 * the key, but the editor object stays until it is closed through the manager or replaced, and
 * only then reports an edit that ended without a commit. ValueBoxTest ties a box to a knob, so a
 * commit travels through a scaled parameter and comes back as formatted text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ControlFixture.h"
#include "platform/fake/FakeEditFieldHost.h"
#include "platform/fake/RecordingCursorHost.h"
#include "toolkit/CCEditCtrl.h"
#include "toolkit/CCPotControl.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CDevProcess.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

namespace {

using controltest::ControlTest;
using controltest::RecordingFont;
using controltest::Source;
using platform::EditAlignment;
using platform::FakeEditFieldHost;
using platform::PixelRect;

constexpr std::int32_t kBoxImage = 801;  // 60 x 12
constexpr std::uint8_t kBoxTag = 1;
constexpr std::int32_t kValueParameter = 12;  // shown as "%.1f" of a tenth
constexpr std::uint8_t kReturn = 13;
constexpr std::uint8_t kEnter = 3;
constexpr std::uint8_t kEscape = 27;

// A parameter table with one scaled parameter, as the pedal model gives the page.
struct ValueModel : CDevProcess {
    // The table comes first because the parameter is given a pointer to it. The parameter's raw
    // range is 0 to 100 and a tenth of it is shown: raw 25 reads "2.5".
    void CreateParameters() override
    {
        m_table = std::make_unique<ParameterTable>(20);
        m_parameters = m_table.get();
        m_parameters->SetOwner(this);
        m_value = std::make_unique<PARAMETER_GENERIC_INT32s>(kValueParameter, m_parameters, 0.0f, 0, 100);
        m_value->SetDisplayFormat(0.1f, "%.1f");
    }
    // The parameter goes while its table still exists. The members are destroyed before the base
    // class destructor runs, so the base's plain pointer to the table is cleared here.
    ~ValueModel() override
    {
        m_value.reset();
        m_parameters = nullptr;
    }
    std::unique_ptr<ParameterTable> m_table;
    std::unique_ptr<PARAMETER_GENERIC_INT32s> m_value;
};

// A page with a free text box at {20, 30, 60, 42} inside a panel; typing goes through the fake
// edit fields.
class CCTextCtrlTest : public ControlTest {
protected:
    std::vector<PackEntry> Images() const override { return {{kBoxImage, 60, 12, kBoxTag}}; }

    void SetUp() override
    {
        ControlTest::SetUp();
        // The panel is the parent of the boxes, and its rect decides whether a box may open an
        // editor: the box must lie wholly within it.
        m_panel = Add(new CCPageObject(CCRect{0, 0, 200, 100}));
    }

    CCTextCtrl* AddBox(std::int32_t id, const CCRect& rect, const char* text = "")
    {
        auto* box = new CCTextCtrl(id, rect, 0, nullptr, 0);
        m_panel->AddChild(box);
        box->SetText(text, false);
        return box;
    }

    // As the window does for every press in the page: the open editor is closed first.
    bool PressInPage(std::int32_t x, std::int32_t y)
    {
        // Closing commits changed text still waiting in the field and deletes the editor, so the
        // press that follows starts with no editor open. The result is that of the press alone.
        m_manager->CloseInlineEditor();
        return Send(kMsgMouseDown, x, y);
    }

    // Types the text into the open field and presses the key.
    void Type(const std::string& utf8, std::uint8_t key)
    {
        // A failed ASSERT leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(m_fields.SetText(utf8));
        EXPECT_TRUE(m_fields.SendKey(key));
    }

    FakeEditFieldHost m_fields;
    CCPageObject* m_panel = nullptr;
};

TEST_F(CCTextCtrlTest, FieldLiesOverTheBoxAtLeastSixteenByThirteenLessItsInset)
{
    struct Case {
        CCRect box;
        PixelRect field;
    };
    // The field is max(width, 16) - 2 wide and max(height, 13) - 2 high, starting one pixel right
    // of the box's left edge and level with its top. For the 40 x 12 box: left 20 + 1 = 21, right
    // 21 + 38 = 59, bottom 30 + 13 - 2 = 41.
    const Case cases[] = {
        {{20, 30, 30, 38}, {21, 30, 35, 41}},  // 10 x 8: 14 x 11, one pixel higher than the box's inside
        {{20, 30, 60, 42}, {21, 30, 59, 41}},
        {{20, 30, 36, 60}, {21, 30, 35, 58}},  // 16 wide counts as narrow: 16 is the least
        {{20, 30, 37, 43}, {21, 30, 36, 41}},
    };
    for (const Case& c : cases) {
        CCTextCtrl* box = AddBox(7, c.box, "x");
        EXPECT_TRUE(Send(kMsgMouseDown, c.box.left, c.box.top));
        ASSERT_FALSE(m_fields.Requests().empty());
        EXPECT_EQ(m_fields.Requests().back().rect, c.field) << c.box.Width() << " x " << c.box.Height();
        EXPECT_EQ(CCEditCtrl::FieldRect(c.box), (CCRect{c.field.left, c.field.top, c.field.right, c.field.bottom}));
        m_manager->CloseInlineEditor();
        delete box;
    }
}

TEST_F(CCTextCtrlTest, FieldTakesTheBoxTextAndAlignment)
{
    struct Case {
        std::int32_t align;
        EditAlignment field;
    };
    const Case cases[] = {{kAlignLeft, EditAlignment::kLeft},
                          {kAlignRight, EditAlignment::kRight},
                          {kAlignCenter, EditAlignment::kCenter},
                          {kAlignCenterEllipsis, EditAlignment::kLeft}};
    CCTextCtrl* box = AddBox(7, {20, 30, 60, 42}, "Caf\x8E");
    for (const Case& c : cases) {
        box->m_textAlign = c.align;
        // Each press closes the editor of the press before, so four requests are made and one
        // field is open at the end.
        PressInPage(30, 35);
        EXPECT_EQ(m_fields.Requests().back().alignment, c.field);
        EXPECT_EQ(m_fields.Requests().back().text, "Caf\xC3\xA9");  // Mac Roman shown as UTF-8
    }
    EXPECT_EQ(m_fields.OpenCount(), 1u);
    ASSERT_NE(m_manager->m_inlineEditor, nullptr);
    EXPECT_STREQ(m_manager->m_inlineEditor->m_initialText, "Caf\x8E");
}

TEST_F(CCTextCtrlTest, ReturnCommitsTheTrimmedTextAsTheBoxKeepsIt)
{
    struct Case {
        const char* name;
        std::string typed;
        std::int32_t maxLength;
        const char* committed;  // null: nothing
    };
    // Control bytes become spaces, the ends are trimmed, characters without a Mac Roman byte are
    // dropped, and the result is no longer than the smaller of m_maxLength and 127. The bytes a,
    // 0x01, b, 0x7F turn into "a b " and are trimmed to "a b". The literals are split before b
    // because b is a hex digit and would be read into the escape.
    const Case cases[] = {
        {"spaces around", "  12 ", 255, "12"},
        {"tabs become spaces first", "\t7\t", 255, "7"},
        {"control bytes inside", "a\x01" "b\x7F", 255, "a b"},
        {"spaces only", "   ", 255, nullptr},
        {"nothing typed", "", 255, nullptr},
        {"the box's limit", "123456", 4, "1234"},
        {"the limit counts the box's bytes, not UTF-8's", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\x8E\x8E\x8E"},
        {"never more than 127", std::string(200, 'x'), 255, nullptr},
        {"what Mac Roman lacks is left out", "a\xE4\xB8\xAD" "b", 255, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCTextCtrl* box = AddBox(7, {20, 30, 60, 42}, "old");
        box->m_maxLength = c.maxLength;
        m_root->m_editEnded.clear();
        ASSERT_TRUE(PressInPage(30, 35));
        Type(c.typed, kReturn);
        EXPECT_EQ(m_fields.OpenCount(), 0u) << "Return closes the field";
        ASSERT_NE(m_manager->m_inlineEditor, nullptr);
        if (c.committed != nullptr) {
            EXPECT_STREQ(box->Text(), c.committed);
        } else if (c.typed.size() > 127) {
            EXPECT_EQ(std::string(box->Text()), std::string(127, 'x'));
        } else {
            EXPECT_STREQ(box->Text(), "old");
        }
        // No case types "old", so a changed text stands for a commit. The editor must be closed
        // before m_editEnded is compared, since that is when it reports.
        const bool committed = std::strcmp(box->Text(), "old") != 0;
        m_manager->CloseInlineEditor();
        // An editor that never committed says so when it goes; the box passes it up.
        EXPECT_EQ(m_root->m_editEnded, committed ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{7});
        delete box;
    }
}

TEST_F(CCTextCtrlTest, EnterCommitsAndEscapeCancels)
{
    CCTextCtrl* box = AddBox(7, {20, 30, 60, 42}, "old");
    PressInPage(30, 35);
    Type("new", kEnter);
    EXPECT_STREQ(box->Text(), "new");

    PressInPage(30, 35);
    Type("other", kEscape);
    EXPECT_EQ(m_fields.OpenCount(), 0u);
    EXPECT_STREQ(box->Text(), "new");
    EXPECT_TRUE(m_root->m_editEnded.empty()) << "the box hears of it only when the editor goes";
    EXPECT_FALSE(m_fields.SendKey(kReturn)) << "the closed field takes no keys";
    PressInPage(150, 90);  // the next press in the page deletes it
    EXPECT_EQ(m_manager->m_inlineEditor, nullptr);
    EXPECT_EQ(m_root->m_editEnded, std::vector<std::int32_t>{7});
    EXPECT_STREQ(box->Text(), "new");

    // Other keys are the field's own.
    PressInPage(30, 35);
    EXPECT_FALSE(m_fields.SendKey('a'));
    EXPECT_FALSE(m_fields.SendKey(9));
    EXPECT_EQ(m_fields.OpenCount(), 1u);
}

TEST_F(CCTextCtrlTest, ClosingByAPressCommitsWhatWasTyped)
{
    CCTextCtrl* box = AddBox(7, {20, 30, 60, 42}, "old");
    PressInPage(30, 35);
    ASSERT_TRUE(m_fields.SetText(" typed "));
    PressInPage(150, 90);
    EXPECT_STREQ(box->Text(), "typed");
    EXPECT_EQ(m_fields.OpenCount(), 0u);
    EXPECT_TRUE(m_root->m_editEnded.empty());
}

TEST_F(CCTextCtrlTest, SecondBoxOpeningCommitsTheFirstBoxText)
{
    CCTextCtrl* first = AddBox(7, {20, 30, 60, 42}, "one");
    CCTextCtrl* second = AddBox(8, {20, 50, 60, 62}, "two");
    Send(kMsgMouseDown, 30, 35);
    ASSERT_TRUE(m_fields.SetText("uno"));
    // Without the window closing it first: the new editor closes its predecessor.
    EXPECT_TRUE(Send(kMsgMouseDown, 30, 55));
    EXPECT_STREQ(first->Text(), "uno");
    EXPECT_EQ(m_fields.OpenCount(), 1u);
    EXPECT_TRUE(m_fields.IsOpen(1));
    EXPECT_EQ(m_fields.Text(), "two");
    ASSERT_NE(m_manager->m_inlineEditor, nullptr);
    EXPECT_EQ(m_manager->m_inlineEditor->m_ownerBox, second);
    Type("dos", kReturn);
    EXPECT_STREQ(second->Text(), "dos");
    EXPECT_STREQ(first->Text(), "uno");
}

TEST_F(CCTextCtrlTest, OnlyABoxWhollyInsideItsParentInAManagedTreeOpensAnEditor)
{
    platform::RecordingCursorHost cursors;
    // The point pressed, {195, 35}, is in both the box and the panel, but the box ends at 230 and
    // the panel at 200, so no editor opens.
    CCTextCtrl* sticking = AddBox(7, {190, 30, 230, 42});  // past the panel's right edge
    EXPECT_FALSE(Send(kMsgMouseDown, 195, 35));
    EXPECT_TRUE(m_fields.Requests().empty());
    // The box answers with its cursor number inside its rect and with 0 at x = 230, as the right
    // edge is not part of it. A move over the box turns the 300 into the pointing hand.
    EXPECT_EQ(sticking->CursorAt({195, 35}), 300);
    EXPECT_EQ(sticking->CursorAt({230, 35}), 0);
    Move(195, 35, 0, 0);
    EXPECT_EQ(cursors.Shapes().back(), platform::CursorShape::PointingHand);

    CCTextCtrl* disabled = AddBox(8, {20, 30, 60, 42});
    disabled->SetEnabled(false, 255);
    EXPECT_FALSE(Send(kMsgMouseDown, 30, 35));

    // A tree no page manager holds: nobody would keep and delete the editor.
    CCPageObject loose(CCRect{0, 0, 100, 100});
    auto* outside = new CCTextCtrl(9, CCRect{10, 10, 50, 22}, 0, nullptr, 0);
    loose.AddChild(outside);
    // No manager routes this press, so it is handed to the box directly. The box lies inside its
    // parent; what it lacks is a page manager.
    CCMouseMsg press = pagetest::Mouse(kMsgMouseDown, 20, 15);
    EXPECT_FALSE(outside->OnMouse(&press));
    EXPECT_TRUE(m_fields.Requests().empty());
}

TEST_F(CCTextCtrlTest, DeletingTheBoxClosesItsEditorSilently)
{
    CCTextCtrl* box = AddBox(7, {20, 30, 60, 42}, "old");
    PressInPage(30, 35);
    ASSERT_TRUE(m_fields.SetText("typed"));
    // With the box gone there is nobody to take the text or the report, so "typed" is dropped, and
    // the later Return must not reach a deleted editor or box.
    delete box;
    EXPECT_EQ(m_manager->m_inlineEditor, nullptr);
    EXPECT_EQ(m_fields.OpenCount(), 0u);
    EXPECT_TRUE(m_root->m_editEnded.empty());
    EXPECT_FALSE(m_fields.SendKey(kReturn));
}

TEST_F(CCTextCtrlTest, EditorWithoutAFieldCommitsNothingAndStillSaysWhenItGoes)
{
    CCTextCtrl* box = AddBox(7, {20, 30, 60, 42}, "old");
    // The host refuses the field, but the press is still taken and the editor kept. It has no text
    // to read, so closing it leaves "old" and reports the end for id 7.
    m_fields.SetFailing(true);
    EXPECT_TRUE(PressInPage(30, 35));
    ASSERT_NE(m_manager->m_inlineEditor, nullptr);
    EXPECT_FALSE(m_manager->m_inlineEditor->HasField());
    PressInPage(150, 90);
    EXPECT_STREQ(box->Text(), "old");
    EXPECT_EQ(m_root->m_editEnded, std::vector<std::int32_t>{7});
}

// A value box under a knob bound to the scaled parameter; value changes reach the table as the
// editor's routing would store them.
class ValueBoxTest : public CCTextCtrlTest {
protected:
    void SetUp() override
    {
        CCTextCtrlTest::SetUp();
        // The model is linked and attached before the knob and the box are made, since the box
        // shows the parameter's text, "0.0", as soon as it is attached to the knob.
        m_manager->m_process = &m_model;
        m_model.m_pageManager = m_manager.get();
        m_model.Attach();
        m_root->m_onChange = [this](const CCMsg& msg) {
            m_model.GetParameterTable()->SetValue(msg.m_id, msg.m_floatValue);
        };
        m_knob = new CCPotControl(kValueParameter, {20, 60, 60, 100}, 0, 100, 0, 0, true, nullptr, 0, 0);
        m_knob->m_raw = 1;
        m_panel->AddChild(m_knob);
        m_box = AddBox(kIdNone, {20, 30, 60, 42});
        m_knob->AttachTextCtrl(m_box);
    }
    void TearDown() override
    {
        // The manager belongs to the base fixture and would outlive m_model, a member of this
        // class, so it is deleted first, while its m_process is still valid.
        m_manager.reset();
        CCTextCtrlTest::TearDown();
    }

    ValueModel m_model;
    CCPotControl* m_knob = nullptr;
    CCTextCtrl* m_box = nullptr;
};

TEST_F(ValueBoxTest, TypedValueGoesThroughTheParameterAndTheBoxShowsItsText)
{
    struct Case {
        const char* typed;
        std::int32_t knob;
        const char* shown;
    };
    // Typed text is read in shown units, divided by 0.1 and held to the range 0 to 100: "4.04"
    // gives 40.4, is stored as 40 and comes back as "4.0"; "99" gives 990, is held at 100 and
    // shows "10.0". The box shows the parameter's text and not the typed one, so " 7 " turns into
    // "7.0".
    const Case cases[] = {
        {"2.5", 25, "2.5"},
        {" 7 ", 70, "7.0"},
        {"99", 100, "10.0"},  // the parameter's limit
        {"abc", 0, "0.0"},    // no number: the clamped zero
        {"4.04", 40, "4.0"},
    };
    EXPECT_STREQ(m_box->Text(), "0.0");
    for (const Case& c : cases) {
        ASSERT_TRUE(PressInPage(30, 35));
        ASSERT_NE(m_manager->m_inlineEditor, nullptr);
        EXPECT_EQ(m_manager->m_inlineEditor->m_id, kValueParameter) << "the editor speaks for the knob";
        Type(c.typed, kReturn);
        EXPECT_EQ(m_knob->GetValue(), c.knob) << c.typed;
        EXPECT_STREQ(m_box->Text(), c.shown) << c.typed;
    }
}

TEST_F(ValueBoxTest, CommitRunsUnderThePageManagerLock)
{
    bool heldElsewhere = false;
    m_root->m_onChange = [&](const CCMsg&) {
        // The lock is tried from a second thread because its holder cannot test it this way: a
        // recursive mutex would let the holder in again, and for a plain one the attempt is
        // undefined. A lock gained by the probe is given back at once.
        std::thread other([&] {
            heldElsewhere = !m_manager->m_mutex.try_lock();
            if (!heldElsewhere) {
                m_manager->m_mutex.unlock();
            }
        });
        other.join();
    };
    PressInPage(30, 35);
    Type("3", kReturn);
    EXPECT_EQ(m_knob->GetValue(), 30);
    EXPECT_TRUE(heldElsewhere);
}

TEST_F(ValueBoxTest, OnlyTextTheUserChangedIsCommittedOverAValueThatMovedMeanwhile)
{
    enum class Close { kPressElsewhere, kReturn, kOtherBox };
    struct Case {
        const char* name;
        const char* typed;  // null: the field is left as it opened
        Close close;
        std::int32_t knob;
        const char* shown;
    };
    // The knob starts at 10, shown as "1.0", and is moved to 55 while the field still says "1.0".
    // Committing that old text would throw the knob back to 10, so a field left alone or typed
    // back to "1.0" is not committed and 55 stays.
    const Case cases[] = {
        {"untouched, a press elsewhere", nullptr, Close::kPressElsewhere, 55, "5.5"},
        {"untouched, Return", nullptr, Close::kReturn, 55, "5.5"},
        {"untouched, another box opens", nullptr, Close::kOtherBox, 55, "5.5"},
        {"typed back to what it opened with", "1.0", Close::kPressElsewhere, 55, "5.5"},
        {"typed, a press elsewhere", "3", Close::kPressElsewhere, 30, "3.0"},
        {"typed, Return", "2.5", Close::kReturn, 25, "2.5"},
    };
    CCTextCtrl* other = AddBox(kIdNone, {80, 30, 120, 42}, "other");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_knob->SetValue(10, true, true, false);
        ASSERT_STREQ(m_box->Text(), "1.0");
        ASSERT_TRUE(PressInPage(30, 35));
        // The wheel or the pedal moves the knob while its editor is open.
        m_knob->SetValue(55, true, true, false);
        if (c.typed != nullptr) {
            ASSERT_TRUE(m_fields.SetText(c.typed));
        }
        switch (c.close) {
        case Close::kPressElsewhere:
            PressInPage(150, 90);
            break;
        case Close::kReturn:
            EXPECT_TRUE(m_fields.SendKey(kReturn));
            EXPECT_EQ(m_fields.OpenCount(), 0u);
            m_manager->CloseInlineEditor();
            break;
        case Close::kOtherBox:
            ASSERT_TRUE(Send(kMsgMouseDown, 90, 35));
            m_manager->CloseInlineEditor();
            EXPECT_STREQ(other->Text(), "other");
            break;
        }
        EXPECT_EQ(m_manager->m_inlineEditor, nullptr);
        EXPECT_EQ(m_knob->GetValue(), c.knob);
        EXPECT_FLOAT_EQ(m_model.GetParameterTable()->GetValue(kValueParameter), static_cast<float>(c.knob));
        EXPECT_STREQ(m_box->Text(), c.shown);
    }
}

TEST_F(ValueBoxTest, ACommitRunsOnceWhateverTheChangeItMakesSetsOff)
{
    // The change may run a nested loop (an alert) in which the field still takes keys, or close
    // the editor: neither commits the text a second time. Typed with spaces around it, the field
    // still differs from the text committed, so only the commit's own mark stops a second one.
    const struct {
        const char* name;
        std::function<void()> again;
    } cases[] = {
        {"Return pressed again", [this] { m_fields.SendKey(kReturn); }},
        {"Enter pressed again", [this] { m_fields.SendKey(kEnter); }},
        {"the editor closed", [this] { m_manager->m_inlineEditor->Close(); }},
    };
    for (const char* typed : {"3", " 3 "}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", typed '" << typed << "'");
            int changes = 0;
            m_root->m_onChange = [&](const CCMsg& msg) {
                m_model.GetParameterTable()->SetValue(msg.m_id, msg.m_floatValue);
                // Only the first change sets off the second attempt. A repeated commit would then
                // show as a count of 2 instead of repeating itself without end.
                if (++changes == 1) {
                    c.again();
                }
            };
            ASSERT_TRUE(PressInPage(30, 35));
            Type(typed, kReturn);
            EXPECT_EQ(changes, 1);
            EXPECT_EQ(m_knob->GetValue(), 30);
            EXPECT_EQ(m_fields.OpenCount(), 0u);
            m_manager->CloseInlineEditor();
            // Puts the knob back to 0, so that typing 3 is a change again in the next pass.
            m_knob->SetValue(0, false, false, false);
        }
    }
}

TEST_F(ValueBoxTest, EditEndedGoesToTheOwnerAndSetValueShowsTheParameter)
{
    PressInPage(30, 35);
    Type("", kEscape);
    m_manager->CloseInlineEditor();
    EXPECT_TRUE(m_root->m_editEnded.empty()) << "with an owner the box passes nothing up";

    // A free box bound by its own id shows its parameter's text when the model sets it.
    CCTextCtrl* free = AddBox(kValueParameter, {80, 30, 120, 42});
    // The table is set first because the box takes its text from there: 33 is shown as "3.3".
    m_model.GetParameterTable()->SetValue(kValueParameter, 33.0f);
    CCMsg set(kMsgSetValue, kValueParameter, 0.33f, true);
    EXPECT_TRUE(free->OnMessage(&set));
    EXPECT_STREQ(free->Text(), "3.3");
    CCTextCtrl* unbound = AddBox(15, {80, 50, 120, 62}, "keep?");
    CCMsg none(kMsgSetValue, 15, 0.0f, true);
    EXPECT_TRUE(unbound->OnMessage(&none));
    EXPECT_STREQ(unbound->Text(), "");  // no parameter: empty

    // A free box whose id has a parameter shows the parameter's text after a commit.
    PressInPage(90, 35);
    Type("5", kReturn);
    EXPECT_EQ(free->GetValue(), 50);  // typed in the parameter's units
    EXPECT_STREQ(free->Text(), "5.0");
}

TEST_F(CCTextCtrlTest, FreeBoxKeepsTheTypedTextAndTakesItsValueFromIt)
{
    CCTextCtrl* box = AddBox(7, {20, 30, 60, 42});
    PressInPage(30, 35);
    Type("My Preset 3", kReturn);
    EXPECT_STREQ(box->Text(), "My Preset 3");
}

TEST_F(CCTextCtrlTest, BackgroundKeepsItsEndCapAndTheTextIsDrawnInTheBox)
{
    RecordingFont font;
    auto* box = new CCTextCtrl(7, CCRect{20, 30, 60, 42}, kBoxImage, nullptr, 0);
    m_panel->AddChild(box);
    box->SetEndCapWidth(7);
    box->SetFont(&font);
    box->m_textAlign = kAlignCenter;
    box->SetText("12", false);
    Repaint();
    std::vector<Source> expected;
    // The box is 40 wide and the image 60. With an end cap of 7, the first 40 - 7 = 33 columns
    // come from the image's left, 0 to 32, and the last 7 from its right end, 53 to 59; the
    // columns between are skipped.
    for (std::int32_t x = 0; x <= 32; ++x) {
        expected.push_back({kBoxTag, x, 4});
    }
    for (std::int32_t x = 53; x <= 59; ++x) {
        expected.push_back({kBoxTag, x, 4});
    }
    // Row reads x = 20 to 60, and 60 is already outside the box, so an empty Source closes the
    // list. Page row 34 is image row 34 - 30 = 4.
    expected.push_back({});
    EXPECT_EQ(Row(34, 20, 61), expected);
    ASSERT_FALSE(font.m_drawn.empty());
    EXPECT_EQ(font.m_drawn.back().text, "12");
    EXPECT_EQ(font.m_drawn.back().rect, (CCRect{20, 30, 60, 42}));
    EXPECT_EQ(font.m_drawn.back().alignment, kAlignCenter);

    // The origin form takes the image's size; a hovered box with a tint tints the image.
    auto* sized = new CCTextCtrl(8, CCPoint{20, 60}, kBoxImage, nullptr, 0);
    m_panel->AddChild(sized);
    EXPECT_EQ(sized->GetRect(), (CCRect{20, 60, 80, 72}));
    sized->SetFont(nullptr);
    sized->m_hoverTint = {230, 226, 175, 255};
    Move(40, 65, 0, 0);
    Repaint();
    // The tint changes the pixels, so they do not match the image again until the pointer has
    // left.
    EXPECT_NE(At(20, 60), (Source{kBoxTag, 0, 0}));
    Move(150, 10, 0, 0);
    Repaint();
    EXPECT_EQ(At(20, 60), (Source{kBoxTag, 0, 0}));
}

TEST_F(CCTextCtrlTest, TextIsCutToTheLimitAndCopiedOutWithinTheBuffer)
{
    CCTextCtrl* box = AddBox(7, {20, 30, 60, 42});
    box->m_maxLength = 5;
    box->SetText("Threshold", false);
    EXPECT_STREQ(box->Text(), "Thres");
    box->SetText(nullptr, false);
    EXPECT_STREQ(box->Text(), "");
    box->m_maxLength = 255;
    // Of the 300 characters 255 are kept, and the 4-byte buffer below has room for 3 of them
    // beside the terminator.
    box->SetText(std::string(300, 'y').c_str(), false);
    EXPECT_EQ(std::strlen(box->Text()), 255u);
    char buffer[4];
    box->GetText(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "yyy");
    char untouched[] = "keep";
    box->GetText(untouched, 0);
    EXPECT_STREQ(untouched, "keep");
}

}  // namespace
