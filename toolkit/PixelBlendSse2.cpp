// Four pixels per step through the arithmetic of the scalar row loops, in 16-bit lanes. SSE2 is
// part of every x86-64 processor, so this set needs no check at run time.
#include "toolkit/PixelBlend.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstring>

namespace {

__m128i Load(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void Store(std::uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Four 24-bit pixels, reading none of the bytes after them.
__m128i Load12(const std::uint8_t* p)
{
    std::uint32_t tail;
    std::memcpy(&tail, p + 8, sizeof tail);
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                              _mm_cvtsi32_si128(static_cast<int>(tail)));
}

// Twelve bytes of 24-bit pixels spread to four 32-bit pixels whose fourth byte is 0: pixel k
// moves k bytes up.
__m128i Expand24(__m128i x)
{
    const __m128i pixel0 = _mm_setr_epi32(0x00FFFFFF, 0, 0, 0);
    const __m128i pixel1 = _mm_setr_epi32(0, 0x00FFFFFF, 0, 0);
    const __m128i pixel2 = _mm_setr_epi32(0, 0, 0x00FFFFFF, 0);
    const __m128i pixel3 = _mm_setr_epi32(0, 0, 0, 0x00FFFFFF);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(x, pixel0), _mm_and_si128(_mm_slli_si128(x, 1), pixel1)),
                        _mm_or_si128(_mm_and_si128(_mm_slli_si128(x, 2), pixel2),
                                     _mm_and_si128(_mm_slli_si128(x, 3), pixel3)));
}

// Exchanges bytes 0 and 2 of every pixel, keeping bytes 1 and 3.
__m128i SwapOuterBytes(__m128i v)
{
    const __m128i middle = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i outer = _mm_set1_epi32(0x000000FF);
    return _mm_or_si128(_mm_and_si128(v, middle),
                        _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), outer),
                                     _mm_slli_epi32(_mm_and_si128(v, outer), 16)));
}

// The three colour bytes of `colour` with the fourth byte of the destination pixels.
__m128i KeepFourthByte(__m128i colour, __m128i destination)
{
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    const __m128i fourthByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_or_si128(_mm_and_si128(colour, colourBytes), _mm_and_si128(destination, fourthByte));
}

// Where `mask` is set, the destination pixel; elsewhere the blended one.
__m128i Select(__m128i mask, __m128i destination, __m128i blended)
{
    return _mm_or_si128(_mm_and_si128(mask, destination), _mm_andnot_si128(mask, blended));
}

// A value per pixel (in its 32-bit lane) repeated in the four 16-bit lanes of pixels 0 and 1
// (low) or 2 and 3 (high).
__m128i SpreadLow(__m128i perPixel)
{
    const __m128i both = _mm_or_si128(perPixel, _mm_slli_epi32(perPixel, 16));
    return _mm_unpacklo_epi32(both, both);
}

__m128i SpreadHigh(__m128i perPixel)
{
    const __m128i both = _mm_or_si128(perPixel, _mm_slli_epi32(perPixel, 16));
    return _mm_unpackhi_epi32(both, both);
}

// (u + w) >> 8 for 16-bit u and w whose sum needs 17 bits: both halved first, the carry of
// their low bits added back.
__m128i SumShift8(__m128i u, __m128i w)
{
    const __m128i one = _mm_set1_epi16(1);
    const __m128i half = _mm_add_epi16(_mm_add_epi16(_mm_srli_epi16(u, 1), _mm_srli_epi16(w, 1)),
                                       _mm_and_si128(_mm_and_si128(u, w), one));
    return _mm_srli_epi16(half, 7);
}

// The tint factor of each destination byte, that of the source byte which lands there, for
// pixels unpacked to 16-bit lanes.
__m128i TintLanes(const BlendParams& p)
{
    const short t0 = p.tint[p.swap ? 2 : 0];
    const short t1 = p.tint[1];
    const short t2 = p.tint[p.swap ? 0 : 2];
    return _mm_setr_epi16(t0, t1, t2, 0, t0, t1, t2, 0);
}

// One to three 32-bit pixels in the low lanes, the others 0, reading nothing after them.
__m128i LoadFew(const std::uint8_t* p, std::int32_t n)
{
    std::uint32_t third = 0;
    switch (n) {
    case 1:
        std::memcpy(&third, p, sizeof third);
        return _mm_cvtsi32_si128(static_cast<int>(third));
    case 2:
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    default:
        std::memcpy(&third, p + 8, sizeof third);
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                  _mm_cvtsi32_si128(static_cast<int>(third)));
    }
}

