/*
 * Blends rows of 24-bit or 32-bit source pixels into 32-bit destination pixels with integer
 * arithmetic, and builds premultiplied glyph planes from coverage. BlendPlanes turns two
 * rectangles into row pointers and signed row steps, collects the settings through MakeBlendParams
 * and hands each row to one of the three loops of a kernel set. The scalar loops here define the
 * bytes that the wider sets must reproduce. The supported sets are gathered once, on first use,
 * and the last of them serves the public row functions.
 */
#include "toolkit/PixelBlend.h"

#include <algorithm>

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
    // Pads to a multiple of 4: width 5 gives 15 bytes plus 1, so 16. The outer remainder turns a
    // padding of 4 into 0, so width 4 stays at 12.
    return raw + (4 - raw % 4) % 4;
}

std::uint8_t* PlaneRow(const PixelPlane& plane, std::int32_t row)
{
    // In a bottom-up plane of height 10, image row 0 is stored row 9.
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
    // A black tint means no tint, so passing (0, 0, 0) leaves the source colours as they are.
    p.tintSet = tint.r != 0 || tint.g != 0 || tint.b != 0;
    p.ignoreAlpha = source.ignoreAlpha;
    p.blendScaled = source.blendScaled;
    p.swap = destination.topDown != source.topDown;
    return p;
}

