#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <string>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCFontManager.h"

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
    const std::int32_t penY = (box.y1 - rectH * 64 + std::int32_t{m_style.pointSize} * 32) / 2;
    std::int32_t penX = 0;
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
    FT_UInt previous = 0;
    const std::size_t length = std::strlen(shown);
    for (std::size_t i = 0; i < length; ++i) {
        const FT_UInt index = FT_Get_Char_Index(m_face, static_cast<unsigned char>(shown[i]));
        Kern(previous, index, pen.x);
        previous = index;
        FT_Set_Transform(m_face, nullptr, &pen);
        if (FT_Load_Glyph(m_face, index, LoadFlags() | FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& coverage = slot->bitmap;
        if (coverage.width > 0 && coverage.rows > 0 && coverage.width <= 0x7FFF && coverage.rows <= 0x7FFF) {
            CCBitmap image;
            if (image.Create(static_cast<std::int16_t>(coverage.width), static_cast<std::int16_t>(coverage.rows))) {
                // A negative pitch means the rows are stored bottom row first.
                const std::uint8_t* top =
                    coverage.pitch >= 0 ? coverage.buffer
                                        : coverage.buffer + static_cast<std::ptrdiff_t>(coverage.rows - 1) * -coverage.pitch;
                CCBitmap::FromGlyphCoverage(&image, top, coverage.pitch, m_colour);
                const std::uint8_t savedAlpha = context->m_alpha;
                context->m_alpha = static_cast<std::uint8_t>((unsigned{m_colour.a} * savedAlpha) / 255u);
                context->DrawBitmap(&image,
                                    {rect.left + slot->bitmap_left, rect.top + std::int32_t{m_style.pointSize} - slot->bitmap_top},
                                    {0, 0}, {0, 0});
                context->m_alpha = savedAlpha;
            }
        }
        pen.x += Advance(slot->advance.x);
        pen.y += slot->advance.y;
    }
    FT_Set_Transform(m_face, nullptr, nullptr);
}