void StoreFew(std::uint8_t* p, __m128i v, std::int32_t n)
{
    if (n == 1) {
        const std::uint32_t first = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
        std::memcpy(p, &first, sizeof first);
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n == 3) {
        const std::uint32_t third = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
        std::memcpy(p + 8, &third, sizeof third);
    }
}

// Walks a row of 32-bit source pixels four at a time; the last one to three pixels take one
// step with only their lanes loaded and stored.
template <class Step>
void WalkRow32(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const Step& step)
{
    std::int32_t i = 0;
    for (; i + 4 <= cols; i += 4, dst += 16, src += 16) {
        Store(dst, step(Load(src), Load(dst)));
    }
    const std::int32_t rest = cols - i;
    if (rest > 0) {
        StoreFew(dst, step(LoadFew(src, rest), LoadFew(dst, rest)), rest);
    }
}

// Walks a row of 24-bit source pixels four at a time. The last one to three pixels go through
// one more step on copies, so that no byte after the row is read or written.
template <class Step>
void WalkRow24(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const Step& step)
{
    std::int32_t i = 0;
    for (; i + 4 <= cols; i += 4, dst += 16, src += 12) {
        step(dst, src);
    }
    const std::int32_t rest = cols - i;
    if (rest > 0) {
        std::uint8_t s[16] = {};
        std::uint8_t d[16] = {};
        std::memcpy(s, src, static_cast<std::size_t>(rest) * 3);
        std::memcpy(d, dst, static_cast<std::size_t>(rest) * 4);
        step(d, s);
        std::memcpy(dst, d, static_cast<std::size_t>(rest) * 4);
    }
}

void Sse2Row32Fast(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, bool swap)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(255);
    const __m128i full16 = _mm_set1_epi16(255);
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    WalkRow32(dst, src, cols, [&](__m128i s, const __m128i d) {
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const __m128i transparent = _mm_cmpeq_epi32(alpha, zero);
        const int transparentBits = _mm_movemask_epi8(transparent);
        if (transparentBits == 0xFFFF) {
            return d;
        }
        if (swap) {
            s = SwapOuterBytes(s);
        }
        __m128i out = s;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) != 0xFFFF) {
            // s + ((d * (255 - A)) >> 8), kept to its low 8 bits.
            const __m128i sLo = _mm_unpacklo_epi8(s, zero);
            const __m128i sHi = _mm_unpackhi_epi8(s, zero);
            const __m128i invLo = _mm_sub_epi16(full16, _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF));
            const __m128i invHi = _mm_sub_epi16(full16, _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF));
            const __m128i dLo = _mm_unpacklo_epi8(d, zero);
            const __m128i dHi = _mm_unpackhi_epi8(d, zero);
            const __m128i rLo =
                _mm_and_si128(_mm_add_epi16(sLo, _mm_srli_epi16(_mm_mullo_epi16(dLo, invLo), 8)), lowBytes);
            const __m128i rHi =
                _mm_and_si128(_mm_add_epi16(sHi, _mm_srli_epi16(_mm_mullo_epi16(dHi, invHi), 8)), lowBytes);
            out = _mm_packus_epi16(rLo, rHi);
            if (transparentBits != 0) {
                out = Select(transparent, d, out);
            }
        }
        return KeepFourthByte(out, d);
    });
}

