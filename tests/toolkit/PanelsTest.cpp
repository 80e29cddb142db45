/*
 * Puts panels, indicator lights, labels and progress bars on a page and checks who receives a
 * press, which rectangle a control takes from its images and which image pixels are drawn. Every
 * image has its own tag, so a drawn pixel can be traced to an image and a position in it. The
 * mouse tests send messages through the page manager and read a shared log of receivers; the
 * drawing tests repaint and then probe single points. Some tests also delete their controls and
 * check that no bitmap reference is left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ControlFixture.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCIndicator.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCSimpleProgress.h"
#include "toolkit/CCStaticTextCtrl.h"

namespace {

using controltest::ControlTest;
using controltest::RecordingFont;
using controltest::Source;
using pagetest::Log;
using pagetest::Probe;
using pagetest::ProbeControl;

constexpr std::int32_t kPanelImage = 301;     // 40 x 30
constexpr std::int32_t kLightStrip = 302;     // two frames of 5 x 5
constexpr std::int32_t kProgressFrame = 303;  // 50 x 10
constexpr std::int32_t kProgressBar = 304;    // 40 x 6
constexpr std::int32_t kLabelImage = 305;     // 30 x 10
constexpr std::uint8_t kPanelTag = 1;
constexpr std::uint8_t kLightTag = 2;
constexpr std::uint8_t kFrameTag = 3;
constexpr std::uint8_t kBarTag = 4;
constexpr std::uint8_t kLabelTag = 5;

class PanelsTest : public ControlTest {
protected:
    std::vector<PackEntry> Images() const override
    {
        // The light strip is registered as one image of 10 x 5; the indicator divides it by its
        // frame count to get frames 5 wide.
        return {{kPanelImage, 40, 30, kPanelTag},
                {kLightStrip, 10, 5, kLightTag},
                {kProgressFrame, 50, 10, kFrameTag},
                {kProgressBar, 40, 6, kBarTag},
                {kLabelImage, 30, 10, kLabelTag}};
    }
};

TEST_F(PanelsTest, ModalPanelKindDecidesWhatAPressDoes)
{
    enum class Where { kOnItsControl, kOnAFreeSpot, kOutside };
    struct Case {
        std::int32_t kind;
        Where where;
        bool closes;
    };
    // A press on the panel's own control closes no kind, and a press outside closes every kind.
    // The kinds differ only on a free spot of the panel: 0 and 2 close, 1 and 3 stay open.
    const Case cases[] = {
        {0, Where::kOnItsControl, false}, {0, Where::kOnAFreeSpot, true},  {0, Where::kOutside, true},
        {1, Where::kOnItsControl, false}, {1, Where::kOnAFreeSpot, false}, {1, Where::kOutside, true},
        {2, Where::kOnItsControl, false}, {2, Where::kOnAFreeSpot, true},  {2, Where::kOutside, true},
        {3, Where::kOnItsControl, false}, {3, Where::kOnAFreeSpot, false}, {3, Where::kOutside, true},
    };
    Log log;
    // Covers the whole page and takes the mouse, so a press that got past the modal panel would
    // show up in the log.
    auto* behind = Add(new ProbeControl(log, 20, {0, 0, kWidth, kHeight}));
    behind->m_takeMouse = true;
    for (const Case& c : cases) {
        // Handed to the manager through ShowModal and not added to the page like the other
        // objects.
        auto* panel = new CCModalPanel(CCPoint{100, 50}, kPanelImage, c.kind, false, nullptr, 0);
        ASSERT_EQ(panel->GetRect(), (CCRect{100, 50, 140, 80}));
        auto* button = new ProbeControl(log, 21, {5, 5, 15, 15});  // at {105, 55} once added
        button->m_takeMouse = true;
        panel->AddChild(button);
        m_manager->ShowModal(panel);
        log.clear();

        // The button covers 105 to 115 across and 55 to 65 down, so (110, 60) hits it, (130, 70)
        // hits only the panel, and (10, 10) misses both.
        const CCPoint at = c.where == Where::kOnItsControl ? CCPoint{110, 60}
                           : c.where == Where::kOnAFreeSpot ? CCPoint{130, 70}
                                                            : CCPoint{10, 10};
        // While a modal panel is up the send returns false in every case, even for the press on
        // the button.
        EXPECT_FALSE(Send(kMsgMouseDown, at.x, at.y));
        EXPECT_EQ(m_manager->m_modalPanel == nullptr, c.closes) << "kind " << c.kind << " at " << at.x << "," << at.y;
        for (const CCPageObject* r : pagetest::ReceiversOf(log, kMsgMouseDown)) {
            EXPECT_NE(r, behind) << "kind " << c.kind << ": nothing behind the panel sees the press";
        }
        // Takes down a panel that the press left open, so the next case starts without one.
        m_manager->ShowModal(nullptr);
    }
}

TEST_F(PanelsTest, ModalPanelAnswersHitQueriesForKindsOneAndTwo)
{
    Log log;
    for (std::int32_t kind : {0, 1, 2, 3}) {
        auto* panel = new CCModalPanel(CCPoint{100, 50}, kPanelImage, kind, false, nullptr, 0);
        auto* button = new ProbeControl(log, 21, {5, 5, 15, 15});
        panel->AddChild(button);
        m_manager->ShowModal(panel);
        CCMouseMsg query = pagetest::Mouse(kMsgHitQuery, 110, 60);
        m_manager->DispatchEvent(&query);
        // The object that answers a hit query is left in m_sender. Kinds 1 and 2 answer for
        // themselves, while kinds 0 and 3 let the button under the point answer.
        const CCPageObject* expected = kind == 1 || kind == 2 ? static_cast<CCPageObject*>(panel) : button;
        EXPECT_EQ(query.m_sender, expected) << "kind " << kind;
        EXPECT_TRUE(panel->HitTest({110, 60})) << "a point over its own control is inside the panel";
        // The panel spans x 100 to 140 and its right edge is exclusive.
        EXPECT_FALSE(panel->HitTest({140, 60}));
        m_manager->ShowModal(nullptr);
    }
}

TEST_F(PanelsTest, PanelTakesNoPressSoTheNextObjectGetsIt)
{
    Log log;
    auto* panel = Add(new CCPanel(CCRect{10, 10, 110, 60}, kPanelImage, false, nullptr, 0));
    // Lies under the same point and takes the press, which shows that the panel declined it.
    auto* later = Add(new Probe(log, {0, 0, kWidth, kHeight}));
    later->m_takes = {kMsgMouseDown};
    EXPECT_EQ(panel->GetId(), kIdNone);
    EXPECT_TRUE(Send(kMsgMouseDown, 50, 30));
    EXPECT_EQ(pagetest::ReceiversOf(log, kMsgMouseDown), std::vector<const CCPageObject*>{later});

    // Its children still get their input through the tree.
    auto* child = new ProbeControl(log, 22, {5, 5, 25, 25});
    child->m_takeMouse = true;
    panel->AddChild(child);
    log.clear();
    EXPECT_TRUE(Send(kMsgMouseDown, 20, 20));
    // The child takes the press, so the later object no longer sees it.
    EXPECT_EQ(pagetest::ReceiversOf(log, kMsgMouseDown), std::vector<const CCPageObject*>{child});
}

TEST_F(PanelsTest, PanelDrawsItsImageAtItsTopLeftAndSizesItselfByIt)
{
    auto* sized = Add(new CCPanel(CCPoint{20, 30}, kPanelImage, false, nullptr, 0));
    // No image is registered under 999, and the panel below asks for image 0. Both end up with an
    // empty rectangle and draw nothing.
    auto* missing = Add(new CCPanel(CCPoint{20, 30}, 999, false, nullptr, 0));
    auto* bare = Add(new CCModalPanel(CCPoint{5, 5}, 0, 1, false, nullptr, 0));
    EXPECT_EQ(sized->GetRect(), (CCRect{20, 30, 60, 60}));
    EXPECT_TRUE(missing->GetRect().IsEmpty());
    EXPECT_TRUE(bare->GetRect().IsEmpty());
    Repaint();
    EXPECT_EQ(At(20, 30), (Source{kPanelTag, 0, 0}));
    EXPECT_EQ(At(59, 59), (Source{kPanelTag, 39, 29}));
    EXPECT_EQ(At(60, 59), Source{});
    delete sized;
    // The two panels without an image still exist at this point, so a zero total also shows that
    // they hold no reference.
    EXPECT_EQ(GetBitmapManager()->TotalReferences(), 0);
}

TEST_F(PanelsTest, IndicatorShowsTheFrameOfItsValue)
{
    struct Case {
        std::int32_t value;
        float setTo;  // < 0: no message
        std::int32_t frame;
    };
    // The strip has two frames, so the values run from 0 to 1. The value 7 is passed to the
    // constructor and must still pick frame 1, not read beyond the strip.
    const Case cases[] = {
        {0, -1.0f, 0},
        {1, -1.0f, 1},
        {0, 1.0f, 1},   // a normalised 1.0 is the last frame
        {1, 0.0f, 0},
        {7, -1.0f, 1},  // a value past the last frame shows the last one
    };
    for (const Case& c : cases) {
        auto* light = Add(new CCIndicator(40, CCPoint{30, 40}, kLightStrip, 2, c.value, true, nullptr, 0));
        ASSERT_EQ(light->GetRect(), (CCRect{30, 40, 35, 45}));
        EXPECT_EQ(light->GetMax(), 1);
        if (c.setTo >= 0.0f) {
            CCMsg set(kMsgSetValue, 40, c.setTo, true);
            EXPECT_TRUE(light->OnMessage(&set));
        }
        Repaint();
        // Frame n starts at column 5 * n of the strip, so frame 1 shows column 5 at the left edge
        // of the light.
        EXPECT_EQ(At(30, 40), (Source{kLightTag, 5 * c.frame, 0})) << c.value << " " << c.setTo;
        EXPECT_EQ(At(35, 40), Source{});
        delete light;
    }
    auto* missing = Add(new CCIndicator(40, CCPoint{30, 40}, 999, 2, 0, true, nullptr, 0));
    EXPECT_TRUE(missing->GetRect().IsEmpty());
    // The maximum comes from the frame count and not from the image, so it is 1 even when the
    // image does not load.
    EXPECT_EQ(missing->GetMax(), 1);
    EXPECT_FALSE(Send(kMsgMouseDown, 30, 40));
}

TEST_F(PanelsTest, StaticTextDrawsItsLabelOverItsImageAndTakesNoMouse)
{
    RecordingFont font;
    auto* label = Add(new CCStaticTextCtrl(285, {40, 20, 70, 30}, &font, kLabelImage, nullptr, 0));
    label->m_textAlign = kAlignRight;
    label->SetText("Level");
    // Drops whatever was recorded earlier, so the count below covers a single repaint.
    font.m_drawn.clear();
    Repaint();
    EXPECT_EQ(At(40, 20), (Source{kLabelTag, 0, 0}));
    ASSERT_EQ(font.m_drawn.size(), 1u);
    EXPECT_EQ(font.m_drawn[0].text, "Level");
    // The text gets the whole rectangle of the control; the alignment is passed on for the font to
    // apply.
    EXPECT_EQ(font.m_drawn[0].rect, (CCRect{40, 20, 70, 30}));
    EXPECT_EQ(font.m_drawn[0].alignment, kAlignRight);

    // A null text is stored as an empty string.
    label->SetText(nullptr);
    EXPECT_EQ(label->Text(), "");
    EXPECT_FALSE(label->HitTest({45, 25}));
    EXPECT_FALSE(Send(kMsgMouseDown, 45, 25));
    Move(45, 25, 0, 0);
    // Moving over the label leaves no hovered object, which follows from its hit test failing even
    // inside its rectangle.
    EXPECT_EQ(m_manager->m_hoveredObject, nullptr);
}

TEST_F(PanelsTest, GetTextCutsAtTheBufferAndWritesNothingIntoNoBuffer)
{
    CCStaticTextCtrl label(285, {0, 0, 10, 10}, nullptr, 0, nullptr, 0);
    label.SetText("Threshold");
    struct Case {
        std::size_t length;
        const char* text;
    };
    // The length includes the terminator: 10 just holds the nine letters of "Threshold", 4 leaves
    // room for "Thr", and 1 for the terminator alone.
    const Case cases[] = {{64, "Threshold"}, {10, "Threshold"}, {4, "Thr"}, {1, ""}};
    for (const Case& c : cases) {
        char buffer[64];
        // No zero byte is left in the buffer, so the terminator that the comparison relies on has
        // to come from GetText.
        std::memset(buffer, 'x', sizeof buffer);
        label.GetText(buffer, c.length);
        EXPECT_STREQ(buffer, c.text) << c.length;
    }
    char untouched[4] = {'a', 'b', 'c', '\0'};
    label.GetText(untouched, 0);
    EXPECT_STREQ(untouched, "abc");
    // There is nothing to compare: the call passes if it returns without writing through the null
    // pointer.
    label.GetText(nullptr, 8);
}

TEST_F(PanelsTest, ProgressBarGrowsFromItsLeftEdgeInsideItsFrame)
{
    // The 40 x 6 bar centred in the 50 x 10 frame: it starts at (5, 2) inside.
    struct Case {
        std::int32_t value;
        std::int32_t width;  // of the bar drawn
    };
    // The width is value x 40 / 100 in whole pixels: 3 gives 1.2, cut to 1, and 2 gives 0.8, cut
    // to 0. 250 would give 100 and is held to the bar's 40, and a negative value draws no bar.
    const Case cases[] = {
        {0, 0},
        {50, 20},
        {100, 40},
        {2, 0},     // 2 x 40 / 100 is 0: nothing
        {3, 1},
        {250, 40},  // past the maximum: never wider than the bar
        {-5, 0},
    };
    for (const Case& c : cases) {
        auto* bar = Add(new CCSimpleProgress(1, CCPoint{60, 70}, kProgressFrame, kProgressBar, 0, 100, nullptr, 0));
        ASSERT_EQ(bar->GetRect(), (CCRect{60, 70, 110, 80}));
        // Set directly, so that 250 and -5 reach the drawing code as they are.
        bar->m_value = c.value;
        Repaint();
        for (std::int32_t x = 0; x < 50; ++x) {
            const bool onBar = x >= 5 && x < 5 + c.width;
            // Page row 73 is row 3 of the frame, which starts at 70, and row 1 of the bar, which
            // starts two rows lower. Right of the filled part the frame shows through.
            const Source expected = onBar ? Source{kBarTag, x - 5, 1} : Source{kFrameTag, x, 3};
            ASSERT_EQ(At(60 + x, 73), expected) << "value " << c.value << " x " << x;
        }
        delete bar;
    }
}

TEST_F(PanelsTest, ProgressBarSizesItselfByWhatLoads)
{
    auto* barOnly = Add(new CCSimpleProgress(1, CCPoint{10, 10}, 0, kProgressBar, 0, 100, nullptr, 0));
    auto* neither = Add(new CCSimpleProgress(1, CCPoint{10, 10}, 0, 999, 0, 100, nullptr, 0));
    // Without a frame the control takes the 40 x 6 size of the bar; when neither image loads, its
    // rectangle is empty.
    EXPECT_EQ(barOnly->GetRect(), (CCRect{10, 10, 50, 16}));
    EXPECT_TRUE(neither->GetRect().IsEmpty());
    barOnly->m_value = 25;
    Repaint();
    EXPECT_EQ(At(10, 10), (Source{kBarTag, 0, 0}));  // no frame: no offset
    // A value of 25 out of 100 fills 10 of the 40 pixels, so x 19 is the last one drawn and x 20
    // is empty.
    EXPECT_EQ(At(19, 10), (Source{kBarTag, 9, 0}));
    EXPECT_EQ(At(20, 10), Source{});
    delete barOnly;
    delete neither;
    EXPECT_EQ(GetBitmapManager()->TotalReferences(), 0);
}

}  // namespace
