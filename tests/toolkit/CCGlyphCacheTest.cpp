#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/CCGlyphCache.h"
#include "toolkit/EmbeddedFonts.h"

namespace {

// The page's labels, and texts that bring kerning pairs and letters beyond ASCII.
const char* const kTexts[] = {
    "tuner A reference (Hz) :", "display slot \"Lnn\" :", "active setlist :", "description :", "discard changes",
    "edited", "Prog", "Preset", "retrigger", "optical", "fast", "duo", "level (dB)", "midi", "sustain",
    "tempo clock", "slot 20", "slot 18", "Export Preset", "Load", "P99", "F00", "P88", "AVATAR Wo Ty",
    "gain \xE9t\xE9 -12.5 dB", "footswitch B controller :",
};

struct FontCase {
    const char* what;
    const unsigned char* face;  // null: the default face for the style
    std::size_t faceSize;
    std::int32_t weight;
    std::uint8_t pointSize;
    std::uint8_t noHinting;
    std::uint16_t widthPercent;
    std::int16_t spacingPercent;
    CCColor colour;
};

// The page's text styles over the interface face, and default faces with kerning, unhinted
// fractions and a narrowed width: every way the pen comes to rest between pixels. Some differ
// only in hinting or width, which must not share glyphs.
const FontCase kFontCases[] = {
    {"label", kInterfaceFontBold, kInterfaceFontBoldSize, 1, 11, 0, 100, -5, {255, 255, 255, 181}},
    {"label, unhinted", kInterfaceFontBold, kInterfaceFontBoldSize, 1, 11, 1, 100, -5, {255, 255, 255, 181}},
    {"pressed slot", kInterfaceFontBold, kInterfaceFontBoldSize, 1, 13, 0, 100, -5, {20, 30, 40, 255}},
    {"footer", kInterfaceFontBold, kInterfaceFontBoldSize, 1, 14, 1, 100, 0, {200, 180, 0, 255}},
    {"preset number", kInterfaceFontBold, kInterfaceFontBoldSize, 1, 66, 0, 100, -6, {0, 0, 0, 200}},
    {"regular interface face", kInterfaceFontRegular, kInterfaceFontRegularSize, 0, 12, 0, 100, 0, {9, 9, 9, 255}},
    {"default face, kerned", nullptr, 0, 0, 12, 0, 100, 0, {0, 0, 0, 255}},
    {"default face, unhinted", nullptr, 0, 0, 10, 1, 100, 7, {120, 0, 60, 140}},
    {"default bold, narrowed", nullptr, 0, 1, 15, 0, 80, -3, {0, 90, 0, 255}},
    {"default bold", nullptr, 0, 1, 15, 0, 100, -3, {0, 90, 0, 255}},
};

class GlyphCacheDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CCFontManager::Init());
        for (const FontCase& c : kFontCases) {
            TextStyle style;
            style.tag = 1;
            style.weight = c.weight;
            style.pointSize = c.pointSize;
            style.noHinting = c.noHinting;
            style.widthPercent = c.widthPercent;
            style.spacingPercent = c.spacingPercent;
            style.colour = c.colour;
            m_fonts.push_back(std::make_unique<CCFont>(style, c.face, c.faceSize));
            ASSERT_NE(m_fonts.back()->GetFace(), nullptr) << c.what;
        }
    }
    void TearDown() override
    {
        m_fonts.clear();
        CCFontManager::SetGlyphCacheLimit(CCFontManager::kDefaultGlyphCacheBytes);
        CCFontManager::Shutdown();
    }

    // Every text in every font, in rectangles at odd places, with every alignment, some under a
    // context alpha or a tint and some clipped.
    std::vector<std::uint8_t> DrawPage()
    {
        CCDrawContext page(640, 650);
        int k = 0;
        for (const auto& font : m_fonts) {
            for (const char* text : kTexts) {
                const std::int32_t x = -7 + (k * 53) % 600;
                const std::int32_t y = -5 + (k * 29) % 630;
                const std::int32_t w = 40 + (k * 17) % 160;
                page.m_alpha = k % 5 == 1 ? 128 : 255;
                page.m_tint = k % 7 == 3 ? CCColor{200, 100, 50, 0} : CCColor{};
                page.PushClip();
                if (k % 11 == 4) {
                    page.IntersectClip({x + 5, y, x + w / 2, y + 80});
                }
                font->DrawText(&page, text, {x, y, x + w, y + font->GetSize() + 6}, k % 4);
                page.PopClip();
                ++k;
            }
        }
        const CCBitmap* pixels = page.GetOffscreenBitmap();
        return {pixels->Pixels(), pixels->Pixels() + pixels->PixelBytes()};
    }

    std::vector<TextBox> MeasureAll()
    {
        std::vector<TextBox> boxes;
        for (const auto& font : m_fonts) {
            for (const char* text : kTexts) {
                boxes.push_back(font->GetTextBox(text));
            }
        }
        return boxes;
    }

    std::vector<std::unique_ptr<CCFont>> m_fonts;
};

