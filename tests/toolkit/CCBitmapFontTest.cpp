#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ImagePackFixture.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapFont.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/Toolkit.h"

namespace {

// A glyph strip of four cells 7 pixels wide and 9 high, whose frame k reads R = 40 k + 10, taken
// from the bitmap cache as the toolkit's controls take it.
class CCBitmapFontTest : public ImagePackFixture {
protected:
    static constexpr std::uint32_t kGlyphsId = 7101;
    static constexpr std::uint32_t kFullGlyphsId = 7102;

    void SetUp() override
    {
        ImagePackFixture::SetUp();
        SetAppString(kAppStringBundleId, "com.brevan");
        SetAppString(kAppStringImageFile, "Kalmor.dat");
        PackImage strip{28, 9, false, {}};
        strip.pixels.assign(static_cast<std::size_t>(strip.RowBytes()) * 9, 0);
        for (std::size_t row = 0; row < 9; ++row) {
            for (std::size_t x = 0; x < 28; ++x) {
                std::uint8_t* p = &strip.pixels[row * static_cast<std::size_t>(strip.RowBytes()) + x * 3];
                p[0] = 5;
                p[1] = 6;
                p[2] = static_cast<std::uint8_t>(40 * (x / 7) + 10);
            }
        }
        // The default font's layout: a cell for every byte from 32 to 255, one pixel wide here,
        // whose red is the cell's number.
        PackImage full{224, 3, false, {}};
        full.pixels.assign(static_cast<std::size_t>(full.RowBytes()) * 3, 0);
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t x = 0; x < 224; ++x) {
                std::uint8_t* p = &full.pixels[row * static_cast<std::size_t>(full.RowBytes()) + x * 3];
                p[0] = 5;
                p[1] = 6;
                p[2] = static_cast<std::uint8_t>(x);
            }
        }
        WriteFile("Kalmor.dat", Pack({Record(kGlyphsId, strip), Record(kFullGlyphsId, full)}, 0));
        const char* previous = std::getenv("KALMOR_DATA_DIR");
        m_hadFolder = previous != nullptr;
        m_savedFolder = previous ? previous : "";
        setenv("KALMOR_DATA_DIR", Folder().c_str(), 1);
        ToolkitInit();
    }

    void TearDown() override
    {
        ToolkitShutdown();
        if (m_hadFolder) {
            setenv("KALMOR_DATA_DIR", m_savedFolder.c_str(), 1);
        } else {
            unsetenv("KALMOR_DATA_DIR");
        }
        ImagePackFixture::TearDown();
    }

    static CCImageStrip* Glyphs() { return GetBitmapManager()->GetImageStripByWidth(kGlyphsId, 7, false); }

    // The red byte of each column of one row: 0 for a white pixel.
    static std::string Row(const CCDrawContext& context, std::int32_t y)
    {
        std::string out;
        const CCBitmap* page = context.GetOffscreenBitmap();
        for (std::int32_t x = 0; x < page->Width(); ++x) {
            const std::uint8_t* p = page->Pixels() + static_cast<std::size_t>(y) * page->RowBytes() + x * 4;
            out += p[1] == 255 ? '.' : static_cast<char>('0' + (p[0] - 10) / 40);
        }
        return out;
    }

private:
    bool m_hadFolder = false;
    std::string m_savedFolder;
};

TEST_F(CCBitmapFontTest, MeasuresInCells)
{
    CCBitmapFont font(Glyphs());
    ASSERT_NE(font.GetGlyphStrip(), nullptr);
    EXPECT_EQ(font.GetTextWidth("abc"), 21);
    EXPECT_EQ(font.GetTextWidth(""), 0);
    EXPECT_EQ(font.GetSize(), 12) << "9 * 100 / 72";
    EXPECT_EQ(font.GetFace(), nullptr);

    CCBitmapFont none(nullptr);
    EXPECT_EQ(none.GetTextWidth("abc"), 0);
}

