/*
 * Hands bitmap blending and glyph conversion to the plane-based pixel routines: each entry point
 * checks its pointers, describes the bitmaps as PixelPlanes and passes the call on. A source
 * without alpha is sent from BlendFrom32 to BlendFrom24, which makes the same BlendPlanes call, so
 * the plane's own flags carry the difference.
 */
#include "toolkit/CCBitmap.h"
#include "toolkit/PixelBlend.h"

namespace {

PixelPlane PlaneOf(const CCBitmap& b)
{
    PixelPlane p;
    // The plane has one writable pointer for sources and destinations alike, hence the cast; it
    // borrows the pixels and must not outlive the bitmap.
    p.pixels = const_cast<std::uint8_t*>(b.Pixels());
    p.width = b.Width();
    p.height = b.Height();
    p.hasAlpha = b.HasAlpha();
    p.topDown = b.IsTopDown();
    p.ignoreAlpha = b.IgnoresAlpha();
    p.blendScaled = b.IsBlendScaled();
    return p;
}

}  // namespace

void CCBitmap::BlendFrom32(CCBitmap* destination, const CCBitmap* source, const CCRect& destRect,
                           const CCPoint& sourcePoint, std::uint8_t alpha, CCColor tint)
{
    if (destination == nullptr || source == nullptr) {
        return;
    }
    if (!source->HasAlpha()) {
        BlendFrom24(destination, source, destRect, sourcePoint, alpha, tint);
        return;
    }
    BlendPlanes(PlaneOf(*destination), PlaneOf(*source), destRect, sourcePoint, alpha, tint);
}

void CCBitmap::BlendFrom24(CCBitmap* destination, const CCBitmap* source, const CCRect& destRect,
                           const CCPoint& sourcePoint, std::uint8_t alpha, CCColor tint)
{
    if (destination == nullptr || source == nullptr) {
        return;
    }
    BlendPlanes(PlaneOf(*destination), PlaneOf(*source), destRect, sourcePoint, alpha, tint);
}

void CCBitmap::FromGlyphCoverage(CCBitmap* glyph, const std::uint8_t* coverage, std::int32_t pitch, CCColor colour)
{
    if (glyph == nullptr || coverage == nullptr) {
        return;
    }
    CoverageToPlane(PlaneOf(*glyph), coverage, pitch, colour);
}
