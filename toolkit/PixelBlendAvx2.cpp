// Eight pixels per step, for processors with AVX2, which is checked at run time: the rest of the
// program is built for plain x86-64. Only the functions here carry the AVX2 target, so nothing
// compiled for AVX2 can end up in code that runs elsewhere. The arithmetic is that of the SSE2
// and scalar loops; the rest of each row goes to the SSE2 loops.
#include "toolkit/PixelBlend.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#define KALMOR_AVX2 __attribute__((target("avx2")))

namespace {

KALMOR_AVX2 __m256i Load(const std::uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

KALMOR_AVX2 void Store(std::uint8_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Bytes 0 and 2 of every pixel exchanged, bytes 1 and 3 kept.
KALMOR_AVX2 __m256i SwapOuterBytes(__m256i v)
{
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4, 7,
                                           10, 9, 8, 11, 14, 13, 12, 15);
    return _mm256_shuffle_epi8(v, order);
}

KALMOR_AVX2 __m256i KeepFourthByte(__m256i colour, __m256i destination)
{
    return _mm256_blendv_epi8(colour, destination, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}

// A value per pixel repeated in the four 16-bit lanes of the pixels that unpacking the low (or
// high) bytes of each 128-bit half gives.
KALMOR_AVX2 __m256i SpreadLow(__m256i perPixel)
{
    const __m256i both = _mm256_or_si256(perPixel, _mm256_slli_epi32(perPixel, 16));
    return _mm256_unpacklo_epi32(both, both);
}

KALMOR_AVX2 __m256i SpreadHigh(__m256i perPixel)
{
    const __m256i both = _mm256_or_si256(perPixel, _mm256_slli_epi32(perPixel, 16));
    return _mm256_unpackhi_epi32(both, both);
}

// (u + w) >> 8 for 16-bit u and w whose sum needs 17 bits.
KALMOR_AVX2 __m256i SumShift8(__m256i u, __m256i w)
{
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i half = _mm256_add_epi16(_mm256_add_epi16(_mm256_srli_epi16(u, 1), _mm256_srli_epi16(w, 1)),
                                          _mm256_and_si256(_mm256_and_si256(u, w), one));
    return _mm256_srli_epi16(half, 7);
}

KALMOR_AVX2 void Avx2Row32Fast(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, bool swap)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(255);
    const __m256i full16 = _mm256_set1_epi16(255);
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i spreadAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6,
                                                 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    std::int32_t i = 0;
    for (; i + 8 <= cols; i += 8, dst += 32, src += 32) {
        __m256i s = Load(src);
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        const __m256i transparent = _mm256_cmpeq_epi32(alpha, zero);
        const int transparentBits = _mm256_movemask_epi8(transparent);
        if (transparentBits == -1) {
            continue;
        }
        const __m256i d = Load(dst);
        if (swap) {
            s = SwapOuterBytes(s);
        }
        __m256i out = s;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, opaque)) != -1) {
            // s + ((d * (255 - A)) >> 8), kept to its low 8 bits.
            const __m256i sLo = _mm256_unpacklo_epi8(s, zero);
            const __m256i sHi = _mm256_unpackhi_epi8(s, zero);
            const __m256i invLo = _mm256_sub_epi16(full16, _mm256_shuffle_epi8(sLo, spreadAlpha));
            const __m256i invHi = _mm256_sub_epi16(full16, _mm256_shuffle_epi8(sHi, spreadAlpha));
            const __m256i dLo = _mm256_unpacklo_epi8(d, zero);
            const __m256i dHi = _mm256_unpackhi_epi8(d, zero);
            const __m256i rLo = _mm256_and_si256(
                _mm256_add_epi16(sLo, _mm256_srli_epi16(_mm256_mullo_epi16(dLo, invLo), 8)), lowBytes);
            const __m256i rHi = _mm256_and_si256(
                _mm256_add_epi16(sHi, _mm256_srli_epi16(_mm256_mullo_epi16(dHi, invHi), 8)), lowBytes);
            out = _mm256_packus_epi16(rLo, rHi);
            if (transparentBits != 0) {
                out = _mm256_blendv_epi8(out, d, transparent);
            }
        }
        Store(dst, KeepFourthByte(out, d));
    }
    Sse2BlendKernels()->row32Fast(dst, src, cols - i, swap);
}

