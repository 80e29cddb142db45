#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ControlFixture.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCMeter.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCPageObject.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCTextCtrl.h"

namespace {

// Paints its whole rect in one colour and counts its draws.
class Fill : public CCPageObject {
public:
    Fill(const CCRect& rect, CCColor colour) : CCPageObject(rect), m_colour(colour) {}
    void Draw(CCDrawContext* context) override
    {
        ++m_draws;
        context->FillColour(ColourHolder{m_colour, {0, 0, 0, 255}}, m_rect);
        if (m_onDraw) {
            m_onDraw(context);
        }
    }
    CCColor m_colour;
    int m_draws = 0;
    std::function<void(CCDrawContext*)> m_onDraw;
};

// A modal panel that paints itself like Fill.
class FillPanel : public CCModalPanel {
public:
    FillPanel(const CCRect& rect, CCColor colour) : CCModalPanel(rect, 1, nullptr, 0), m_colour(colour) {}
    void DrawContent(CCDrawContext* context) override
    {
        ++m_draws;
        context->FillColour(ColourHolder{m_colour, {0, 0, 0, 255}}, m_rect);
    }
    CCColor m_colour;
    int m_draws = 0;
};

// Marks an object's background as one without an alpha channel, of a size; it holds no pixels.
class OpaqueBackground : public CCBitmap {
public:
    OpaqueBackground(std::int32_t width, std::int32_t height)
    {
        m_hasAlpha = false;
        m_width = width;
        m_height = height;
    }
};

class PixelManager : public CCPageManager {
public:
    PixelManager() : CCPageManager({0, 0, 120, 80}) {}
    void FlushRect(const CCRect& rect) override { m_flushes.push_back(rect); }
    std::vector<CCRect> m_flushes;
};

// An opaque page holding a panel at alpha 190 with two controls, and a free object beside.
class RedrawTest : public testing::Test {
protected:
    RedrawTest() : m_context(120, 80)
    {
        m_page = new Fill({0, 0, 120, 80}, {20, 40, 60, 255});
        m_manager.AddChild(m_page);
        m_panel = new Fill({10, 10, 70, 70}, {200, 180, 40, 255});
        m_panel->m_alpha = 190;
        m_page->AddChild(m_panel);
        m_control = new Fill({5, 5, 25, 25}, {250, 10, 10, 200});
        m_other = new Fill({30, 5, 50, 25}, {10, 250, 10, 255});
        m_panel->AddChild(m_control);
        m_panel->AddChild(m_other);
        m_free = new Fill({80, 10, 110, 40}, {0, 0, 250, 255});
        m_page->AddChild(m_free);
        m_manager.m_offscreen = &m_context;
        m_manager.m_drawingEnabled = 1;
        m_manager.m_windowLive = 1;
    }
    ~RedrawTest() override { m_manager.m_offscreen = nullptr; }

    std::vector<std::uint8_t> Pixels()
    {
        CCBitmap* page = m_context.GetOffscreenBitmap();
        return std::vector<std::uint8_t>(page->Pixels(), page->Pixels() + page->PixelBytes());
    }
    // Spoils exactly the pixels of the rect (a fill also covers its right column and bottom row).
    void Scribble(const CCRect& rect)
    {
        m_context.FillColour(ColourHolder{{1, 2, 3, 255}, {0, 0, 0, 255}},
                             {rect.left, rect.top, rect.right - 1, rect.bottom - 1});
    }
    void ResetCounts()
    {
        for (Fill* f : {m_page, m_panel, m_control, m_other, m_free}) {
            if (f != nullptr) {
                f->m_draws = 0;
            }
        }
        m_manager.m_flushes.clear();
    }

