/*
 * Draws a text through FreeType into a drawing context, aligned within a rectangle. DrawText takes
 * the font lock, measures the text to find the starting pen, then walks the string, blending one
 * bitmap per visible glyph while kerning and advances move the pen. A glyph comes from the shared
 * cache when it is kept there; otherwise it is rendered at the pen and, where the cache is usable,
 * stored by CoverageOf in a form independent of the pen's whole pixels. Pen positions are 26.6
 * fixed point, 64 units to a pixel.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <memory>
#include <string>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/CCGlyphCache.h"

namespace {

// The first row of a rendered glyph's coverage: a negative pitch means the rows are stored bottom
// row first.
const std::uint8_t* TopRow(const FT_Bitmap& coverage)
{
    // Needs at least one row: the count is unsigned, so 0 - 1 would wrap. With 10 rows and a pitch
    // of -16 the top row starts 144 bytes into the buffer, and adding the pitch then steps down
    // the glyph.
    return coverage.pitch >= 0 ? coverage.buffer
                               : coverage.buffer + static_cast<std::ptrdiff_t>(coverage.rows - 1) * -coverage.pitch;
}

// Whether a pen is near enough to the rectangle for a kept glyph to stand in for rendering it:
// FreeType refuses bitmaps placed beyond 16-bit pixel positions, so glyphs far out are rendered
// where they are, as they always were.
bool KeepsPlace(const FT_Vector& pen)
{
    // 16384 pixels each way, half the signed 16-bit range, which leaves room for the glyph's own
    // offset and size.
    constexpr FT_Pos kReach = FT_Pos{0x4000} * 64;
    return pen.x > -kReach && pen.x < kReach && pen.y > -kReach && pen.y < kReach;
}

// The slot's rendered glyph for the cache, placed relative to the pen's whole pixels.
std::unique_ptr<GlyphCoverage> CoverageOf(const FT_GlyphSlot slot, std::int32_t wholeX, std::int32_t wholeY)
{
    auto glyph = std::make_unique<GlyphCoverage>();
    const FT_Bitmap& coverage = slot->bitmap;
    // A glyph rendered at left 103 with the pen in pixel 100 is stored as 3; drawn later from
    // pixel 250 it lands at 253.
    glyph->left = slot->bitmap_left - wholeX;
    glyph->top = slot->bitmap_top - wholeY;
    glyph->advanceX = slot->advance.x;
    glyph->advanceY = slot->advance.y;
    // A blank glyph such as a space keeps width and rows 0 but still carries its advance, so it
    // can be cached too. An oversized one is stored the same way and moves the pen without being
    // drawn.
    if (coverage.width > 0 && coverage.rows > 0 && coverage.width <= 0x7FFF && coverage.rows <= 0x7FFF) {
        glyph->width = static_cast<std::int32_t>(coverage.width);
        glyph->rows = static_cast<std::int32_t>(coverage.rows);
        glyph->coverage.resize(static_cast<std::size_t>(glyph->width) * glyph->rows);
        const std::uint8_t* row = TopRow(coverage);
        for (std::int32_t r = 0; r < glyph->rows; ++r, row += coverage.pitch) {
            // Copying row by row drops the pitch's padding and direction, so the stored rows are
            // exactly `width` bytes apart.
            std::memcpy(glyph->coverage.data() + static_cast<std::size_t>(r) * glyph->width, row, coverage.width);
        }
    }
    return glyph;
}

}  // namespace

void CCFont::DrawText(CCDrawContext* context, const char* text, const CCRect& rect, std::int32_t alignment)
{
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    // The face's transform and glyph slot are shared, so the lock is held for the whole text.
    std::lock_guard<std::recursive_mutex> lock(CCFontManager::Lock());
    const TextBox box = GetTextBox(text);
    const std::int32_t rectW = rect.right - rect.left;
    const std::int32_t rectH = rect.bottom - rect.top;
    // With a 20 pixel high rectangle, point size 12 and box.y1 of 640, this gives (640 - 1280 +
    // 384) / 2 = -128, two pixels down, because FreeType's y grows upwards.
    const std::int32_t penY = (box.y1 - rectH * 64 + std::int32_t{m_style.pointSize} * 32) / 2;
    std::int32_t penX = 0;
    // Declared out here because `shown` may point into it until the drawing loop ends.
    std::string shortened;
    const char* shown = text;
    switch (alignment) {
    case kAlignRight:
        penX = rectW * 64 - box.x1 - 1;
        break;
    case kAlignCenter:
        penX = (rectW * 64 - box.x1) / 2;
        break;
    case kAlignCenterEllipsis:
        // The shift drops the fraction: for a width of 100, an extent of 6463 still fits and 6464
        // is shortened.
        if ((box.x1 >> 6) <= rectW) {
            penX = (rectW * 64 - box.x1) / 2;
        } else {
            shortened = ShortenText(text, rectW);
            shown = shortened.c_str();
            penX = (rectW * 64 - GetTextBox(shown).x1) / 2;
        }
        break;
    default:
        break;
    }
    if (m_face == nullptr || context == nullptr) {
        return;
    }

    // Whole pixels, rounded towards minus infinity.
    FT_Vector pen{static_cast<FT_Pos>(penX) & ~FT_Pos{63}, static_cast<FT_Pos>(penY) & ~FT_Pos{63}};
    auto blend = [&](CCBitmap* image, std::int32_t x, std::int32_t y) {
        const std::uint8_t savedAlpha = context->m_alpha;
        // The font's and the context's alpha multiply, 128 and 128 giving 64. The context's own
        // value is put back after the draw so that glyphs do not fade one after another.
        context->m_alpha = static_cast<std::uint8_t>((unsigned{m_colour.a} * savedAlpha) / 255u);
        context->DrawBitmap(image, {x, y}, {0, 0}, {0, 0});
        context->m_alpha = savedAlpha;
    };
    CCGlyphCache* cache = m_glyphFace != 0 ? CCFontManager::GlyphCache() : nullptr;
    FT_UInt previous = 0;
    const std::size_t length = std::strlen(shown);
    for (std::size_t i = 0; i < length; ++i) {
        const FT_UInt index = GlyphIndex(shown[i]);
        // Kerning comes before the cache lookup because it can change the pen's fraction, which is
        // part of the key.
        Kern(previous, index, pen.x);
        previous = index;
        if (cache != nullptr && KeepsPlace(pen)) {
            // A glyph rendered before at the same fraction of a pixel is the same coverage, moved.
            const std::int32_t wholeX = static_cast<std::int32_t>(pen.x >> 6);
            const std::int32_t wholeY = static_cast<std::int32_t>(pen.y >> 6);
            // Shift and mask split negative pens consistently: -70 becomes whole pixel -2 and
            // fraction 58, since -128 + 58 = -70.
            const auto subX = static_cast<std::int32_t>(pen.x & 63);
            const auto subY = static_cast<std::int32_t>(pen.y & 63);
            GlyphCoverage* glyph = cache->FindCoverage(m_glyphFace, index, subX, subY);
            if (glyph == nullptr) {
                // FreeType applies the transform while loading, so the pen must be set before
                // FT_Load_Glyph.
                FT_Set_Transform(m_face, nullptr, &pen);
                if (FT_Load_Glyph(m_face, index, LoadFlags() | FT_LOAD_RENDER) != 0) {
                    continue;
                }
                glyph = cache->AddCoverage(m_glyphFace, index, subX, subY, CoverageOf(m_face->glyph, wholeX, wholeY));
            }
            if (glyph->width > 0 && glyph->rows > 0) {
                if (CCBitmap* image = cache->ImageOf(*glyph, m_colour)) {
                    blend(image, rect.left + wholeX + glyph->left,
                          rect.top + std::int32_t{m_style.pointSize} - (wholeY + glyph->top));
                }
            }
            // Reading the glyph after ImageOf is sound although that call may trim the cache: this
            // entry was used last and so is kept.
            pen.x += Advance(glyph->advanceX);
            pen.y += glyph->advanceY;
            continue;
        }
        FT_Set_Transform(m_face, nullptr, &pen);
        if (FT_Load_Glyph(m_face, index, LoadFlags() | FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& coverage = slot->bitmap;
        // The upper bound keeps both sizes within the 16-bit arguments of Create.
        if (coverage.width > 0 && coverage.rows > 0 && coverage.width <= 0x7FFF && coverage.rows <= 0x7FFF) {
            CCBitmap image;
            if (image.Create(static_cast<std::int16_t>(coverage.width), static_cast<std::int16_t>(coverage.rows))) {
                CCBitmap::FromGlyphCoverage(&image, TopRow(coverage), coverage.pitch, m_colour);
                blend(&image, rect.left + slot->bitmap_left,
                      rect.top + std::int32_t{m_style.pointSize} - slot->bitmap_top);
            }
        }
        pen.x += Advance(slot->advance.x);
        pen.y += slot->advance.y;
    }
    // Leaves the shared face without this text's last pen offset, which would otherwise shift
    // whatever is loaded from it next.
    FT_Set_Transform(m_face, nullptr, nullptr);
}