namespace {

// Source colours count as already multiplied by their alpha, so they are added unscaled to the
// dimmed destination. With a = 128, source 100 and destination 200: inv is 127, 200 * 127 >> 8 is
// 99, and the result is 199.
void ScalarRow32Fast(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, bool swap)
{
    const ChannelMap m = MapFor(swap);
    for (std::int32_t i = 0; i < cols; ++i, dst += 4, src += 4) {
        const unsigned a = src[3];
        // Needed for the result, not just for speed: with inv = 255 the formula would turn an
        // untouched 200 into 199.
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
        // The sum fits a byte while the colour does not exceed its alpha. Beyond that the cast
        // keeps the low 8 bits instead of saturating, and the wider sets have to wrap in the same
        // way.
        dst[m.to0] = static_cast<std::uint8_t>(src[0] + ((dst[m.to0] * inv) >> 8));
        dst[m.to1] = static_cast<std::uint8_t>(src[1] + ((dst[m.to1] * inv) >> 8));
        dst[m.to2] = static_cast<std::uint8_t>(src[2] + ((dst[m.to2] * inv) >> 8));
    }
}

void ScalarRow32General(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& p)
{
    const ChannelMap m = MapFor(p.swap);
    const int to[3] = {m.to0, m.to1, m.to2};
    const unsigned alpha = p.alpha;
    for (std::int32_t i = 0; i < cols; ++i, dst += 4, src += 4) {
        const unsigned a = p.ignoreAlpha ? 255u : src[3];
        const unsigned e = (a * alpha) >> 8;
        // Also protects the division below: a = 0 always gives e = 0, so it never reaches it.
        if (e == 0) {
            continue;
        }
        const unsigned inv = 255 - e;
        // The opacity that really remains after e was truncated, relative to a. With a = 3 and
        // alpha = 100, e is 1 and k is 85 rather than 100; k never exceeds alpha.
        const unsigned k = (e * 256) / a;
        for (int c = 0; c < 3; ++c) {
            const unsigned s = src[c];
            std::uint8_t& d = dst[to[c]];
            unsigned v;
            if (p.tintSet) {
                // The largest product, 255 * 255 * 255, fits in 32 bits. With k = 128, tint 255, s
                // = 100, d = 200 and inv = 191: 12750 + 38200 = 50950, which shifts down to 199.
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

void ScalarRow24(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& p)
{
    const unsigned alpha = p.alpha;
    // Zero opacity must leave the row unchanged, whereas the formula would lower each non-zero
    // byte by one.
    if (alpha == 0) {
        return;
    }
    const ChannelMap m = MapFor(p.swap);
    const int to[3] = {m.to0, m.to1, m.to2};
    const unsigned inv = 255 - alpha;
    for (std::int32_t i = 0; i < cols; ++i, dst += 4, src += 3) {
        for (int c = 0; c < 3; ++c) {
            const unsigned s = p.tintSet ? (src[c] * unsigned{p.tint[c]}) >> 8 : src[c];
            std::uint8_t& d = dst[to[c]];
            // Full opacity stores s directly, since s * 255 >> 8 would turn 200 into 199.
            // Otherwise the weights add up to 255, so the sum is at most 65025 and its high part
            // fits a byte.
            d = static_cast<std::uint8_t>(alpha == 255 ? s : (s * alpha + d * inv) >> 8);
        }
    }
}

constexpr BlendKernels kScalarKernels{"scalar", ScalarRow32Fast, ScalarRow32General, ScalarRow24};

struct KernelSets {
    const BlendKernels* sets[3] = {};
    std::size_t count = 0;
};

const KernelSets& Sets()
{
    // The initialiser runs once, on the first call, so the processor checks are not repeated per
    // row. Candidates go from narrow to wide and null ones are dropped, which leaves the widest
    // supported set last.
    static const KernelSets sets = [] {
        KernelSets s;
        for (const BlendKernels* k : {&kScalarKernels, Sse2BlendKernels(), Avx2BlendKernels()}) {
            if (k != nullptr) {
                s.sets[s.count++] = k;
            }
        }
        return s;
    }();
    return sets;
}

}  // namespace

const BlendKernels& ScalarBlendKernels()
{
    return kScalarKernels;
}

const BlendKernels* const* SupportedBlendKernels(std::size_t& count)
{
    count = Sets().count;
    return Sets().sets;
}

const BlendKernels& ActiveBlendKernels()
{
    // The scalar set is always present, so count is at least 1 and the index cannot wrap.
    return *Sets().sets[Sets().count - 1];
}

void BlendRow32Fast(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, bool swap)
{
    ActiveBlendKernels().row32Fast(dst, src, cols, swap);
}

void BlendRow32General(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& p)
{
    ActiveBlendKernels().row32General(dst, src, cols, p);
}

void BlendRow24(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& p)
{
    ActiveBlendKernels().row24(dst, src, cols, p);
}

void BlendPlanes(const PixelPlane& destination, const PixelPlane& source, const CCRect& destRect,
                 const CCPoint& sourcePoint, std::uint8_t alpha, CCColor tint)
{
    const std::int32_t rows = destRect.bottom - destRect.top;
    const std::int32_t cols = destRect.right - destRect.left;
    if (rows <= 0 || cols <= 0 || destination.pixels == nullptr || source.pixels == nullptr) {
        return;
    }
    // This pairing draws nothing. Of the three that go on, only a bottom-up source into a top-down
    // destination exchanges the outer colour bytes.
    if (!destination.topDown && source.topDown) {
        return;
    }
    const BlendParams params = MakeBlendParams(destination, source, alpha, tint);
    const std::size_t srcPixelBytes = source.hasAlpha ? 4 : 3;
    const bool fast = source.hasAlpha && alpha == 255 && !params.tintSet;
    // A plane blended into itself depends on the order in which pixels are read and written, so
    // it keeps the one-pixel-at-a-time order.
    const BlendKernels& k = source.pixels == destination.pixels ? ScalarBlendKernels() : ActiveBlendKernels();

    // Image rows follow each other downwards in memory in a top-down plane, upwards in a
    // bottom-up one. A bottom-up image into a top-down page (two different buffers, so the
    // order of the rows changes nothing) is walked from its last row, in its memory order: one
    // rising stream through the image instead of a jump back at every row.
    auto step = [](const PixelPlane& p) {
        // Made signed before the negation; a negated size_t would become a huge positive step.
        const auto bytes = static_cast<std::ptrdiff_t>(PlaneRowBytes(p.width, p.hasAlpha));
        return p.topDown ? bytes : -bytes;
    };
    const bool fromLast = !source.topDown && destination.topDown;
    // For 10 rows walked from the last, both pointers start at rectangle row 9 and both steps
    // change sign. The same image rows therefore stay paired, while the source address rises and
    // the destination address falls.
    const std::int32_t first = fromLast ? rows - 1 : 0;
    const std::ptrdiff_t dstStep = fromLast ? -step(destination) : step(destination);
    const std::ptrdiff_t srcStep = fromLast ? -step(source) : step(source);
    // Columns are counted at four bytes a pixel, so the destination has to be a 32-bit plane with
    // hasAlpha set; otherwise PlaneRow would use a different row size.
    std::uint8_t* d = PlaneRow(destination, destRect.top + first) + static_cast<std::size_t>(destRect.left) * 4;
    const std::uint8_t* s =
        PlaneRow(source, sourcePoint.y + first) + static_cast<std::size_t>(sourcePoint.x) * srcPixelBytes;
    // The next rows start away from where this one ends; for wide images, asking for their
    // first lines early spares a wait at each row's start.
    const bool prefetch = cols >= 64;
    // The cap keeps the second request inside the row. Rows that are prefetched have at least 64
    // pixels, 192 bytes or more, so there the lead is 64.
    const std::size_t srcLead = std::min<std::size_t>(64, static_cast<std::size_t>(cols) * srcPixelBytes - 1);
    const std::size_t dstLead = std::min<std::size_t>(64, static_cast<std::size_t>(cols) * 4 - 1);
    for (std::int32_t j = 0; j < rows; ++j, d += dstStep, s += srcStep) {
        // The last row has no successor, so nothing beyond the rectangle is requested.
        if (prefetch && j + 1 < rows) {
            __builtin_prefetch(s + srcStep);
            __builtin_prefetch(s + srcStep + srcLead);
            __builtin_prefetch(d + dstStep, 1);
            __builtin_prefetch(d + dstStep + dstLead, 1);
        }
        if (!source.hasAlpha) {
            k.row24(d, s, cols, params);
        } else if (fast) {
            k.row32Fast(d, s, cols, params.swap);
        } else {
            k.row32General(d, s, cols, params);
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
    // `out` simply runs on from row to row because 32-bit rows have no padding, while the coverage
    // rows are found through their own pitch.
    for (std::int32_t r = glyph.height - 1; r >= 0; --r) {
        const std::uint8_t* in = coverage + static_cast<std::ptrdiff_t>(r) * pitch;
        for (std::int32_t i = 0; i < glyph.width; ++i, out += 4) {
            const unsigned c = in[i];
            // Colour 200 at coverage 128 gives 100. The shift keeps each colour byte at or below
            // the coverage stored as alpha, which is what lets the fast row loop add it without
            // overflowing a byte.
            out[0] = static_cast<std::uint8_t>((colour.b * c) >> 8);
            out[1] = static_cast<std::uint8_t>((colour.g * c) >> 8);
            out[2] = static_cast<std::uint8_t>((colour.r * c) >> 8);
            out[3] = static_cast<std::uint8_t>(c);
        }
    }
}