void Sse2Row32General(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& p)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one32 = _mm_set1_epi32(1);
    const __m128i full32 = _mm_set1_epi32(255);
    const __m128i alpha32 = _mm_set1_epi32(p.alpha);
    const __m128i alpha16 = _mm_set1_epi16(p.alpha);
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i tint16 = TintLanes(p);
    const bool tinted = p.tintSet;
    const bool scaled = p.tintSet || p.blendScaled;
    const bool ignoreAlpha = p.ignoreAlpha;
    const bool swap = p.swap;
    WalkRow32(dst, src, cols, [&](__m128i s, const __m128i d) {
        const __m128i a = ignoreAlpha ? full32 : _mm_srli_epi32(s, 24);
        // E = (A * alpha) >> 8; the product fits the low 16-bit half of each lane.
        const __m128i e = _mm_srli_epi32(_mm_mullo_epi16(a, alpha32), 8);
        const __m128i skip = _mm_cmpeq_epi32(e, zero);
        const int skipBits = _mm_movemask_epi8(skip);
        if (skipBits == 0xFFFF) {
            return d;
        }
        if (swap) {
            s = SwapOuterBytes(s);
        }
        const __m128i inv = _mm_sub_epi32(full32, e);
        const __m128i invHalf[2] = {SpreadLow(inv), SpreadHigh(inv)};
        __m128i kHalf[2] = {alpha16, alpha16};
        if (scaled) {
            // K = (E * 256) / A. Both fit a float exactly, and the quotient's rounding error is
            // smaller than its distance to the next whole number, so truncation gives the
            // integer quotient. A is 0 only where E is 0, and those pixels are not written.
            const __m128i k = _mm_cvttps_epi32(
                _mm_div_ps(_mm_cvtepi32_ps(_mm_slli_epi32(e, 8)), _mm_cvtepi32_ps(_mm_max_epi16(a, one32))));
            kHalf[0] = SpreadLow(k);
            kHalf[1] = SpreadHigh(k);
        }
        const __m128i sHalf[2] = {_mm_unpacklo_epi8(s, zero), _mm_unpackhi_epi8(s, zero)};
        const __m128i dHalf[2] = {_mm_unpacklo_epi8(d, zero), _mm_unpackhi_epi8(d, zero)};
        __m128i r[2];
        for (int h = 0; h < 2; ++h) {
            __m128i u;
            if (tinted) {
                // (K * t * s) >> 8: K * t fits 16 bits; the product with s is taken in halves.
                const __m128i kt = _mm_mullo_epi16(kHalf[h], tint16);
                const __m128i lo = _mm_mullo_epi16(kt, sHalf[h]);
                const __m128i hi = _mm_mulhi_epu16(kt, sHalf[h]);
                u = _mm_or_si128(_mm_slli_epi16(hi, 8), _mm_srli_epi16(lo, 8));
            } else {
                u = _mm_mullo_epi16(sHalf[h], kHalf[h]);
            }
            r[h] = _mm_and_si128(SumShift8(u, _mm_mullo_epi16(dHalf[h], invHalf[h])), lowBytes);
        }
        __m128i out = _mm_packus_epi16(r[0], r[1]);
        if (skipBits != 0) {
            out = Select(skip, d, out);
        }
        return KeepFourthByte(out, d);
    });
}

void Sse2Row24(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& p)
{
    if (p.alpha == 0) {
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha16 = _mm_set1_epi16(p.alpha);
    const __m128i inv16 = _mm_set1_epi16(static_cast<short>(255 - p.alpha));
    const __m128i tint16 = TintLanes(p);
    const bool copy = p.alpha == 255 && !p.tintSet;
    const bool tinted = p.tintSet;
    const bool opaque = p.alpha == 255;
    const bool swap = p.swap;
    WalkRow24(dst, src, cols, [&](std::uint8_t* to, const std::uint8_t* from) {
        __m128i s = Expand24(Load12(from));
        if (swap) {
            s = SwapOuterBytes(s);
        }
        const __m128i d = Load(to);
        if (!copy) {
            __m128i sLo = _mm_unpacklo_epi8(s, zero);
            __m128i sHi = _mm_unpackhi_epi8(s, zero);
            if (tinted) {
                sLo = _mm_srli_epi16(_mm_mullo_epi16(sLo, tint16), 8);
                sHi = _mm_srli_epi16(_mm_mullo_epi16(sHi, tint16), 8);
            }
            if (!opaque) {
                // s * alpha + d * (255 - alpha) stays below 65536.
                sLo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sLo, alpha16),
                                                   _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv16)),
                                     8);
                sHi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sHi, alpha16),
                                                   _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv16)),
                                     8);
            }
            s = _mm_packus_epi16(sLo, sHi);
        }
        Store(to, KeepFourthByte(s, d));
    });
}

constexpr BlendKernels kSse2Kernels{"sse2", Sse2Row32Fast, Sse2Row32General, Sse2Row24};

}  // namespace

const BlendKernels* Sse2BlendKernels()
{
    return &kSse2Kernels;
}

#else

const BlendKernels* Sse2BlendKernels()
{
    return nullptr;
}

#endif