    CCDrawContext m_context;
    PixelManager m_manager;
    Fill* m_page = nullptr;
    Fill* m_panel = nullptr;
    Fill* m_control = nullptr;
    Fill* m_other = nullptr;
    Fill* m_free = nullptr;
};

TEST_F(RedrawTest, InvalidationsInsideAnUpdateLevelLeaveAsOneFlushOfTheirUnion)
{
    m_manager.BeginUpdate();
    m_control->Invalidate(true);
    m_free->Invalidate(true);
    EXPECT_TRUE(m_manager.m_flushes.empty());
    m_manager.BeginUpdate();
    m_manager.EndUpdate();  // an inner level closing flushes nothing
    EXPECT_TRUE(m_manager.m_flushes.empty());
    m_manager.EndUpdate();
    EXPECT_EQ(m_manager.m_flushes, (std::vector<CCRect>{{15, 10, 110, 40}}));

    m_manager.m_flushes.clear();
    m_free->Invalidate(true);  // outside any level: its own level, flushed at once
    EXPECT_EQ(m_manager.m_flushes, (std::vector<CCRect>{{80, 10, 110, 40}}));
}

TEST_F(RedrawTest, FlushPendingFlushesTheUnionSoFarAndKeepsCollecting)
{
    m_manager.BeginUpdate();
    m_manager.FlushPending();  // nothing collected yet
    EXPECT_TRUE(m_manager.m_flushes.empty());
    m_control->Invalidate(true);
    m_manager.FlushPending();
    EXPECT_EQ(m_manager.m_flushes, (std::vector<CCRect>{{15, 15, 35, 35}}));
    EXPECT_EQ(m_manager.m_updateNesting, 1);
    m_free->Invalidate(true);
    m_manager.EndUpdate();
    EXPECT_EQ(m_manager.m_flushes.back(), (CCRect{15, 10, 110, 40}));
}

TEST_F(RedrawTest, ObjectOnlyRepaintDrawsJustTheChainBehindTheObject)
{
    ResetCounts();
    m_control->Invalidate(true);
    EXPECT_EQ(m_page->m_draws, 1);
    EXPECT_EQ(m_panel->m_draws, 1);
    EXPECT_EQ(m_control->m_draws, 1);
    EXPECT_EQ(m_other->m_draws, 0);
    EXPECT_EQ(m_free->m_draws, 0);

    ResetCounts();
    m_control->Invalidate(false);  // the whole tree inside the rect: what does not reach it is skipped
    EXPECT_EQ(m_page->m_draws, 1);
    EXPECT_EQ(m_control->m_draws, 1);
    EXPECT_EQ(m_other->m_draws, 0);

    // An object overlapping a sibling repaints the whole tree inside its rect.
    ResetCounts();
    m_other->SetRect({20, 5, 45, 25});
    m_panel->RemoveChild(m_other);
    m_panel->AddChild(m_other);
    ASSERT_EQ(m_control->m_overlaps, 1);
    m_control->Invalidate(true);
    EXPECT_EQ(m_other->m_draws, 1);
    EXPECT_EQ(m_control->m_draws, 1);

    // So does one whose ancestor overlaps, when it asks for that.
    auto* cover = new Fill({90, 20, 115, 50}, {7, 7, 7, 255});
    m_page->AddChild(cover);
    ASSERT_EQ(m_free->m_overlaps, 1);
    auto* inner = new Fill({12, 12, 20, 20}, {9, 9, 9, 255});
    m_free->AddChild(inner);
    ResetCounts();
    inner->Invalidate(true);
    EXPECT_EQ(cover->m_draws, 0);
    inner->SetCheckAncestorOverlap(true);
    inner->Invalidate(true);
    EXPECT_EQ(cover->m_draws, 1);
}

TEST_F(RedrawTest, RepaintStartsAtTheDeepestOpaqueBackground)
{
    OpaqueBackground opaque(60, 60);  // the panel's size
    ResetCounts();
    m_panel->m_alpha = 255;
    m_panel->m_background = &opaque;
    m_control->Invalidate(true);
    EXPECT_EQ(m_page->m_draws, 0);  // the panel paints the whole rect
    EXPECT_EQ(m_panel->m_draws, 1);

    ResetCounts();
    m_panel->m_alpha = 254;  // a translucent member ends the search above it
    m_control->Invalidate(true);
    EXPECT_EQ(m_page->m_draws, 1);

    ResetCounts();
    m_panel->m_alpha = 255;
    m_context.m_alpha = 200;  // a translucent context starts at the top
    m_control->Invalidate(true);
    EXPECT_EQ(m_page->m_draws, 1);
    m_context.m_alpha = 255;
    m_panel->m_background = nullptr;
}

TEST_F(RedrawTest, RepaintStartsOnlyAtABackgroundCoveringWhatIsRepainted)
{
    // The control lies at {15, 15, 35, 35}, 5 pixels inside the panel's corner.
    struct Case {
        const char* name;
        std::int32_t width, height;
        bool onControl;  // the background is the control's own, else the panel's
        bool pageDrawn;
    };
    const Case cases[] = {
        {"the control's own, its size", 20, 20, true, false},
        {"the control's own, narrower than the control", 19, 20, true, true},
        {"the control's own, shorter than the control", 20, 19, true, true},
        {"the panel's, reaching past the control", 26, 26, false, false},
        {"the panel's, ending inside the control", 24, 60, false, true},
    };
    for (const Case& c : cases) {
        OpaqueBackground opaque(c.width, c.height);
        m_panel->m_alpha = 255;
        Fill* owner = c.onControl ? m_control : m_panel;
        owner->m_background = &opaque;
        ResetCounts();
        m_control->Invalidate(true);
        EXPECT_EQ(m_page->m_draws, c.pageDrawn ? 1 : 0) << c.name;
        EXPECT_EQ(m_control->m_draws, 1) << c.name;
        owner->m_background = nullptr;
    }
    m_panel->m_alpha = 190;
}

TEST_F(RedrawTest, HiddenObjectsAndDisabledDrawing)
{
    ResetCounts();
    m_control->m_visible = 0;
    m_control->Invalidate(true);  // a hidden object asks for nothing
    EXPECT_TRUE(m_manager.m_flushes.empty());
    m_control->m_visible = 1;

    m_panel->m_shown = 0;
    m_control->Invalidate(true);  // its parent is hidden: nothing drawn, the rect still flushed
    EXPECT_EQ(m_control->m_draws + m_page->m_draws + m_panel->m_draws, 0);
    EXPECT_EQ(m_manager.m_flushes, (std::vector<CCRect>{{15, 15, 35, 35}}));
    m_panel->m_shown = 1;

    ResetCounts();
    m_manager.m_drawingEnabled = 0;
    m_control->Invalidate(true);
    m_manager.Invalidate(false);
    m_manager.RedrawRect({0, 0, 120, 80}, nullptr);
    EXPECT_EQ(m_control->m_draws + m_page->m_draws, 0);
    EXPECT_TRUE(m_manager.m_flushes.empty());

    m_manager.m_drawingEnabled = 1;
    m_manager.m_windowLive = 0;  // the manager's own invalidations wait for a live window
    m_manager.Invalidate(false);
    EXPECT_TRUE(m_manager.m_flushes.empty());
}

TEST_F(RedrawTest, NestedRedrawsStopAtTheDepthLimit)
{
    int depth = 0;
    m_free->m_onDraw = [&](CCDrawContext* context) {
        ++depth;
        m_manager.Redraw(context, nullptr);
    };
    m_manager.RedrawRect({0, 0, 120, 80}, nullptr);
    EXPECT_EQ(depth, static_cast<int>(kRedrawDepthLimit));
    EXPECT_EQ(m_manager.m_redrawDepth, 0);
}

TEST_F(RedrawTest, LongAncestorChainIsCutAtItsThirtySecondMember)
{
    std::vector<Fill*> chain;
    CCPageObject* parent = m_free;
    for (int i = 0; i < 40; ++i) {
        auto* f = new Fill({0, 0, 10, 10}, {5, 5, 5, 255});
        parent->AddChild(f);
        chain.push_back(f);
        parent = f;
    }
    ResetCounts();
    for (Fill* f : chain) {
        f->m_draws = 0;
    }
    chain.back()->Invalidate(true);
    // The chain holds the object and its 31 nearest ancestors; those above are not drawn.
    EXPECT_EQ(chain[39 - 31]->m_draws, 1);
    EXPECT_EQ(chain[39 - 32]->m_draws, 0);
    EXPECT_EQ(m_page->m_draws, 0);
}

TEST_F(RedrawTest, RepaintingOneObjectGivesTheBytesOfAFullRedraw)
{
    m_manager.RedrawRect({0, 0, 120, 80}, nullptr);
    const std::vector<std::uint8_t> full = Pixels();

    Scribble({15, 15, 35, 35});
    ASSERT_NE(Pixels(), full);
    m_control->Invalidate(true);
    EXPECT_EQ(Pixels(), full);

    Scribble({80, 10, 110, 40});
    m_free->Invalidate(true);
    EXPECT_EQ(Pixels(), full);
}

TEST_F(RedrawTest, ModalPanelIsBlendedOncePerRedraw)
{
    auto* panel = new FillPanel({0, 0, 60, 50}, {255, 255, 255, 255});
    panel->m_alpha = 120;
    m_manager.ShowModal(panel);
    panel->m_draws = 0;
    m_manager.RedrawRect({0, 0, 120, 80}, nullptr);
    EXPECT_EQ(panel->m_draws, 1);  // drawn as the last child, not a second time
    const std::vector<std::uint8_t> full = Pixels();

    // A control beneath the panel: repainted, then the panel once over it.
    panel->m_draws = 0;
    Scribble({15, 15, 35, 35});
    m_control->Invalidate(true);
    EXPECT_EQ(panel->m_draws, 1);
    EXPECT_EQ(Pixels(), full);

    // The panel itself: its repaint already ends with it on top.
    panel->m_draws = 0;
    Scribble({0, 0, 60, 50});
    panel->Invalidate(true);
    EXPECT_EQ(panel->m_draws, 1);
    EXPECT_EQ(Pixels(), full);

    // The manager repainted on its own: the panel is among the children it draws.
    panel->m_draws = 0;
    Scribble({0, 0, 60, 50});
    m_manager.Invalidate(true);
    EXPECT_EQ(panel->m_draws, 1);
    EXPECT_EQ(Pixels(), full);

    // A repaint that draws nothing leaves the panel's pixels alone.
    panel->m_draws = 0;
    m_panel->m_alpha = 0;
    m_control->Invalidate(true);
    EXPECT_EQ(panel->m_draws, 0);
    m_panel->m_alpha = 190;
    m_manager.ShowModal(nullptr);
}

}  // namespace

