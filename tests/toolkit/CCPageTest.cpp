/*
 * Exercises pages, controls and fonts against a running toolkit that reads its images from a small
 * pack written to disk for the test. ToolkitPageTest writes the pack, makes its folder the data
 * folder and starts the toolkit, in that order, and shuts it down afterwards. ValueTextTest builds
 * on that with a model, a page manager and one control joined by a parameter id. Drawing is
 * checked by reading bytes from an offscreen context, and sharing by comparing font pointers and
 * counting bitmap references.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ImagePackFixture.h"
#include "PageFixtures.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapFont.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/CCPage.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CControl.h"
#include "toolkit/CDevProcess.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"
#include "toolkit/Toolkit.h"

namespace {

constexpr std::int32_t kBackgroundId = 501;
constexpr std::int32_t kGlyphsId = 502;

// A page that counts its builds.
class CountingPage : public CCPage {
public:
    using CCPage::CCPage;
    // Counts only calls made on the finished object: a virtual call during the CCPage constructor
    // does not reach this override.
    void Build() override { ++m_builds; }
    void DrawPage(CCDrawContext*) override { ++m_pageDraws; }
    int m_builds = 0;
    int m_pageDraws = 0;
};

// Cells of 4 pixels divide the 16 pixel wide strip packed under this id evenly.
std::int32_t GlyphHook(std::uint8_t* cellWidth)
{
    *cellWidth = 4;
    return kGlyphsId;
}

// The running toolkit over a pack with an opaque 8 x 6 background and a glyph strip.
class ToolkitPageTest : public ImagePackFixture {
protected:
    void SetUp() override
    {
        ImagePackFixture::SetUp();
        PackImage background{8, 6, false, {}};
        // The loop below treats the buffer as one run of three-byte pixels, which works only while
        // rows carry no padding. Here a row is 8 x 3 = 24 bytes, already a multiple of four;
        // another width may need a loop per row.
        background.pixels.assign(static_cast<std::size_t>(background.RowBytes()) * 6, 0);
        for (std::size_t i = 0; i < background.pixels.size(); i += 3) {
            background.pixels[i] = 10;      // B
            background.pixels[i + 1] = 20;  // G
            background.pixels[i + 2] = 30;  // R
        }
        WriteFile("Kalmor.dat", Pack({Record(kBackgroundId, background), Record(kGlyphsId, Image(16, 5, false))}, 0));
        UseAsDataFolder();
        ToolkitInit();
    }
    void TearDown() override
    {
        // The shared-font test starts by expecting no bitmap font, so a hook left registered by an
        // earlier test would break it.
        RegisterToolkitCallback(kToolkitHookDefaultBitmapFont, DefaultBitmapFontHook{nullptr});
        ToolkitShutdown();
        ImagePackFixture::TearDown();
    }
};

TEST_F(ToolkitPageTest, PageHoldsItsBackgroundDrawsItAndBuildsOnEveryMove)
{
    pagetest::TestManager manager({0, 0, 8, 6});
    auto* page = new CountingPage(1, {0, 0, 8, 6}, kBackgroundId);
    ASSERT_NE(page->m_background, nullptr);
    EXPECT_FALSE(page->m_background->HasAlpha());
    EXPECT_EQ(GetBitmapManager()->TotalReferences(), 1);
    EXPECT_EQ(page->m_builds, 0);
    manager.AddChild(page);
    EXPECT_EQ(page->m_builds, 1);
    page->SetRect({0, 0, 8, 6});  // no move: no build
    EXPECT_EQ(page->m_builds, 1);
    // The offset is zero, yet the page builds again: unlike SetRect, this path does not compare
    // positions first.
    CCPageObject::OffsetSubtree(&manager, 0, 0);
    EXPECT_EQ(page->m_builds, 2);  // a move of an ancestor counts

    CCDrawContext context(8, 6);
    page->Draw(&context);
    EXPECT_EQ(page->m_pageDraws, 1);
    const std::uint8_t* p = context.GetOffscreenBitmap()->Pixels();
    // The pack holds the pixel as 10, 20, 30 in B, G, R order, so the offscreen bytes read back as
    // 30, 20, 10.
    EXPECT_EQ(p[0], 30);  // R, G, B, X
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);

    CountingPage bare(2, {0, 0, 8, 6}, 0);
    EXPECT_EQ(bare.m_background, nullptr);
    bare.Draw(&context);
    EXPECT_EQ(bare.m_pageDraws, 1);

    delete page;  // gives its background back
    // The second page is still alive here but has no background, so the count falls from 1 to 0.
    EXPECT_EQ(GetBitmapManager()->TotalReferences(), 0);
}

TEST_F(ToolkitPageTest, ObjectsStartWithTheDefaultFontOfTheCache)
{
    CCPageObject a;
    CCPageObject b(CCRect{0, 0, 1, 1});
    ASSERT_NE(a.GetFont(), nullptr);
    EXPECT_EQ(a.GetFont(), b.GetFont());
    TextStyle expected;
    expected.tag = 1;
    expected.pointSize = 10;
    expected.colour = {255, 255, 255, 255};
    // Pointer equality is the check: an equal style must yield the very same cached font, which
    // pins the default to these field values.
    EXPECT_EQ(a.GetFont(), CCFontManager::GetFont(expected));

    TextStyle bold = expected;
    bold.weight = 1;
    a.CreateFont(bold, nullptr, 0);
    EXPECT_EQ(a.GetFont(), CCFontManager::GetFont(bold));
}

TEST_F(ToolkitPageTest, FirstControlMakesTheSharedBitmapFontOnceTheHookIsThere)
{
    {
        // The scope ends this control before the hook is registered, so the shared font below can
        // only come from a later one.
        CControl without;
        EXPECT_EQ(CCFontManager::GetDefaultBitmapFont(), nullptr);
    }
    RegisterToolkitCallback(kToolkitHookDefaultBitmapFont, &GlyphHook);
    CControl first(1, {}, 0, 1, 0, nullptr, 0);
    CCBitmapFont* shared = CCFontManager::GetDefaultBitmapFont();
    ASSERT_NE(shared, nullptr);
    // A width of 16 shows that the id returned by the hook picked the strip; the background is 8
    // wide.
    EXPECT_EQ(shared->GetGlyphStrip()->Width(), 16);
    CControl second;
    EXPECT_EQ(CCFontManager::GetDefaultBitmapFont(), shared);  // made once

    first.SetFont(nullptr);
    EXPECT_EQ(first.GetFont(), shared);  // no font of its own: the shared one
}

// A control bound to an integer parameter at 3, showing its value text in black.
class ValueTextTest : public ToolkitPageTest {
protected:
    struct Model : CDevProcess {
        void CreateParameters() override
        {
            m_table = std::make_unique<ParameterTable>(10);
            m_parameters = m_table.get();
            m_parameters->SetOwner(this);
            m_p = std::make_unique<PARAMETER_GENERIC_INT32s>(3, m_parameters, 0.0f, -100, 100);
            m_p->SetValue(-42.0f);
        }
        // The parameter was built with a pointer to the table, so it goes first. The base
        // destructor runs after m_table is gone, so m_parameters is cleared here rather than left
        // dangling.
        ~Model() override
        {
            m_p.reset();
            m_parameters = nullptr;
        }
        std::unique_ptr<ParameterTable> m_table;
        std::unique_ptr<PARAMETER> m_p;
    };

    void SetUp() override
    {
        ToolkitPageTest::SetUp();
        m_manager = std::make_unique<pagetest::TestManager>(CCRect{0, 0, 60, 30});
        m_manager->m_process = &m_model;
        m_model.m_pageManager = m_manager.get();
        m_model.Attach();
        // Id 3 and the range -100 to 100 repeat those of the model's parameter; the id is what
        // ties the two together.
        m_control = new pagetest::ProbeControl(m_log, 3, {0, 0, 60, 30}, -100, 100);
        m_manager->AddChild(m_control);
        m_control->m_showValueText = 1;
        // Leaves a 5 pixel margin inside the control, so text spilling over the label rect is
        // counted as outside.
        m_control->m_labelRect = {5, 5, 55, 25};
        m_control->m_valueText = std::make_unique<char[]>(kValueTextSize);
        // The default font is white and would be invisible to Inked, which looks for pixels that
        // are not white.
        TextStyle black;
        black.pointSize = 12;
        m_control->SetFont(CCFontManager::GetFont(black));
    }
    void TearDown() override
    {
        // Must come before the base TearDown, so the page tree goes while the toolkit still runs
        // and m_model and m_log still exist.
        m_manager.reset();
        ToolkitPageTest::TearDown();
    }

    // Pixels of the page that are not white, inside and outside the label rect.
    std::pair<int, int> Inked(CCDrawContext& context)
    {
        int inside = 0;
        int outside = 0;
        const std::uint8_t* p = context.GetOffscreenBitmap()->Pixels();
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 60; ++x) {
                // Four bytes a pixel and 60 pixels a row: (5, 5) starts at byte (5 * 60 + 5) * 4 =
                // 1220. The sizes are fixed, so the context must be 60 x 30.
                const std::uint8_t* px = p + (y * 60 + x) * 4;
                // One channel below 255 is enough, so the grey edges of smoothed text count too.
                // The fourth byte is ignored.
                if (px[0] != 255 || px[1] != 255 || px[2] != 255) {
                    (m_control->m_labelRect.Contains(x, y) ? inside : outside) += 1;
                }
            }
        }
        return {inside, outside};
    }

    Model m_model;
    std::unique_ptr<pagetest::TestManager> m_manager;
    pagetest::Log m_log;
    pagetest::ProbeControl* m_control = nullptr;
};

TEST_F(ValueTextTest, ControlDrawsItsParameterTextInsideTheLabelRect)
{
    CCDrawContext context(60, 30);
    m_control->m_hovered = 1;
    m_control->Draw(&context);
    // The buffer is filled by Draw, so it can be read only afterwards.
    EXPECT_STREQ(m_control->m_valueText.get(), "-42");
    const auto [inside, outside] = Inked(context);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(m_control->m_hoveredDrawn, 1);

    // With an attached text box the box shows the value instead.
    auto* box = new CCTextCtrl(kIdNone, {0, 0, 10, 10}, 0, nullptr, 0);
    m_manager->AddChild(box);
    // Attaching passes the current value on at once; the box has its text before anything is drawn
    // again.
    m_control->AttachTextCtrl(box);
    EXPECT_STREQ(box->Text(), "-42");
    // A fresh context is needed because the first still holds the drawn text. Only the control is
    // drawn, as the box overlaps the label rect and its own text would be counted.
    CCDrawContext clean(60, 30);
    m_control->Draw(&clean);
    EXPECT_EQ(Inked(clean).first, 0);
}

}  // namespace
