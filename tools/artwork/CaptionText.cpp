/*
 * Turns text into coverage masks by letting the toolkit draw it on an offscreen page and reading
 * back how dark each pixel became. Painting and measuring both go through TextCoverage, so the
 * bounds InkBounds reports match the pixels PaintCaption colours at frame 0 of an image of the
 * same size.
 */
#include "tools/artwork/CaptionText.h"

#include <algorithm>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFont.h"

std::vector<std::uint8_t> TextCoverage(std::int32_t width, std::int32_t height, const artwork::CaptionStyle& style,
                                       const char* text, const CCRect& rect, std::int32_t align)
{
    // Starts at zero, so that a context without a page yields an empty mask: no coverage to paint,
    // and empty bounds from InkBounds.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    TextStyle textStyle = artwork::TextStyleOf(style);
    // Black on the context's white page: what the text leaves of the white is its coverage.
    textStyle.colour = {0, 0, 0, 255};
    const FaceData face = artwork::FaceOf(style);
    CCFont font(textStyle, face.bytes, face.size);
    // The context takes 16-bit sizes, so width and height must not exceed 65535; the loops below
    // read the page at the full size.
    CCDrawContext context(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    font.DrawText(&context, text, rect, align);
    const CCBitmap* page = context.GetOffscreenBitmap();
    if (page == nullptr || page->Pixels() == nullptr) {
        return coverage;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = page->Pixels() + y * page->RowBytes();
        for (std::int32_t x = 0; x < width; ++x) {
            // Black on white leaves the channels alike, so the first byte of each four is enough:
            // 255 gives 0, 128 gives 127, and 1 gives 254, which is raised to 255.
            const unsigned covered = 255u - row[x * 4];
            // The page's blend leaves 1 of 255 where a pixel is fully covered.
            coverage[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(covered >= 254 ? 255 : covered);
        }
    }
    return coverage;
}

void PaintText(ArtCanvas& canvas, const artwork::CaptionStyle& style, const char* text, const CCRect& rect,
               std::int32_t align, ArtColour colour, std::int32_t dx)
{
    const CCRect moved{rect.left + dx, rect.top, rect.right + dx, rect.bottom};
    canvas.PaintCoverage(TextCoverage(canvas.Width(), canvas.Height(), style, text, moved, align), colour);
}

void PaintCaption(ArtCanvas& canvas, const artwork::Caption& caption, ArtColour colour, std::int32_t frame,
                  std::int32_t frameWidth)
{
    // Frame 2 of a canvas with frames 40 wide moves the text right by 80; the defaults of 0 leave
    // it in place.
    PaintText(canvas, caption.style, caption.text, {caption.left, caption.top, caption.right, caption.bottom},
              caption.align, colour, frame * frameWidth);
}

CCRect InkBounds(std::int32_t width, std::int32_t height, const artwork::Caption& caption)
{
    const std::vector<std::uint8_t> coverage = TextCoverage(
        width, height, caption.style, caption.text, {caption.left, caption.top, caption.right, caption.bottom},
        caption.align);
    // Starts inside out, so the first covered pixel sets all four sides. Right and bottom are one
    // past the ink: a single pixel at (3, 5) gives {3, 5, 4, 6}.
    CCRect ink{width, height, 0, 0};
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if (coverage[static_cast<std::size_t>(y) * width + x] != 0) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
            }
        }
    }
    // Without a covered pixel right is still 0, and the inside-out start value must not reach the
    // caller.
    return ink.right > ink.left ? ink : CCRect{};
}