namespace {

TEST_F(RedrawTest, RedrawAfterDeletingAndRemovingObjectsTouchesOnlyLiveOnes)
{
    m_control->SetCapture(true);
    delete m_control;
    m_control = nullptr;
    CCPageObject* removed = m_panel->RemoveChild(m_other);
    m_other = nullptr;
    m_manager.Invalidate(false);
    m_free->Invalidate(true);
    EXPECT_EQ(m_panel->m_firstChild, nullptr);
    delete removed;
    m_manager.RedrawRect({0, 0, 120, 80}, nullptr);
    EXPECT_EQ(m_manager.m_capturedObject, nullptr);
}

// Real controls with 24-bit images on a panel whose 24-bit background covers the page.
class ControlRepaintTest : public controltest::ControlTest {
protected:
    static constexpr std::int32_t kPanelImage = 601;  // 240 x 160
    static constexpr std::int32_t kBoxImage = 602;    // 30 x 12
    static constexpr std::int32_t kMeterImage = 603;  // 10 x 40
    static constexpr std::int32_t kFillImage = 604;   // 10 x 40
    static constexpr std::uint8_t kPanelTag = 1;
    static constexpr std::uint8_t kBoxTag = 2;
    static constexpr std::uint8_t kMeterTag = 3;

    std::vector<PackEntry> Images() const override
    {
        return {{kPanelImage, kWidth, kHeight, kPanelTag, true},
                {kBoxImage, 30, 12, kBoxTag, true},
                {kMeterImage, 10, 40, kMeterTag, true},
                {kFillImage, 10, 40, 4, true}};
    }
    void SetUp() override
    {
        ControlTest::SetUp();
        m_panel = Add(new CCPanel(CCPoint{0, 0}, kPanelImage, false, nullptr, 0));
    }
    // Spoils the rect on the page without telling anyone.
    void Scribble(const CCRect& r)
    {
        m_context->FillColour(ColourHolder{{1, 2, 3, 255}, {0, 0, 0, 255}}, {r.left, r.top, r.right - 1, r.bottom - 1});
    }

