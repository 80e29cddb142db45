/*
 * Draws and measures text with real FreeType faces and checks the font classes against what comes
 * back: measured boxes, face properties and the pixels of an offscreen page. Most tests build a
 * CCFont straight from a style, while the cache test goes through the manager's shared fonts.
 * Drawing tests render onto a white page, then reduce it to an ink rectangle or compare whole
 * pixel buffers. The fixture starts the font system before a test and stops it afterwards. The
 * set-up test stays outside the fixture because it must begin with the system stopped.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/EmbeddedFonts.h"
#include "toolkit/Toolkit.h"

namespace {

// Gives each test a freshly started font system, so cache counts begin at zero. Fonts declared
// inside a test body are destroyed before TearDown runs, which means their faces are gone before
// the library is shut down.
class CCFontTest : public ::testing::Test {
protected:
    // The fatal assertion makes gtest skip the test body when the start fails, so no test goes on
    // to use a library that is not there.
    void SetUp() override { ASSERT_TRUE(CCFontManager::Init()); }
    void TearDown() override { CCFontManager::Shutdown(); }

    // Opaque black is what lets InkOf find the text on a white page. Fields not set here keep the
    // defaults of TextStyle, and tests change single fields on the returned copy.
    static TextStyle Style(std::int32_t weight = 0, std::uint8_t italic = 0, std::uint8_t size = 12)
    {
        TextStyle s;
        s.tag = 1;
        s.weight = weight;
        s.italic = italic;
        s.pointSize = size;
        s.colour = {0, 0, 0, 255};
        return s;
    }
};

// The columns and rows a drawing changed on a white page.
struct Ink {
    // The starting values describe an empty rectangle: left and top lie beyond any page used here,
    // right and bottom below zero. A page without ink therefore comes back with right still at -1,
    // which tests use as the sign that nothing was drawn.
    std::int32_t left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int darkest = 255;
};

// Finds the smallest rectangle around the pixels that are no longer pure white, so even the
// faintest antialiased edge counts as ink.
Ink InkOf(const CCDrawContext& context)
{
    Ink ink;
    const CCBitmap* page = context.GetOffscreenBitmap();
    for (std::int32_t y = 0; y < page->Height(); ++y) {
        for (std::int32_t x = 0; x < page->Width(); ++x) {
            // Rows are RowBytes apart, which need not equal width times 4, so the row offset must
            // come from the stride.
            const std::uint8_t* p = page->Pixels() + static_cast<std::size_t>(y) * page->RowBytes() + x * 4;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) {
                ink.left = std::min(ink.left, x);
                // Right and bottom are exclusive. A single changed pixel at x = 7 gives left 7 and
                // right 8, so right minus left is the width, 1.
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
                // One channel is enough for black text, where the three are equal. For coloured
                // text this is only the green value, so darkest is not a brightness there.
                ink.darkest = std::min<int>(ink.darkest, p[1]);
            }
        }
    }
    return ink;
}

std::vector<std::uint8_t> PixelsOf(const CCDrawContext& context)
{
    const CCBitmap* page = context.GetOffscreenBitmap();
    // The braces pick vector's iterator-pair constructor, since pointers cannot become byte
    // elements. The copy covers whole rows including any padding, so equality of two results is
    // byte for byte.
    return {page->Pixels(), page->Pixels() + page->RowBytes() * page->Height()};
}

TEST_F(CCFontTest, CacheHandsOutOneFontPerStyle)
{
    CCFont* a = CCFontManager::GetFont(Style());
    EXPECT_EQ(CCFontManager::GetFont(Style()), a);
    TextStyle tagged = Style();
    tagged.tag = 2;
    CCFont* b = CCFontManager::GetFont(tagged);
    EXPECT_NE(b, a) << "the tag is part of the key";
    // Because the bytes are ignored on a cache hit, a caller that wants another face for an
    // otherwise equal style has to give it another tag.
    EXPECT_EQ(CCFontManager::GetFontWithData(Style(), kDefaultFontBold, kDefaultFontBoldSize), a)
        << "the face bytes are not part of the key";
    EXPECT_EQ(CCFontManager::CachedFontCount(), 2u);

    // A face that does not open gives a font that measures 1 and draws nothing; it is not cached,
    // and the manager frees it at shut-down.
    const unsigned char junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    TextStyle other = Style();
    // A fresh tag is needed here: with tag 1 or 2 the lookup would return a cached working font
    // and the junk bytes would never be opened.
    other.tag = 3;
    CCFont* broken = CCFontManager::GetFontWithData(other, junk, sizeof junk);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetFace(), nullptr);
    EXPECT_EQ(broken->GetTextWidth("Hello"), 1);
    EXPECT_EQ(broken->GetTextBox("Hello"), (TextBox{}));
    EXPECT_EQ(CCFontManager::CachedFontCount(), 2u);
    CCDrawContext context(40, 20);
    broken->DrawText(&context, "Hello", {0, 0, 40, 20}, kAlignLeft);
    EXPECT_EQ(InkOf(context).right, -1);
}

TEST_F(CCFontTest, DefaultFaceFollowsWeightAndSlant)
{
    const struct {
        std::int32_t weight;
        std::uint8_t italic;
        const char* styleName;
    } cases[] = {
        {1, 0, "Bold"}, {1, 1, "Bold Oblique"}, {1, 7, "Bold Oblique"},
        {0, 0, "Book"}, {0, 1, "Oblique"},      {2, 0, "Book"},  // only 1 means bold
    };
    for (const auto& c : cases) {
        CCFont font(Style(c.weight, c.italic));
        ASSERT_NE(font.GetFace(), nullptr);
        // The braces turn the byte into an int, which the stream prints as a number instead of a
        // character.
        EXPECT_STREQ(font.GetFace()->style_name, c.styleName) << c.weight << "/" << int{c.italic};
    }
    // Bytes passed to the constructor take the place of the default face, whatever the style's
    // weight says.
    CCFont interfaceBold(Style(), kInterfaceFontBold, kInterfaceFontBoldSize);
    ASSERT_NE(interfaceBold.GetFace(), nullptr);
    EXPECT_STRNE(interfaceBold.GetFace()->family_name, "DejaVu Sans");
}

// At size 10 the percentages come out whole: 10 * 80 / 100 = 8 pixels across while the height
// stays at 10. It also pins one point to one pixel.
TEST_F(CCFontTest, CharacterSizeTakesTheWidthPercent)
{
    const struct {
        std::uint16_t widthPercent;
        int xPpem;
    } cases[] = {{100, 10}, {80, 8}, {150, 15}};
    for (const auto& c : cases) {
        TextStyle s = Style(0, 0, 10);
        s.widthPercent = c.widthPercent;
        CCFont font(s);
        ASSERT_NE(font.GetFace(), nullptr);
        EXPECT_EQ(font.GetFace()->size->metrics.x_ppem, c.xPpem) << c.widthPercent;
        EXPECT_EQ(font.GetFace()->size->metrics.y_ppem, 10) << c.widthPercent;
    }
}

// Two units meet here. GetTextBox answers in 64ths of a pixel, GetTextWidth and GetTextBounds in
// whole pixels, rounded up by adding 63 before dividing by 64: 64 gives 1, 65 gives 2.
TEST_F(CCFontTest, MeasuresAreOnePixelWiderThanTheRoundedBox)
{
    CCFont font(Style());
    // The descent is negative, so subtracting it adds the part below the baseline.
    const std::int32_t fullHeight = font.GetAscent() - font.GetDescent();
    ASSERT_GT(font.GetAscent(), 0);
    ASSERT_LT(font.GetDescent(), 0);

    EXPECT_EQ(font.GetTextWidth(""), 1);
    EXPECT_EQ(font.GetTextBounds(""), (CCRect{-1, -1, 0, (fullHeight + 63) / 64}));
    EXPECT_EQ(font.GetTextWidth("   "), 1) << "spaces leave no ink";
    EXPECT_EQ(font.GetTextBox("   ").y1, fullHeight) << "but the font's full height";

    const TextBox box = font.GetTextBox("Hello");
    EXPECT_EQ(box.x0, 0);
    EXPECT_EQ(box.y0, 0);
    // With a box ending at 1900, (1900 + 63) / 64 is 30 and the width is 31. The bounds below run
    // from -1 to 30, which is the same 31 pixels.
    EXPECT_EQ(font.GetTextWidth("Hello"), (box.x1 + 63) / 64 + 1);
    EXPECT_EQ(font.GetTextBounds("Hello"), (CCRect{-1, -1, (box.x1 + 63) / 64, (box.y1 + 63) / 64}));
    EXPECT_EQ(font.GetTextBox("  Hello  "), box) << "leading and trailing spaces add no width";
    // The context may be null when measuring.
    EXPECT_EQ(font.GetTextWidthInContext(nullptr, "Hello"), font.GetTextWidth("Hello"));
    EXPECT_EQ(font.GetSize(), 12);
}

TEST_F(CCFontTest, SpacingLengthensEachAdvanceTruncatedTowardsZero)
{
    // Large glyphs, so that the share of an advance is more than the grid-fitted boxes round away.
    CCFont plain(Style(0, 0, 64));
    FT_Face face = plain.GetFace();
    ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'i'), FT_LOAD_FORCE_AUTOHINT), 0);
    // The advance is copied out because the face has a single glyph slot, which the next glyph
    // load overwrites.
    const long advance = face->glyph->advance.x;
    const struct {
        std::int16_t percent;
    } cases[] = {{10}, {-8}, {33}};
    for (const auto& c : cases) {
        TextStyle s = Style(0, 0, 64);
        s.spacingPercent = c.percent;
        CCFont spaced(s);
        // Two i's: the second moves by one advance's share, and its box to the pixel grid.
        const long shift = (c.percent * advance) / 100;
        const long moved = spaced.GetTextBox("ii").x1 - plain.GetTextBox("ii").x1;
        // Both boxes end on whole pixels, so their difference is a multiple of 64 and cannot equal
        // the unrounded shift.
        EXPECT_EQ(moved % 64, 0);
        // Were the advance 1152, 10 percent would be a shift of 115, and a move of 64 or 128 would
        // pass. For -8 percent, -9216 / 100 truncates to -92, not -93.
        EXPECT_LT(std::abs(moved - shift), 64) << c.percent << ": " << moved << " for " << shift;
    }
}

TEST_F(CCFontTest, KerningModeDependsOnlyOnWhetherHintingIsOff)
{
    TextStyle one = Style();
    one.noHinting = 1;
    TextStyle two = one;
    two.noHinting = 2;
    CCFont a(one);
    CCFont b(two);
    // Without kerning data in the face, the comparisons below would say nothing about the kerning
    // mode.
    ASSERT_TRUE(FT_HAS_KERNING(a.GetFace()));
    EXPECT_EQ(a.GetTextBox("AVAWAT"), b.GetTextBox("AVAWAT"));
    EXPECT_LT(a.GetTextBox("AV").x1, a.GetTextBox("A").x1 + a.GetTextBox("V").x1) << "the pair is kerned";
}

TEST_F(CCFontTest, HighBytesAreMacRomanCharacters)
{
    // Each accented letter as wide as its plain letter, with an accent above it.
    const struct {
        const char* text;
        const char* plain;
        const char* name;
    } cases[] = {
        {"\x8E", "e", "e acute"},       {"\x83", "E", "E acute"}, {"\xE9", "E", "E grave"},
        {"\x87", "a", "a acute"},       {"\x96", "n", "n tilde"}, {"\x9A", "o", "o diaeresis"},
        {"\xCB", "A", "A grave"},
    };
    CCFont font(Style());
    for (const auto& c : cases) {
        EXPECT_EQ(font.GetTextWidth(c.text), font.GetTextWidth(c.plain)) << c.name;
        CCDrawContext accented(40, 30);
        font.DrawText(&accented, c.text, {5, 5, 35, 25}, kAlignLeft);
        CCDrawContext plain(40, 30);
        font.DrawText(&plain, c.plain, {5, 5, 35, 25}, kAlignLeft);
        const Ink a = InkOf(accented);
        const Ink p = InkOf(plain);
        // The accent adds rows above the letter but stays within its columns, so the ink grows in
        // height only.
        EXPECT_GT(a.bottom - a.top, p.bottom - p.top) << c.name;
        EXPECT_EQ(a.right - a.left, p.right - p.left) << c.name;
    }
    // 0xCA is the no-break space (in Latin-1 an E circumflex).
    EXPECT_EQ(font.GetTextBox("\xCA"), font.GetTextBox(" "));
    // A character the face does not have (0xF0 is U+F8FF) is the face's missing glyph.
    ASSERT_EQ(FT_Get_Char_Index(font.GetFace(), 0xF8FF), 0u);
    // Byte 0x01 serves as a second character without a glyph, giving the missing glyph's box to
    // compare with. The line after it makes sure that an accented letter does not end up as that
    // same box.
    EXPECT_EQ(font.GetTextBox("\xF0"), font.GetTextBox("\x01"));
    EXPECT_NE(font.GetTextBox("\x8E"), font.GetTextBox("\x01"));
}

TEST_F(CCFontTest, AlignmentsPlaceTheTextInItsRectangle)
{
    CCFont font(Style());
    const char* text = "Align";
    const CCRect rect{10, 5, 110, 25};
    // This is in 64ths of a pixel, unlike the rectangle.
    const std::int32_t width = font.GetTextBox(text).x1;

    CCDrawContext left(120, 30);
    font.DrawText(&left, text, rect, kAlignLeft);
    const Ink l = InkOf(left);
    EXPECT_GE(l.left, rect.left);
    // Two pixels of slack allow for the blank space a glyph may carry beside its ink.
    EXPECT_LE(l.left, rect.left + 2);

    CCDrawContext right(120, 30);
    font.DrawText(&right, text, rect, kAlignRight);
    const Ink r = InkOf(right);
    EXPECT_LE(r.right, rect.right);
    EXPECT_GE(r.right, rect.right - 2);
    EXPECT_EQ(r.right - r.left, l.right - l.left) << "the same glyphs, moved";

    CCDrawContext centre(120, 30);
    font.DrawText(&centre, text, rect, kAlignCenter);
    const Ink c = InkOf(centre);
    EXPECT_NEAR((c.left - rect.left) - (rect.right - c.right), 0, 2);
    // Both drawings have the same blank space before the first letter, so the distance between
    // their ink edges is the pen's shift alone. For a width of 2000 in this 100 pixel rectangle it
    // is (6400 - 2000) / 2 / 64 = 34 pixels.
    EXPECT_EQ(c.left - l.left, ((rect.right - rect.left) * 64 - width) / 2 / 64);

    CCDrawContext other(120, 30);
    font.DrawText(&other, text, rect, 7);
    EXPECT_EQ(PixelsOf(other), PixelsOf(left)) << "an unknown alignment is left";

    CCDrawContext fits(120, 30);
    font.DrawText(&fits, text, rect, kAlignCenterEllipsis);
    EXPECT_EQ(PixelsOf(fits), PixelsOf(centre)) << "a text that fits is centred unchanged";

    // The rows come from the point size and the text's height, not from the text's ink.
    EXPECT_GE(l.top, rect.top);
    EXPECT_LE(l.bottom, rect.bottom);
}

TEST_F(CCFontTest, TooWideTextIsShortenedAroundTheMiddle)
{
    CCFont font(Style());
    const std::string text = "Factory preset number one hundred";
    const std::int32_t full = font.GetTextWidth(text.c_str());
    // GetTextWidth is the rounded-up box plus 1. A box of 200 pixels measures 201, so the
    // rectangle becomes 199, the largest whole width that still forces shortening.
    const std::int32_t rectW = full - 1 - 1;  // the text box one pixel wider than the rectangle
    ASSERT_GT(font.GetTextBox(text.c_str()).x1 >> 6, rectW);

    const std::string shortened = font.ShortenText(text.c_str(), rectW);
    // The source text has no dots of its own, so the first match is the inserted ellipsis and
    // splits the result cleanly into start and end.
    const std::size_t dots = shortened.find("...");
    ASSERT_NE(dots, std::string::npos) << shortened;
    const std::string head = shortened.substr(0, dots);
    const std::string tail = shortened.substr(dots + 3);
    EXPECT_EQ(text.compare(0, head.size(), head), 0) << shortened;
    EXPECT_EQ(text.compare(text.size() - tail.size(), tail.size(), tail), 0) << shortened;
    EXPECT_FALSE(head.empty());
    EXPECT_FALSE(tail.empty());
    EXPECT_LT(head.size() + tail.size(), text.size()) << "the middle is left out: " << shortened;
    EXPECT_GE(font.GetTextWidth(head.c_str()), rectW / 2) << "the start ends where it reached half the width";

    EXPECT_EQ(font.ShortenText(text.c_str(), 0), "");
    // The bare dots come back even for a single pixel, so a caller cannot rely on the result
    // fitting a very narrow rectangle.
    EXPECT_EQ(font.ShortenText(text.c_str(), 1), "...") << "no start fits in one pixel";
    EXPECT_EQ(font.ShortenText("", 50), "");

    // Drawn, the shortened text is centred in the rectangle.
    CCDrawContext drawn(300, 30);
    font.DrawText(&drawn, text.c_str(), {0, 0, rectW, 30}, kAlignCenterEllipsis);
    CCDrawContext expected(300, 30);
    font.DrawText(&expected, shortened.c_str(), {0, 0, rectW, 30}, kAlignCenter);
    const Ink a = InkOf(drawn);
    const Ink b = InkOf(expected);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_LE(a.right, rectW);
}

TEST_F(CCFontTest, ColourAlphaAndContextAlphaMultiply)
{
    // The glyphs' opacity is colour A times context alpha / 255: equal products, equal pixels.
    const struct {
        std::uint8_t colourAlpha;
        std::uint8_t contextAlpha;
        // The expected value is the product worked out by hand: 128 * 100 / 255 is 50 after
        // dropping the fraction, and 255 * 60 / 255 is 60.
        std::uint8_t sameAsContextAlpha;  // with an opaque colour
    } cases[] = {{128, 255, 128}, {128, 100, 50}, {255, 60, 60}};
    for (const auto& c : cases) {
        TextStyle s = Style();
        s.colour = {0, 0, 0, c.colourAlpha};
        CCFont faded(s);
        CCFont opaque(Style());
        CCDrawContext a(60, 20);
        a.m_alpha = c.contextAlpha;
        faded.DrawText(&a, "Hm", {0, 0, 60, 20}, kAlignLeft);
        EXPECT_EQ(a.m_alpha, c.contextAlpha) << "the context's alpha is put back";
        CCDrawContext b(60, 20);
        b.m_alpha = c.sameAsContextAlpha;
        opaque.DrawText(&b, "Hm", {0, 0, 60, 20}, kAlignLeft);
        EXPECT_EQ(PixelsOf(a), PixelsOf(b)) << int{c.colourAlpha} << " at " << int{c.contextAlpha};
    }

    // Full opacity reaches black; half opacity stays near the middle.
    CCFont opaque(Style());
    CCDrawContext full(60, 20);
    opaque.DrawText(&full, "Hm", {0, 0, 60, 20}, kAlignLeft);
    EXPECT_LE(InkOf(full).darkest, 2);
    CCDrawContext half(60, 20);
    half.m_alpha = 128;
    opaque.DrawText(&half, "Hm", {0, 0, 60, 20}, kAlignLeft);
    // Black at 128 of 255 over white leaves about 127; the tolerance absorbs rounding in the
    // blend.
    EXPECT_NEAR(InkOf(half).darkest, 128, 3);

    // Colour goes through the glyph images to the page in R, G, B order.
    TextStyle red = Style(0, 0, 20);
    red.colour = {255, 0, 0, 255};
    CCFont redFont(red);
    CCDrawContext page(60, 30);
    redFont.DrawText(&page, "H", {0, 0, 60, 30}, kAlignLeft);
    const Ink ink = InkOf(page);
    const CCBitmap* bitmap = page.GetOffscreenBitmap();
    bool sawRed = false;
    // On a page without ink, left is greater than right, the loop does not run and the test fails
    // on sawRed.
    for (std::int32_t x = ink.left; x < ink.right; ++x) {
        // The middle row of an H runs through its crossbar and both stems, where pixels are fully
        // covered and show the pure colour.
        const std::uint8_t* p = bitmap->Pixels() + static_cast<std::size_t>((ink.top + ink.bottom) / 2) * bitmap->RowBytes() + x * 4;
        sawRed = sawRed || (p[0] >= 254 && p[1] <= 1 && p[2] <= 1);
    }
    EXPECT_TRUE(sawRed);
}

TEST_F(CCFontTest, TextIsClippedToTheContext)
{
    CCFont font(Style(0, 0, 20));
    CCDrawContext context(100, 30);
    context.m_clipRect = {0, 0, 12, 30};
    font.DrawText(&context, "WWWW", {0, 0, 100, 30}, kAlignLeft);
    const Ink ink = InkOf(context);
    // Guards against a pass by drawing nothing, since an empty page would satisfy the upper limit
    // with -1.
    EXPECT_GT(ink.right, 0);
    EXPECT_LE(ink.right, 12);
    // A null context or null text has to be accepted; these two calls check no more than that they
    // return.
    font.DrawText(nullptr, "WWWW", {0, 0, 100, 30}, kAlignLeft);
    font.DrawText(&context, nullptr, {0, 0, 100, 30}, kAlignLeft);
}

}  // namespace

namespace {

// Set-up is counted: two inits need two shut-downs, and the library and its cached font survive
// the first one. The opening check relies on earlier tests having stopped the font system.
TEST(FontSystemSetUpTest, ToolkitSetUpStartsAndStopsTheFontSystem)
{
    EXPECT_EQ(CCFontManager::Library(), nullptr);
    ToolkitInit();
    ToolkitInit();
    ASSERT_NE(CCFontManager::Library(), nullptr);
    TextStyle style;
    ASSERT_NE(CCFontManager::GetFont(style)->GetFace(), nullptr);
    ToolkitShutdown();
    EXPECT_NE(CCFontManager::Library(), nullptr) << "only the outermost shut-down stops it";
    EXPECT_EQ(CCFontManager::CachedFontCount(), 1u);
    ToolkitShutdown();
    EXPECT_EQ(CCFontManager::Library(), nullptr);
    EXPECT_EQ(CCFontManager::CachedFontCount(), 0u) << "cached fonts are freed with it";
}

}  // namespace
