/*
 * Paints a strip of equal cells, one character to a cell, for use as a bitmap font. Each cell's
 * byte is converted to a Unicode character, looked up in two faces in turn, narrowed if its ink is
 * too wide, and painted pixel by pixel from FreeType's coverage. The faces are opened once for the
 * whole strip, from the library CCFontManager shares, and its lock is held from before they open
 * until after they close.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cairo.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/MacRomanText.h"
#include "tools/artwork/ArtShapes.h"
#include "tools/artwork/ArtworkPainters.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/EmbeddedFonts.h"

using namespace artwork;

namespace {

constexpr int kPixelSize = 10;
// Row of the baseline from the cell's top: a glyph reaching 7 pixels above it starts at row 9 - 7
// = 2.
constexpr int kBaseline = 9;

// The character a Mac Roman byte stands for; 0 when it has none.
char32_t MacRomanCharacter(unsigned char byte)
{
    const std::string utf8 = platform::MacRomanToUtf8(std::string(1, static_cast<char>(byte)));
    if (utf8.empty()) {
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    if (p[0] < 0x80) {
        return p[0];
    }
    if (p[0] < 0xE0 && utf8.size() >= 2) {
        // The lead byte gives the high bits and the next byte six more: C3 A9 gives 3 << 6 | 0x29
        // = 0xE9.
        return char32_t((p[0] & 0x1F) << 6 | (p[1] & 0x3F));
    }
    if (p[0] < 0xF0 && utf8.size() >= 3) {
        return char32_t((p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
    }
    // Four-byte sequences and ones cut short count as no character.
    return 0;
}

// The interface face first; the default face for what it lacks.
struct Faces {
    FT_Face primary = nullptr;
    FT_Face fallback = nullptr;

    Faces()
    {
        // FreeType reads from the array without copying it, so the font data must outlive the
        // face. The result isn't checked; the code below tests the pointer instead.
        FT_New_Memory_Face(CCFontManager::Library(), kInterfaceFontRegular, FT_Long(kInterfaceFontRegularSize), 0,
                           &primary);
        FT_New_Memory_Face(CCFontManager::Library(), kDefaultFontRegular, FT_Long(kDefaultFontRegularSize), 0,
                           &fallback);
        for (FT_Face face : {primary, fallback}) {
            if (face != nullptr) {
                FT_Set_Pixel_Sizes(face, 0, kPixelSize);
            }
        }
    }
    ~Faces()
    {
        for (FT_Face face : {primary, fallback}) {
            if (face != nullptr) {
                FT_Done_Face(face);
            }
        }
    }
};

// Draws one glyph into its cell, squeezed to the cell's width less a column of spacing.
void DrawCell(cairo_t* cr, const Faces& faces, char32_t c, int cellX, int cellWidth, int height, ArtColour colour)
{
    FT_Face face = faces.primary;
    FT_UInt index = face != nullptr ? FT_Get_Char_Index(face, c) : 0;
    // Glyph index 0 means the face lacks the character.
    if (index == 0 && faces.fallback != nullptr) {
        face = faces.fallback;
        index = FT_Get_Char_Index(face, c);
    }
    if (face == nullptr || index == 0) {
        return;
    }
    FT_Set_Transform(face, nullptr, nullptr);
    // This first load only measures the ink, in 64ths of a pixel; the second one renders.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) {
        return;
    }
    const double inkWidth = face->glyph->metrics.width / 64.0;
    const double room = cellWidth - 1;
    FT_Matrix squeeze{0x10000, 0, 0, 0x10000};
    if (inkWidth > room) {
        // The factor is 16.16 fixed point: ink 8 wide in a 7-wide cell has room for 6, so 0.75
        // becomes 0xC000. The height is unchanged.
        squeeze.xx = FT_Fixed(room / inkWidth * 0x10000);
    }
    // The transform stays with the face, which later cells use again, so both ways out below reset
    // it.
    FT_Set_Transform(face, &squeeze, nullptr);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT | FT_LOAD_NO_BITMAP) != 0) {
        FT_Set_Transform(face, nullptr, nullptr);
        return;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    // Centred, with an odd spare column going to the right: a 4-wide bitmap in a 7-wide cell
    // leaves 1 on the left and 2 on the right.
    const int left = cellX + (cellWidth - int(bitmap.width)) / 2;
    const int top = kBaseline - face->glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + int(col);
            const int y = top + int(row);
            // Pixels outside the cell are dropped so that they don't show up in a neighbouring
            // character.
            if (x < cellX || x >= cellX + cellWidth || y < 0 || y >= height) {
                continue;
            }
            const unsigned coverage = bitmap.buffer[row * bitmap.pitch + col];
            if (coverage == 0) {
                continue;
            }
            cairo_rectangle(cr, x, y, 1, 1);
            SetColour(cr, colour.WithAlpha(static_cast<std::uint8_t>(coverage * colour.a / 255)));
            cairo_fill(cr);
        }
    }
    FT_Set_Transform(face, nullptr, nullptr);
}

}  // namespace

void PaintBitmapFont(ArtCanvas& canvas, const ImageSpec& spec)
{
    // Cell k draws the byte 32 + k, the bytes from 128 up as Mac Roman, in the labels' light text.
    std::lock_guard<std::recursive_mutex> lock(CCFontManager::Lock());
    if (CCFontManager::Library() == nullptr) {
        return;
    }
    // Declared after the lock, so the faces are closed before it is released.
    const Faces faces;
    for (int cell = 0; cell < spec.frames; ++cell) {
        const auto byte = static_cast<unsigned char>(32 + cell);
        const char32_t c = MacRomanCharacter(byte);
        // Spaces, control characters and bytes without a character leave their cell transparent,
        // but it still takes its place in the strip.
        if (c > 32) {
            DrawCell(canvas.Cairo(), faces, c, cell * spec.frameWidth, spec.frameWidth, spec.frameHeight,
                     {240, 236, 214});
        }
    }
}
