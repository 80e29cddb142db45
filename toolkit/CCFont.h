#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/CCGeometry.h"
#include "toolkit/TextStyle.h"

class CCDrawContext;
class CCGlyphCache;
typedef struct FT_FaceRec_* FT_Face;

enum : std::int32_t {
    kAlignLeft = 0,
    kAlignRight = 1,
    kAlignCenter = 2,
    kAlignCenterEllipsis = 3,  // centred, and shortened around the middle with "..." when too wide
};

// A text's extent in 26.6 units.
struct TextBox {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;

    friend bool operator==(const TextBox&, const TextBox&) = default;
};

// The bytes of a TrueType face held in memory.
struct FaceData {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
};

// One TrueType face at one size and style, measuring and drawing 8-bit Mac Roman text. Every
// FreeType call is made under the font lock of CCFontManager.
class CCFont {
public:
    // Over the given face; with no bytes, over the default face for the style.
    CCFont(const TextStyle& style, const unsigned char* data, std::size_t size);
    // Over the default face for the style.
    explicit CCFont(const TextStyle& style);
    virtual ~CCFont();
    CCFont(const CCFont&) = delete;
    CCFont& operator=(const CCFont&) = delete;

    virtual void DrawText(CCDrawContext* context, const char* text, const CCRect& rect, std::int32_t alignment);
    // Does nothing for an outline font.
    virtual void DrawTextAt(CCDrawContext* context, const char* text, const CCRect& rect, std::int32_t alignment);
    // The text box's width rounded up to whole pixels, plus 1.
    virtual std::uint16_t GetTextWidth(const char* text);
    virtual std::uint16_t GetTextWidthInContext(CCDrawContext* context, const char* text);
    virtual std::uint8_t GetSize();

    // The text's extent moved to start at (0, 0): {0, 0, W, H}.
    TextBox GetTextBox(const char* text);
    // {-1, -1, ceil(W / 64), ceil(H / 64)} in pixels.
    CCRect GetTextBounds(const char* text);
    // What a text too wide for `rectWidth` pixels is cut to: its start, "..." and its end.
    std::string ShortenText(const char* text, std::int32_t rectWidth);

    // The face compiled in for a style: weight 1 bold, italic non-zero italic.
    static FaceData DefaultFaceFor(const TextStyle& style);

    FT_Face GetFace() const { return m_face; }
    const TextStyle& GetStyle() const { return m_style; }
    std::int32_t GetAscent() const { return m_ascent; }
    std::int32_t GetDescent() const { return m_descent; }

protected:
    // A font without a face, for fonts that draw by other means.
    struct NoFace {};
    CCFont(const TextStyle& style, NoFace);

    FT_Face m_face = nullptr;
    TextStyle m_style;
    CCColor m_colour;
    std::int32_t m_ascent = 0;
    std::int32_t m_descent = 0;

private:
    void OpenFace(const unsigned char* data, std::size_t size);
    void MeasureExtents();
    std::int32_t LoadFlags() const;
    // The face's glyph for a byte of text, the byte taken as a Mac Roman character.
    unsigned GlyphIndex(char c) const { return m_glyphIndex[static_cast<unsigned char>(c)]; }
    // The grid-fitted box {xMin, yMin, xMax, yMax} of a glyph with the pen at (penX, 0), and its
    // advance, kept in `cache` when there is one; false when the glyph does not load.
    bool MeasureGlyph(CCGlyphCache* cache, unsigned glyph, long penX, long box[4], long& advanceX);
    // Adds the kerning between two glyphs to the pen, when the face has kerning.
    void Kern(unsigned previous, unsigned glyph, long& penX) const;
    long Advance(long advanceX) const;

    std::array<unsigned, 256> m_glyphIndex{};
    // The glyph cache's number for this face; 0 when its glyphs are not kept.
    std::uint32_t m_glyphFace = 0;
};
