/*
 * Opens a FreeType face at one size and measures strings with it, down to cutting a text to a
 * width. Opening fills a table from text byte to glyph index, which all later measuring reads, and
 * may obtain a glyph cache number. GetTextBox then walks the string with a pen in 26.6 units (64
 * to the pixel), adding kerning, glyph box and advance in turn. The pixel widths, the bounds and
 * the shortening are all built on that box. Without a face, the box is empty rather than an error.
 */
#include "toolkit/CCFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/MacRomanKeys.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/CCGlyphCache.h"
#include "toolkit/EmbeddedFonts.h"

CCFont::CCFont(const TextStyle& style, const unsigned char* data, std::size_t size)
    : m_style(style), m_colour(style.colour)
{
    OpenFace(data, size);
}

CCFont::CCFont(const TextStyle& style) : m_style(style), m_colour(style.colour)
{
    OpenFace(nullptr, 0);
}

CCFont::CCFont(const TextStyle& style, NoFace) : m_style(style), m_colour(style.colour) {}

CCFont::~CCFont()
{
    if (m_face != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(CCFontManager::Lock());
        CCFontManager::ReleaseGlyphFace(m_glyphFace);
        FT_Done_Face(m_face);
        m_face = nullptr;
    }
}

FaceData CCFont::DefaultFaceFor(const TextStyle& style)
{
    // Only a weight of exactly 1 selects bold; other values get the regular or italic face.
    if (style.weight == 1) {
        return style.italic != 0 ? FaceData{kDefaultFontBoldItalic, kDefaultFontBoldItalicSize}
                                 : FaceData{kDefaultFontBold, kDefaultFontBoldSize};
    }
    return style.italic != 0 ? FaceData{kDefaultFontItalic, kDefaultFontItalicSize}
                             : FaceData{kDefaultFontRegular, kDefaultFontRegularSize};
}

void CCFont::OpenFace(const unsigned char* data, std::size_t size)
{
    std::lock_guard<std::recursive_mutex> lock(CCFontManager::Lock());
    FaceData face{data, size};
    if (data == nullptr || size == 0) {
        face = DefaultFaceFor(m_style);
    }
    FT_Library library = CCFontManager::Library();
    // FT_Long can be narrower than size_t, and a larger size would not survive the cast below.
    // Returning here leaves m_face null.
    if (library == nullptr || face.size > static_cast<std::size_t>(std::numeric_limits<FT_Long>::max())) {
        return;
    }
    FT_Face opened = nullptr;
    // FreeType reads from these bytes for as long as the face is open and makes no copy, so they
    // must outlive the font.
    if (FT_New_Memory_Face(library, face.bytes, static_cast<FT_Long>(face.size), 0, &opened) != 0) {
        if (opened != nullptr) {
            FT_Done_Face(opened);
        }
        return;
    }
    m_face = opened;
    const FT_F26Dot6 height = FT_F26Dot6{m_style.pointSize} * 64;
    // 12 points at 50 percent give 12 * 64 * 50 / 100 = 384, a width of 6 points under the full
    // height. At 72 dpi a point is a pixel, and the vertical resolution of 0 means the same as the
    // horizontal.
    const FT_F26Dot6 width =
        static_cast<FT_F26Dot6>((unsigned{m_style.pointSize} * 64u * unsigned{m_style.widthPercent}) / 100u);
    FT_Set_Char_Size(m_face, width, height, 72, 0);
    // The page's texts are Mac Roman, as the menus and the edit field take them: a byte above
    // 0x7F looks up its Mac Roman character (0x8E is é), not a negative code or a Latin-1 one.
    for (unsigned byte = 0; byte < m_glyphIndex.size(); ++byte) {
        const char32_t character = platform::CodePointFromMacRoman(static_cast<std::uint8_t>(byte));
        // A character the face lacks gets index 0, the missing-glyph shape, which still measures
        // but is never kerned.
        m_glyphIndex[byte] = FT_Get_Char_Index(m_face, character);
    }
    // Faces with bitmap strikes are left out of the glyph cache: their bitmaps do not follow the
    // pen's fraction the way rendered outlines do.
    if (!FT_HAS_FIXED_SIZES(m_face)) {
        // The key holds what the kept metrics depend on: the bytes, the scaled size and the load
        // flags.
        m_glyphFace = CCFontManager::AcquireGlyphFace(
            {face.bytes, face.size, static_cast<std::int64_t>(width), static_cast<std::int64_t>(height), LoadFlags()});
    }
    // Comes last because it needs both the character size and the glyph table.
    MeasureExtents();
}