// The cache changes how often glyphs are rendered, never what they look like: a page drawn and
// measured without it, with it cold, warm, and with a limit so small that it keeps dropping
// glyphs, is the same byte for byte.
TEST_F(GlyphCacheDrawingTest, DrawingWithTheCacheColdOrWarmGivesThePixelsOfDrawingWithout)
{
    CCFontManager::SetGlyphCacheLimit(0);
    ASSERT_EQ(CCFontManager::GlyphCache(), nullptr);
    const std::vector<std::uint8_t> without = DrawPage();
    const std::vector<TextBox> measuredWithout = MeasureAll();

    CCFontManager::SetGlyphCacheLimit(CCFontManager::kDefaultGlyphCacheBytes);
    CCGlyphCache* cache = CCFontManager::GlyphCache();
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->Count(), 0u);
    EXPECT_TRUE(DrawPage() == without) << "cold cache";
    const std::size_t kept = cache->Count();
    EXPECT_GT(kept, 0u);
    EXPECT_TRUE(DrawPage() == without) << "warm cache";
    EXPECT_EQ(cache->Count(), kept) << "a warm page renders nothing new";
    EXPECT_EQ(MeasureAll(), measuredWithout);

    CCFontManager::SetGlyphCacheLimit(8 * 1024);
    EXPECT_TRUE(DrawPage() == without) << "cache dropping glyphs while drawing";
    EXPECT_EQ(MeasureAll(), measuredWithout);
    EXPECT_LE(cache->Bytes(), 8 * 1024 + 64 * 1024) << "over its limit by at most the last glyph";
}

// The fade worker draws text while the main thread does: both go through the font lock, and both
// get the pixels of drawing alone, while the small cache keeps dropping what the other one added.
TEST_F(GlyphCacheDrawingTest, TwoThreadsDrawingAtOnceGetThePixelsOfDrawingAlone)
{
    CCFontManager::SetGlyphCacheLimit(0);
    const std::vector<std::uint8_t> alone = DrawPage();
    CCFontManager::SetGlyphCacheLimit(16 * 1024);

    std::vector<std::uint8_t> fromWorker[3];
    std::thread worker([&] {
        for (auto& page : fromWorker) {
            page = DrawPage();
        }
    });
    std::vector<std::uint8_t> fromMain[3];
    for (auto& page : fromMain) {
        page = DrawPage();
    }
    worker.join();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(fromWorker[i] == alone) << "worker drawing " << i;
        EXPECT_TRUE(fromMain[i] == alone) << "main drawing " << i;
    }
}

// A text placed at the right end of a very wide rectangle puts the pen tens of thousands of
// pixels out, where FreeType refuses to place bitmaps: such glyphs are rendered where they are,
// as without the cache, even when the same glyphs were kept from a drawing nearer by.
TEST_F(GlyphCacheDrawingTest, GlyphsFarOutAreRenderedWhereTheyAreAsWithoutTheCache)
{
    CCFont& label = *m_fonts.front();
    const std::int32_t widths[] = {20000, 40000, 70000};
    auto draw = [&] {
        CCDrawContext page(200, 60);
        label.DrawText(&page, "far out", {0, 0, 100, 20}, kAlignLeft);
        std::int32_t y = 20;
        for (const std::int32_t w : widths) {
            label.DrawText(&page, "far out", {150 - w, y, 150, y + 20}, kAlignRight);
            y += 12;
        }
        const CCBitmap* pixels = page.GetOffscreenBitmap();
        return std::vector<std::uint8_t>(pixels->Pixels(), pixels->Pixels() + pixels->PixelBytes());
    };
    CCFontManager::SetGlyphCacheLimit(0);
    const std::vector<std::uint8_t> without = draw();
    CCFontManager::SetGlyphCacheLimit(CCFontManager::kDefaultGlyphCacheBytes);
    EXPECT_TRUE(draw() == without) << "cold";
    EXPECT_TRUE(draw() == without) << "warm";
}