KALMOR_AVX2 void Avx2Row32General(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols,
                                  const BlendParams& p)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one32 = _mm256_set1_epi32(1);
    const __m256i full32 = _mm256_set1_epi32(255);
    const __m256i alpha32 = _mm256_set1_epi32(p.alpha);
    const __m256i alpha16 = _mm256_set1_epi16(p.alpha);
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const short t0 = p.tint[p.swap ? 2 : 0];
    const short t1 = p.tint[1];
    const short t2 = p.tint[p.swap ? 0 : 2];
    const __m256i tint16 = _mm256_setr_epi16(t0, t1, t2, 0, t0, t1, t2, 0, t0, t1, t2, 0, t0, t1, t2, 0);
    const bool scaled = p.tintSet || p.blendScaled;
    std::int32_t i = 0;
    for (; i + 8 <= cols; i += 8, dst += 32, src += 32) {
        __m256i s = Load(src);
        const __m256i a = p.ignoreAlpha ? full32 : _mm256_srli_epi32(s, 24);
        const __m256i e = _mm256_srli_epi32(_mm256_mullo_epi16(a, alpha32), 8);
        const __m256i skip = _mm256_cmpeq_epi32(e, zero);
        const int skipBits = _mm256_movemask_epi8(skip);
        if (skipBits == -1) {
            continue;
        }
        const __m256i d = Load(dst);
        if (p.swap) {
            s = SwapOuterBytes(s);
        }
        const __m256i inv = _mm256_sub_epi32(full32, e);
        const __m256i invHalf[2] = {SpreadLow(inv), SpreadHigh(inv)};
        __m256i kHalf[2] = {alpha16, alpha16};
        if (scaled) {
            // K = (E * 256) / A, exact through floating point (see the SSE2 loops).
            const __m256i k = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_slli_epi32(e, 8)),
                                                                _mm256_cvtepi32_ps(_mm256_max_epi16(a, one32))));
            kHalf[0] = SpreadLow(k);
            kHalf[1] = SpreadHigh(k);
        }
        const __m256i sHalf[2] = {_mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero)};
        const __m256i dHalf[2] = {_mm256_unpacklo_epi8(d, zero), _mm256_unpackhi_epi8(d, zero)};
        __m256i r[2];
        for (int h = 0; h < 2; ++h) {
            __m256i u;
            if (p.tintSet) {
                const __m256i kt = _mm256_mullo_epi16(kHalf[h], tint16);
                const __m256i lo = _mm256_mullo_epi16(kt, sHalf[h]);
                const __m256i hi = _mm256_mulhi_epu16(kt, sHalf[h]);
                u = _mm256_or_si256(_mm256_slli_epi16(hi, 8), _mm256_srli_epi16(lo, 8));
            } else {
                u = _mm256_mullo_epi16(sHalf[h], kHalf[h]);
            }
            r[h] = _mm256_and_si256(SumShift8(u, _mm256_mullo_epi16(dHalf[h], invHalf[h])), lowBytes);
        }
        __m256i out = _mm256_packus_epi16(r[0], r[1]);
        if (skipBits != 0) {
            out = _mm256_blendv_epi8(out, d, skip);
        }
        Store(dst, KeepFourthByte(out, d));
    }
    Sse2BlendKernels()->row32General(dst, src, cols - i, p);
}

KALMOR_AVX2 void Avx2Row24(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& p)
{
    if (p.alpha == 0) {
        return;
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha16 = _mm256_set1_epi16(p.alpha);
    const __m256i inv16 = _mm256_set1_epi16(static_cast<short>(255 - p.alpha));
    const short t0 = p.tint[p.swap ? 2 : 0];
    const short t1 = p.tint[1];
    const short t2 = p.tint[p.swap ? 0 : 2];
    const __m256i tint16 = _mm256_setr_epi16(t0, t1, t2, 0, t0, t1, t2, 0, t0, t1, t2, 0, t0, t1, t2, 0);
    // Four 24-bit pixels of each 16 bytes loaded to four 32-bit pixels (fourth byte 0), their
    // outer bytes exchanged when the layouts differ.
    const __m256i spread = p.swap ? _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, 2, 1, 0, -1,
                                                     5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                  : _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1,
                                                     3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const bool copy = p.alpha == 255 && !p.tintSet;
    std::int32_t i = 0;
    // The second load reads 16 bytes from pixel 4, 4 bytes more than the step uses: the loop
    // stops while they still lie inside the row.
    for (; i + 10 <= cols; i += 8, dst += 32, src += 24) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12));
        __m256i s = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1), spread);
        const __m256i d = Load(dst);
        if (!copy) {
            __m256i sLo = _mm256_unpacklo_epi8(s, zero);
            __m256i sHi = _mm256_unpackhi_epi8(s, zero);
            if (p.tintSet) {
                sLo = _mm256_srli_epi16(_mm256_mullo_epi16(sLo, tint16), 8);
                sHi = _mm256_srli_epi16(_mm256_mullo_epi16(sHi, tint16), 8);
            }
            if (p.alpha != 255) {
                sLo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sLo, alpha16),
                                                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv16)),
                                        8);
                sHi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sHi, alpha16),
                                                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv16)),
                                        8);
            }
            s = _mm256_packus_epi16(sLo, sHi);
        }
        Store(dst, KeepFourthByte(s, d));
    }
    Sse2BlendKernels()->row24(dst, src, cols - i, p);
}

constexpr BlendKernels kAvx2Kernels{"avx2", Avx2Row32Fast, Avx2Row32General, Avx2Row24};

}  // namespace

const BlendKernels* Avx2BlendKernels()
{
    // The processor check also covers the operating system's saving of the wide registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? &kAvx2Kernels : nullptr;
}

#else

const BlendKernels* Avx2BlendKernels()
{
    return nullptr;
}

#endif