std::int32_t CCFont::LoadFlags() const
{
    return m_style.noHinting != 0 ? FT_LOAD_NO_HINTING : FT_LOAD_FORCE_AUTOHINT;
}

void CCFont::MeasureExtents()
{
    m_ascent = 0;
    m_descent = 0;
    // The l stands for the tall letters and the y for those below the baseline. Results are whole
    // pixels in 26.6 units: a top of 595 becomes 640, a bottom of -130 becomes -192.
    for (const char c : {'l', 'y'}) {
        const FT_UInt index = GlyphIndex(c);
        if (FT_Load_Glyph(m_face, index, LoadFlags()) != 0) {
            continue;
        }
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(m_face->glyph, &glyph) != 0) {
            continue;
        }
        FT_BBox box;
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &box);
        m_descent = std::min<std::int32_t>(m_descent, static_cast<std::int32_t>(box.yMin));
        m_ascent = std::max<std::int32_t>(m_ascent, static_cast<std::int32_t>(box.yMax));
        FT_Done_Glyph(glyph);
    }
}

void CCFont::Kern(unsigned previous, unsigned glyph, long& penX) const
{
    if (!FT_HAS_KERNING(m_face) || previous == 0 || glyph == 0) {
        return;
    }
    // Unhinted text keeps its fractional kerning; hinted text takes it fitted to the grid.
    const FT_UInt mode = m_style.noHinting != 0 ? FT_KERNING_UNFITTED : FT_KERNING_DEFAULT;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(m_face, previous, glyph, mode, &delta) == 0) {
        penX += delta.x;
    }
}

long CCFont::Advance(long advanceX) const
{
    // A spacing of 10 percent turns an advance of 640 into 704.
    return m_style.spacingPercent != 0 ? advanceX + (long{m_style.spacingPercent} * advanceX) / 100 : advanceX;
}