TEST_F(GlyphCacheDrawingTest, FontsOverOneFaceShareGlyphsAndTheLastOneGoneForgetsThem)
{
    CCGlyphCache* cache = CCFontManager::GlyphCache();
    ASSERT_NE(cache, nullptr);
    m_fonts.clear();
    ASSERT_EQ(cache->Count(), 0u) << "the fixture's fonts took their glyphs with them";

    TextStyle white;
    white.weight = 1;
    white.pointSize = 11;
    white.colour = {255, 255, 255, 255};
    TextStyle red = white;
    red.colour = {255, 0, 0, 255};
    red.tag = 7;
    auto first = std::make_unique<CCFont>(white, kInterfaceFontBold, kInterfaceFontBoldSize);
    auto second = std::make_unique<CCFont>(red, kInterfaceFontBold, kInterfaceFontBoldSize);
    CCDrawContext page(200, 40);
    page.m_tint = {};
    first->DrawText(&page, "shared", {0, 0, 200, 20}, kAlignLeft);
    const std::size_t afterFirst = cache->Count();
    EXPECT_GT(afterFirst, 0u);

    // The same glyphs in another colour: nothing new is rendered, and the pixels are red.
    CCDrawContext black(200, 40);
    std::memset(black.GetOffscreenBitmap()->Pixels(), 0, black.GetOffscreenBitmap()->PixelBytes());
    second->DrawText(&black, "shared", {0, 0, 200, 20}, kAlignLeft);
    EXPECT_EQ(cache->Count(), afterFirst);
    bool sawRed = false;
    const CCBitmap* pixels = black.GetOffscreenBitmap();
    for (std::size_t i = 0; i + 3 < pixels->PixelBytes(); i += 4) {
        EXPECT_EQ(pixels->Pixels()[i + 1], 0) << "no green in red text";
        sawRed = sawRed || pixels->Pixels()[i] > 200;
    }
    EXPECT_TRUE(sawRed);

    first.reset();
    EXPECT_EQ(cache->Count(), afterFirst) << "the second font still uses the face";
    second.reset();
    EXPECT_EQ(cache->Count(), 0u);
    EXPECT_EQ(cache->Bytes(), 0u);
}

TEST(GlyphCacheLifetimeTest, TheCacheLivesFromInitToShutdownAndTheLimitOutlivesBoth)
{
    EXPECT_EQ(CCFontManager::GlyphCache(), nullptr);
    ASSERT_TRUE(CCFontManager::Init());
    CCGlyphCache* cache = CCFontManager::GlyphCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->Limit(), CCFontManager::kDefaultGlyphCacheBytes);
    CCFontManager::GetFont(TextStyle{})->GetTextWidth("kept until shut-down");
    EXPECT_GT(cache->Count(), 0u);
    CCFontManager::SetGlyphCacheLimit(0);
    EXPECT_EQ(CCFontManager::GlyphCache(), nullptr);
    CCFontManager::Shutdown();
    EXPECT_EQ(CCFontManager::GlyphCache(), nullptr);

    ASSERT_TRUE(CCFontManager::Init());
    EXPECT_EQ(CCFontManager::GlyphCache(), nullptr) << "still turned off";
    CCFontManager::SetGlyphCacheLimit(CCFontManager::kDefaultGlyphCacheBytes);
    ASSERT_NE(CCFontManager::GlyphCache(), nullptr);
    EXPECT_EQ(CCFontManager::GlyphCache()->Count(), 0u);
    CCFontManager::Shutdown();
}

std::unique_ptr<GlyphCoverage> CoverageOfSize(std::int32_t width, std::int32_t rows)
{
    auto g = std::make_unique<GlyphCoverage>();
    g->width = width;
    g->rows = rows;
    g->coverage.assign(static_cast<std::size_t>(width) * rows, 200);
    return g;
}