TEST_F(CCBitmapFontTest, DrawTextStopsBeforeTheLimitAndAligns)
{
    CCBitmapFont font(Glyphs());
    const struct {
        const char* what;
        const char* text;
        std::int32_t alignment;
        const char* row;  // row 2 of a 44-pixel page; frames by their number
    } cases[] = {
        {"at most five cells in 40 pixels", "!!!!!!!!", kAlignLeft, "11111111111111111111111111111111111........."},
        {"right of the limit 38", "!\"", kAlignRight, "........................11111112222222......"},
        {"centred before the limit", "!\"", kAlignCenter, "............11111112222222.................."},
        {"unknown alignment is left", " !", 9, "00000001111111.............................."},
        {"control and high bytes draw the last frame", "\x01\xE9#", kAlignLeft,
         "333333333333333333333......................."},
    };
    for (const auto& c : cases) {
        CCDrawContext context(44, 14);
        font.DrawText(&context, c.text, {0, 0, 40, 12}, c.alignment);
        EXPECT_EQ(Row(context, 2), c.row) << c.what;
        EXPECT_EQ(Row(context, 1), std::string(44, '.')) << c.what << ": y = (12 + 2 - 9) / 2";
        EXPECT_NE(Row(context, 10), std::string(44, '.')) << c.what;
        EXPECT_EQ(Row(context, 11), std::string(44, '.')) << c.what;
    }
    font.DrawText(nullptr, "!", {0, 0, 40, 12}, kAlignLeft);
}

TEST_F(CCBitmapFontTest, DrawTextAtAdvancesThreePixelsForADot)
{
    CCBitmapFont font(Glyphs());
    CCDrawContext right(44, 12);
    font.DrawTextAt(&right, "!.!", {0, 0, 40, 12}, kAlignRight);
    // 7 + 3 + 7 = 17 from the right edge; the dot (frame 14, so the last) is overdrawn by the
    // character 3 pixels after it.
    EXPECT_EQ(Row(right, 0), ".......................11111113331111111....");

    CCDrawContext centre(44, 12);
    font.DrawTextAt(&centre, "!!", {0, 0, 40, 12}, kAlignCenter);
    EXPECT_EQ(Row(centre, 0), ".............11111111111111.................");
}

TEST_F(CCBitmapFontTest, EveryByteFromThirtyTwoUpDrawsItsOwnCell)
{
    // The cells of the bytes above 127 hold their Mac Roman characters, as the outline fonts and
    // the edit field read those bytes: each byte draws its own cell.
    CCBitmapFont font(GetBitmapManager()->GetImageStripByWidth(kFullGlyphsId, 1, false));
    ASSERT_NE(font.GetGlyphStrip(), nullptr);
    const struct {
        const char* text;
        std::vector<int> cells;
    } cases[] = {
        {" A~", {0, 33, 94}},
        {"\x8E\x83\xE9", {110, 99, 201}},  // é, É, È
        {"\x7F\x80\xFF", {95, 96, 223}},
        {"\x01\x1F", {223, 223}},  // control bytes: the last cell
    };
    for (const auto& c : cases) {
        CCDrawContext context(20, 3);
        font.DrawTextAt(&context, c.text, {0, 0, 20, 3}, kAlignLeft);
        const CCBitmap* page = context.GetOffscreenBitmap();
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_EQ(page->Pixels()[i * 4], c.cells[i]) << c.text << " at " << i;
        }
    }
}

TEST_F(CCBitmapFontTest, SharedFontGivesItsStripBackAtShutdown)
{
    CCImageStrip* strip = Glyphs();
    ASSERT_NE(strip, nullptr);
    CCFontManager::SetDefaultBitmapFont(new CCBitmapFont(strip));
    EXPECT_EQ(GetBitmapManager()->TotalReferences(), 1);

    CCFontManager::ReleaseDefaultBitmapFont();
    EXPECT_EQ(CCFontManager::GetDefaultBitmapFont(), nullptr);
    EXPECT_EQ(GetBitmapManager()->TotalReferences(), 0);

    // Left to the toolkit's shut-down, the font goes while the cache still holds its strip.
    struct WatchedFont : CCBitmapFont {
        WatchedFont(CCImageStrip* glyphs, std::int32_t& references) : CCBitmapFont(glyphs), m_references(references) {}
        ~WatchedFont() override
        {
            m_references = GetBitmapManager() != nullptr ? GetBitmapManager()->TotalReferences() : -1;
        }
        std::int32_t& m_references;
    };
    std::int32_t referencesAtDelete = -2;
    CCFontManager::SetDefaultBitmapFont(new WatchedFont(Glyphs(), referencesAtDelete));
    ToolkitShutdown();
    EXPECT_EQ(referencesAtDelete, 1) << "-1: the cache was gone before the font gave its strip back";
    EXPECT_EQ(CCFontManager::GetDefaultBitmapFont(), nullptr);
    EXPECT_EQ(GetBitmapManager(), nullptr);
    ToolkitInit();  // for the fixture's own shut-down
}

TEST_F(CCBitmapFontTest, FontOutlivingTheCacheLeavesTheStripAlone)
{
    auto* font = new CCBitmapFont(Glyphs());
    ToolkitShutdown();
    delete font;  // the cache and its strip are gone; nothing is released into freed memory
    ToolkitInit();
}

}  // namespace