bool CCFont::MeasureGlyph(CCGlyphCache* cache, unsigned glyph, long penX, long box[4], long& advanceX)
{
    // What FT_Glyph_Get_CBox gives for the outline moved by the pen: its points' box moved and
    // fitted outwards to whole pixels. (An outline without points has the box {0, 0, 0, 0},
    // which stays without height wherever the pen is, so it never counts as ink either way.)
    auto fit = [&](const GlyphMetrics& m) {
        // Masking rounds down, and adding 63 first rounds up. With the pen at 100, xMin 70 and
        // xMax 500 give 170 and 600, fitted to 128 and 640.
        box[0] = (m.xMin + penX) & ~63L;
        box[1] = m.yMin & ~63L;
        box[2] = (m.xMax + penX + 63) & ~63L;
        box[3] = (m.yMax + 63) & ~63L;
        advanceX = m.advanceX;
    };
    if (cache != nullptr) {
        if (const GlyphMetrics* kept = cache->FindMetrics(m_glyphFace, glyph)) {
            fit(*kept);
            return true;
        }
    }
    if (FT_Load_Glyph(m_face, glyph, LoadFlags()) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = m_face->glyph;
    if (cache != nullptr && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox raw;
        FT_Outline_Get_CBox(&slot->outline, &raw);
        // Kept without the pen, so that one entry serves the glyph at every position.
        const GlyphMetrics m{raw.xMin, raw.yMin, raw.xMax, raw.yMax, slot->advance.x};
        cache->AddMetrics(m_glyphFace, glyph, m);
        fit(m);
        return true;
    }
    FT_Glyph copy = nullptr;
    if (FT_Get_Glyph(slot, &copy) != 0) {
        return false;
    }
    // The copy is moved before it is fitted, since the pen's fraction can change which pixels the
    // box covers.
    FT_Vector pen{penX, 0};
    FT_Glyph_Transform(copy, nullptr, &pen);
    FT_BBox fitted;
    FT_Glyph_Get_CBox(copy, FT_GLYPH_BBOX_GRIDFIT, &fitted);
    box[0] = fitted.xMin;
    box[1] = fitted.yMin;
    box[2] = fitted.xMax;
    box[3] = fitted.yMax;
    advanceX = slot->advance.x;
    FT_Done_Glyph(copy);
    return true;
}

TextBox CCFont::GetTextBox(const char* text)
{
    std::lock_guard<std::recursive_mutex> lock(CCFontManager::Lock());
    if (m_face == nullptr) {
        return {};
    }
    CCGlyphCache* cache = m_glyphFace != 0 ? CCFontManager::GlyphCache() : nullptr;
    long penX = 0;
    FT_UInt previous = 0;
    bool inked = false;
    FT_BBox ink{0, 0, 0, 0};
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    for (std::size_t i = 0; i < length; ++i) {
        const FT_UInt index = GlyphIndex(text[i]);
        Kern(previous, index, penX);
        previous = index;
        long box[4];
        long advanceX = 0;
        // A glyph that fails to load adds neither ink nor advance, though its kerning has already
        // moved the pen.
        if (!MeasureGlyph(cache, index, penX, box, advanceX)) {
            continue;
        }
        // A space has no ink but still advances the pen, so spaces count between letters and not
        // at the ends.
        if (box[2] > box[0] && box[3] > box[1]) {
            if (!inked) {
                // The first box replaces the zero box; merging the two would stretch the ink to
                // the origin.
                ink = {box[0], box[1], box[2], box[3]};
                inked = true;
            } else {
                ink.xMin = std::min(ink.xMin, box[0]);
                ink.yMin = std::min(ink.yMin, box[1]);
                ink.xMax = std::max(ink.xMax, box[2]);
                ink.yMax = std::max(ink.yMax, box[3]);
            }
        }
        penX += Advance(advanceX);
    }
    // The height covers at least l and y, so it does not shrink for low letters: ascent 640 and
    // descent -192 give 832 for an a.
    const long bottom = inked ? std::min<long>(ink.yMin, m_descent) : m_descent;
    const long top = inked ? std::max<long>(ink.yMax, m_ascent) : m_ascent;
    const long width = inked ? ink.xMax - ink.xMin : 0;
    return {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(top - bottom)};
}

std::uint16_t CCFont::GetTextWidth(const char* text)
{
    const TextBox box = GetTextBox(text);
    // The second term is -1, which adds the extra pixel: 640 units give 10 + 1 = 11, and an empty
    // text gives 1.
    return static_cast<std::uint16_t>(((box.x1 + 63) >> 6) - ((0 - 63) >> 6));
}

std::uint16_t CCFont::GetTextWidthInContext(CCDrawContext*, const char* text)
{
    return GetTextWidth(text);
}

std::uint8_t CCFont::GetSize()
{
    return m_style.pointSize;
}

CCRect CCFont::GetTextBounds(const char* text)
{
    const TextBox box = GetTextBox(text);
    return {(box.x0 - 63) >> 6, (box.y0 - 63) >> 6, (box.x1 + 63) >> 6, (box.y1 + 63) >> 6};
}

void CCFont::DrawTextAt(CCDrawContext*, const char*, const CCRect&, std::int32_t) {}

std::string CCFont::ShortenText(const char* text, std::int32_t rectWidth)
{
    std::string result;
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // The text is expected to be too wide already; one that fits would still be given the dots.
    if (rectWidth <= 0 || length == 0) {
        return result;
    }
    // Every measurement that reaches the rectangle's width ends the text there.
    auto full = [&] { return GetTextWidth(result.c_str()) >= rectWidth; };

    std::size_t next = 0;
    std::int32_t width = 0;
    // The start grows until it fills half the width, so for 100 pixels it stops at the first
    // character that brings it to 50 or more.
    while (width < rectWidth / 2 && next < length) {
        result += text[next++];
        width = GetTextWidth(result.c_str());
        if (width >= rectWidth) {
            return result;
        }
    }
    result += "...";
    if (full()) {
        return result;
    }
    const std::int32_t ellipsisWidth = GetTextWidth(result.c_str());
    // The longest ending that still fits beside what is there, never longer than the text.
    std::size_t k = 1;
    // k stops one past the longest ending that fits. If 3 of 10 characters fit, k is 4 and copying
    // starts at index 7; if none fits, k stays 1 and nothing is copied.
    while (k <= length && GetTextWidth(text + (length - k)) + ellipsisWidth < rectWidth) {
        ++k;
    }
    for (std::size_t i = length - (k - 1); i < length; ++i) {
        result += text[i];
        // Measured again as a whole, because the joined text can differ in width from the sum of
        // its two parts.
        if (full()) {
            break;
        }
    }
    return result;
}