// With room for four glyphs, a fifth drops the least recently used ones until a quarter of the
// room is free: the two oldest that were not used again.
TEST(CCGlyphCacheTest, TheLeastRecentlyUsedGlyphsGoFirst)
{
    CCGlyphCache probe(1 << 20);
    const std::uint32_t face = probe.AcquireFace({nullptr, 1, 640, 640, 0});
    probe.AddCoverage(face, 1, 0, 0, CoverageOfSize(10, 10));
    const std::size_t one = probe.Bytes();

    CCGlyphCache cache(4 * one);
    const std::uint32_t f = cache.AcquireFace({nullptr, 1, 640, 640, 0});
    for (std::uint32_t g = 1; g <= 4; ++g) {
        cache.AddCoverage(f, g, 0, 0, CoverageOfSize(10, 10));
    }
    ASSERT_EQ(cache.Count(), 4u);
    ASSERT_NE(cache.FindCoverage(f, 1, 0, 0), nullptr);  // glyph 1 used again
    cache.AddCoverage(f, 5, 0, 0, CoverageOfSize(10, 10));

    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(cache.Bytes(), 3 * one);
    EXPECT_EQ(cache.FindCoverage(f, 2, 0, 0), nullptr);
    EXPECT_EQ(cache.FindCoverage(f, 3, 0, 0), nullptr);
    EXPECT_NE(cache.FindCoverage(f, 1, 0, 0), nullptr);
    EXPECT_NE(cache.FindCoverage(f, 4, 0, 0), nullptr);
    EXPECT_NE(cache.FindCoverage(f, 5, 0, 0), nullptr);

    // A glyph larger than the whole limit is still kept while it is the one used last.
    GlyphCoverage* big = cache.AddCoverage(f, 6, 0, 0, CoverageOfSize(100, 100));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.FindCoverage(f, 6, 0, 0), big);
}

TEST(CCGlyphCacheTest, EachPenFractionAndEachFaceIsItsOwnGlyph)
{
    CCGlyphCache cache(1 << 20);
    const GlyphFaceKey key{kInterfaceFontBold, kInterfaceFontBoldSize, 704, 704, 0};
    const std::uint32_t a = cache.AcquireFace(key);
    EXPECT_EQ(cache.AcquireFace(key), a) << "equal keys share";
    GlyphFaceKey unhinted = key;
    unhinted.loadFlags = 1;
    GlyphFaceKey narrower = key;
    narrower.charWidth = 563;
    const std::uint32_t b = cache.AcquireFace(unhinted);
    const std::uint32_t c = cache.AcquireFace(narrower);
    EXPECT_NE(b, a);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);

    cache.AddCoverage(a, 9, 0, 0, CoverageOfSize(3, 3));
    cache.AddCoverage(a, 9, 21, 0, CoverageOfSize(4, 3));
    cache.AddCoverage(b, 9, 0, 0, CoverageOfSize(5, 3));
    cache.AddMetrics(a, 9, {1, 2, 3, 4, 5});
    EXPECT_EQ(cache.FindCoverage(a, 9, 0, 0)->width, 3);
    EXPECT_EQ(cache.FindCoverage(a, 9, 21, 0)->width, 4);
    EXPECT_EQ(cache.FindCoverage(a, 9, 0, 21), nullptr);
    EXPECT_EQ(cache.FindCoverage(b, 9, 0, 0)->width, 5);
    EXPECT_EQ(cache.FindCoverage(c, 9, 0, 0), nullptr);
    EXPECT_EQ(cache.FindMetrics(a, 9)->advanceX, 5);
    EXPECT_EQ(cache.FindMetrics(b, 9), nullptr);

    cache.ReleaseFace(a);
    EXPECT_NE(cache.FindCoverage(a, 9, 0, 0), nullptr) << "one user is left";
    cache.ReleaseFace(a);
    EXPECT_EQ(cache.FindCoverage(a, 9, 0, 0), nullptr);
    EXPECT_EQ(cache.FindMetrics(a, 9), nullptr);
    EXPECT_NE(cache.FindCoverage(b, 9, 0, 0), nullptr) << "other faces keep theirs";
    EXPECT_NE(cache.AcquireFace(key), a) << "a face number is never given again";
}

}  // namespace