    CCPanel* m_panel = nullptr;
};

TEST_F(ControlRepaintTest, RepaintingAControlAloneLeavesNoOldPixelsBehind)
{
    using controltest::Source;
    const struct {
        const char* name;
        std::function<CControl*()> make;
        std::function<void(CControl*)> change;  // repaints the control alone
        CCPoint probe;
        Source shown;
    } cases[] = {
        {"a text box wider than its image, beyond the image",
         [] { return new CCTextCtrl(kIdNone, CCRect{20, 30, 80, 42}, kBoxImage, nullptr, 0); },
         [](CControl* c) { static_cast<CCTextCtrl*>(c)->SetText("new", true); }, {65, 35}, {kPanelTag, 65, 35}},
        {"the same box, on its image", [] { return new CCTextCtrl(kIdNone, CCRect{20, 30, 80, 42}, kBoxImage, nullptr, 0); },
         [](CControl* c) { static_cast<CCTextCtrl*>(c)->SetText("new", true); }, {48, 31}, {kBoxTag, 28, 1}},
        {"a meter disabled, which draws nothing",
         [] { return new CCMeter(70, CCPoint{100, 50}, kMeterImage, kFillImage, 0, 10, 5, false, nullptr, 0); },
         [](CControl* c) { c->SetEnabled(false, 255); }, {104, 60}, {kPanelTag, 104, 60}},
    };
    for (const auto& c : cases) {
        CControl* control = c.make();
        m_panel->AddChild(control);
        Repaint();
        Scribble(control->GetRect());
        c.change(control);
        EXPECT_EQ(At(c.probe.x, c.probe.y), c.shown) << c.name;
        delete control;
    }
}

}  // namespace
