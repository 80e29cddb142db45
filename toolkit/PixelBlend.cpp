#include "toolkit/PixelBlend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Where source bytes 0, 1 and 2 land in the destination pixel.
struct ChannelMap {
    int to0;
    int to1;
    int to2;
};

ChannelMap MapFor(bool swap)
{
    return swap ? ChannelMap{2, 1, 0} : ChannelMap{0, 1, 2};
}

}  // namespace

std::size_t PlaneRowBytes(std::int32_t width, bool hasAlpha)
{
    if (width <= 0) {
        return 0;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    if (hasAlpha) {
        return w * 4;
    }
    const std::size_t raw = w * 3;
    return raw + (4 - raw % 4) % 4;
}

std::uint8_t* PlaneRow(const PixelPlane& plane, std::int32_t row)
{
    const std::int32_t stored = plane.topDown ? row : plane.height - 1 - row;
    return plane.pixels + static_cast<std::size_t>(stored) * PlaneRowBytes(plane.width, plane.hasAlpha);
}

BlendParams MakeBlendParams(const PixelPlane& destination, const PixelPlane& source, std::uint8_t alpha,
                            CCColor tint)
{
    BlendParams p;
    p.alpha = alpha;
    p.tint[0] = tint.b;
    p.tint[1] = tint.g;
    p.tint[2] = tint.r;
    p.tintSet = tint.r != 0 || tint.g != 0 || tint.b != 0;
    p.ignoreAlpha = source.ignoreAlpha;
    p.blendScaled = source.blendScaled;
    p.swap = destination.topDown != source.topDown;
    return p;
}

namespace {

#if defined(__SSE2__)
// Four pixels at a time through the same arithmetic as the scalar loop: bytes 0 to 2 become
// s + ((d * (255 - A)) >> 8) in 16-bit lanes, kept to their low 8 bits; transparent pixels keep
// the destination and the destination's fourth byte is kept throughout.
std::int32_t BlendRow32FastWide(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, bool swap)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i middleBytes = _mm_set1_epi32(0x0000FF00);
    const __m128i outerByte = _mm_set1_epi32(0x000000FF);
    std::int32_t i = 0;
    for (; i + 4 <= cols; i += 4, dst += 16, src += 16) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const __m128i transparent = _mm_cmpeq_epi32(alpha, zero);
        if (_mm_movemask_epi8(transparent) == 0xFFFF) {
            continue;
        }
        if (swap) {
            s = _mm_or_si128(_mm_or_si128(_mm_and_si128(s, _mm_or_si128(middleBytes, alphaByte)),
                                          _mm_and_si128(_mm_srli_epi32(s, 16), outerByte)),
                             _mm_slli_epi32(_mm_and_si128(s, outerByte), 16));
        }
        // inv = 255 - A in every 16-bit lane of its pixel.
        const __m128i inv32 = _mm_sub_epi32(_mm_set1_epi32(255), alpha);
        const __m128i inv16 = _mm_or_si128(inv32, _mm_slli_epi32(inv32, 16));
        const __m128i invLo = _mm_unpacklo_epi32(inv16, inv16);
        const __m128i invHi = _mm_unpackhi_epi32(inv16, inv16);
        const __m128i dLo = _mm_unpacklo_epi8(d, zero);
        const __m128i dHi = _mm_unpackhi_epi8(d, zero);
        const __m128i sLo = _mm_unpacklo_epi8(s, zero);
        const __m128i sHi = _mm_unpackhi_epi8(s, zero);
        const __m128i rLo = _mm_and_si128(_mm_add_epi16(sLo, _mm_srli_epi16(_mm_mullo_epi16(dLo, invLo), 8)), lowBytes);
        const __m128i rHi = _mm_and_si128(_mm_add_epi16(sHi, _mm_srli_epi16(_mm_mullo_epi16(dHi, invHi), 8)), lowBytes);
        __m128i out = _mm_packus_epi16(rLo, rHi);
        out = _mm_or_si128(_mm_and_si128(out, colourBytes), _mm_and_si128(d, alphaByte));
        out = _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
    }
    return i;
}
#endif

}  // namespace

void BlendRow32Fast(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, bool swap)
{
    std::int32_t i = 0;
#if defined(__SSE2__)
    i = BlendRow32FastWide(dst, src, cols, swap);
    dst += static_cast<std::size_t>(i) * 4;
    src += static_cast<std::size_t>(i) * 4;
#endif
    const ChannelMap m = MapFor(swap);
    for (; i < cols; ++i, dst += 4, src += 4) {
        const unsigned a = src[3];
        if (a == 0) {
            continue;
        }
        if (a == 255) {
            dst[m.to0] = src[0];
            dst[m.to1] = src[1];
            dst[m.to2] = src[2];
            continue;
        }
        const unsigned inv = 255 - a;
        dst[m.to0] = static_cast<std::uint8_t>(src[0] + ((dst[m.to0] * inv) >> 8));
        dst[m.to1] = static_cast<std::uint8_t>(src[1] + ((dst[m.to1] * inv) >> 8));
        dst[m.to2] = static_cast<std::uint8_t>(src[2] + ((dst[m.to2] * inv) >> 8));
    }
}

void BlendRow32General(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& p)
{
    const ChannelMap m = MapFor(p.swap);
    const int to[3] = {m.to0, m.to1, m.to2};
    const unsigned alpha = p.alpha;
    for (std::int32_t i = 0; i < cols; ++i, dst += 4, src += 4) {
        const unsigned a = p.ignoreAlpha ? 255u : src[3];
        const unsigned e = (a * alpha) >> 8;
        if (e == 0) {
            continue;
        }
        const unsigned inv = 255 - e;
        const unsigned k = (e * 256) / a;
        for (int c = 0; c < 3; ++c) {
            const unsigned s = src[c];
            std::uint8_t& d = dst[to[c]];
            unsigned v;
            if (p.tintSet) {
                v = (((k * p.tint[c] * s) >> 8) + d * inv) >> 8;
            } else if (p.blendScaled) {
                v = (s * k + d * inv) >> 8;
            } else {
                v = (s * alpha + d * inv) >> 8;
            }
            d = static_cast<std::uint8_t>(v);
        }
    }
}

void BlendRow24(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& p)
{
    const unsigned alpha = p.alpha;
    if (alpha == 0) {
        return;
    }
    const ChannelMap m = MapFor(p.swap);
    if (alpha == 255 && !p.tintSet) {
        // A plain copy, the common case of opaque backgrounds.
        if (p.swap) {
            for (std::int32_t i = 0; i < cols; ++i, dst += 4, src += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        } else {
            for (std::int32_t i = 0; i < cols; ++i, dst += 4, src += 3) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
            }
        }
        return;
    }
    const int to[3] = {m.to0, m.to1, m.to2};
    const unsigned inv = 255 - alpha;
    for (std::int32_t i = 0; i < cols; ++i, dst += 4, src += 3) {
        for (int c = 0; c < 3; ++c) {
            const unsigned s = p.tintSet ? (src[c] * unsigned{p.tint[c]}) >> 8 : src[c];
            std::uint8_t& d = dst[to[c]];
            d = static_cast<std::uint8_t>(alpha == 255 ? s : (s * alpha + d * inv) >> 8);
        }
    }
}

void BlendPlanes(const PixelPlane& destination, const PixelPlane& source, const CCRect& destRect,
                 const CCPoint& sourcePoint, std::uint8_t alpha, CCColor tint)
{
    const std::int32_t rows = destRect.bottom - destRect.top;
    const std::int32_t cols = destRect.right - destRect.left;
    if (rows <= 0 || cols <= 0 || destination.pixels == nullptr || source.pixels == nullptr) {
        return;
    }
    if (!destination.topDown && source.topDown) {
        return;
    }
    const BlendParams params = MakeBlendParams(destination, source, alpha, tint);
    const std::size_t srcPixelBytes = source.hasAlpha ? 4 : 3;
    const bool fast = source.hasAlpha && alpha == 255 && !params.tintSet;
    for (std::int32_t j = 0; j < rows; ++j) {
        std::uint8_t* d = PlaneRow(destination, destRect.top + j) + static_cast<std::size_t>(destRect.left) * 4;
        const std::uint8_t* s =
            PlaneRow(source, sourcePoint.y + j) + static_cast<std::size_t>(sourcePoint.x) * srcPixelBytes;
        if (!source.hasAlpha) {
            BlendRow24(d, s, cols, params);
        } else if (fast) {
            BlendRow32Fast(d, s, cols, params.swap);
        } else {
            BlendRow32General(d, s, cols, params);
        }
    }
}

void CoverageToPlane(const PixelPlane& glyph, const std::uint8_t* coverage, std::int32_t pitch, CCColor colour)
{
    if (glyph.pixels == nullptr || glyph.height <= 0 || glyph.width <= 0) {
        return;
    }
    // The plane is bottom-up, so its first stored row takes the last coverage row.
    std::uint8_t* out = glyph.pixels;
    for (std::int32_t r = glyph.height - 1; r >= 0; --r) {
        const std::uint8_t* in = coverage + static_cast<std::ptrdiff_t>(r) * pitch;
        for (std::int32_t i = 0; i < glyph.width; ++i, out += 4) {
            const unsigned c = in[i];
            out[0] = static_cast<std::uint8_t>((colour.b * c) >> 8);
            out[1] = static_cast<std::uint8_t>((colour.g * c) >> 8);
            out[2] = static_cast<std::uint8_t>((colour.r * c) >> 8);
            out[3] = static_cast<std::uint8_t>(c);
        }
    }
}
