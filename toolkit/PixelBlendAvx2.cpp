// Eight pixels per step, for processors with AVX2, which is checked at run time: the rest of the
// program is built for plain x86-64. Only the functions here carry the AVX2 target, so nothing
// compiled for AVX2 can end up in code that runs elsewhere. The arithmetic is that of the SSE2
// and scalar loops.
#include "toolkit/PixelBlend.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include <immintrin.h>

#include <cstring>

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

KALMOR_AVX2 __m256i TintLanes(const BlendParams& p)
{
    const short t0 = p.tint[p.swap ? 2 : 0];
    const short t1 = p.tint[1];
    const short t2 = p.tint[p.swap ? 0 : 2];
    return _mm256_setr_epi16(t0, t1, t2, 0, t0, t1, t2, 0, t0, t1, t2, 0, t0, t1, t2, 0);
}

// Eight 32-bit pixels, or with `kPart` only those whose lane is set in `mask`: the others are
// neither read (they load as 0) nor written.
template <bool kPart>
KALMOR_AVX2 __m256i LoadPixels(const std::uint8_t* p, __m256i mask)
{
    return kPart ? _mm256_maskload_epi32(reinterpret_cast<const int*>(p), mask) : Load(p);
}

template <bool kPart>
KALMOR_AVX2 void StorePixels(std::uint8_t* p, __m256i v, __m256i mask)
{
    if (kPart) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), mask, v);
    } else {
        Store(p, v);
    }
}

// Walks a row of 32-bit source pixels eight at a time; the last one to seven pixels take one
// step with only their lanes loaded and stored.
template <class Step>
KALMOR_AVX2 void WalkRow32(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const Step& step)
{
    std::int32_t i = 0;
    for (; i + 8 <= cols; i += 8, dst += 32, src += 32) {
        step.template Run<false>(dst, src, _mm256_setzero_si256());
    }
    if (i < cols) {
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        step.template Run<true>(dst, src, _mm256_cmpgt_epi32(_mm256_set1_epi32(cols - i), lanes));
    }
}

// Walks a row of 24-bit source pixels eight at a time while a step's reads (`kReadPixels`
// pixels' worth) stay inside the row; the pixels left go through steps on copies, so that no
// byte after the row is read or written.
template <std::int32_t kReadPixels, class Step>
KALMOR_AVX2 void WalkRow24(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const Step& step)
{
    std::int32_t i = 0;
    for (; i + kReadPixels <= cols; i += 8, dst += 32, src += 24) {
        step(dst, src);
    }
    while (i < cols) {
        const std::int32_t n = cols - i < 8 ? cols - i : 8;
        std::uint8_t s[32] = {};
        std::uint8_t d[32] = {};
        std::memcpy(s, src, static_cast<std::size_t>(n) * 3);
        std::memcpy(d, dst, static_cast<std::size_t>(n) * 4);
        step(d, s);
        std::memcpy(dst, d, static_cast<std::size_t>(n) * 4);
        i += n;
        dst += 4 * n;
        src += 3 * n;
    }
}

struct Fast32Step {
    bool swap;

    template <bool kPart>
    KALMOR_AVX2 void Run(std::uint8_t* to, const std::uint8_t* from, __m256i mask) const
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i full16 = _mm256_set1_epi16(255);
        const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
        const __m256i spreadAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6,
                                                     7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
        __m256i s = LoadPixels<kPart>(from, mask);
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        const __m256i transparent = _mm256_cmpeq_epi32(alpha, zero);
        const int transparentBits = _mm256_movemask_epi8(transparent);
        if (transparentBits == -1) {
            return;
        }
        const __m256i d = LoadPixels<kPart>(to, mask);
        if (swap) {
            s = SwapOuterBytes(s);
        }
        __m256i out = s;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) != -1) {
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
        StorePixels<kPart>(to, KeepFourthByte(out, d), mask);
    }
};

KALMOR_AVX2 void Avx2Row32Fast(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, bool swap)
{
    WalkRow32(dst, src, cols, Fast32Step{swap});
}

struct General32Step {
    __m256i alpha32;
    __m256i alpha16;
    __m256i tint16;
    bool tinted;
    bool scaled;
    bool ignoreAlpha;
    bool swap;

    template <bool kPart>
    KALMOR_AVX2 void Run(std::uint8_t* to, const std::uint8_t* from, __m256i mask) const
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i one32 = _mm256_set1_epi32(1);
        const __m256i full32 = _mm256_set1_epi32(255);
        const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
        __m256i s = LoadPixels<kPart>(from, mask);
        const __m256i a = ignoreAlpha ? full32 : _mm256_srli_epi32(s, 24);
        const __m256i e = _mm256_srli_epi32(_mm256_mullo_epi16(a, alpha32), 8);
        const __m256i skip = _mm256_cmpeq_epi32(e, zero);
        const int skipBits = _mm256_movemask_epi8(skip);
        if (skipBits == -1) {
            return;
        }
        const __m256i d = LoadPixels<kPart>(to, mask);
        if (swap) {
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
            if (tinted) {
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
        StorePixels<kPart>(to, KeepFourthByte(out, d), mask);
    }
};

KALMOR_AVX2 void Avx2Row32General(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols,
                                  const BlendParams& p)
{
    const General32Step step{_mm256_set1_epi32(p.alpha), _mm256_set1_epi16(p.alpha), TintLanes(p), p.tintSet,
                             p.tintSet || p.blendScaled, p.ignoreAlpha, p.swap};
    WalkRow32(dst, src, cols, step);
}

struct Row24Step {
    __m256i alpha16;
    __m256i inv16;
    __m256i tint16;
    __m256i spread;
    bool copy;
    bool tinted;
    bool opaque;

    KALMOR_AVX2 void operator()(std::uint8_t* to, const std::uint8_t* from) const
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 12));
        __m256i s = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1), spread);
        const __m256i d = Load(to);
        if (!copy) {
            __m256i sLo = _mm256_unpacklo_epi8(s, zero);
            __m256i sHi = _mm256_unpackhi_epi8(s, zero);
            if (tinted) {
                sLo = _mm256_srli_epi16(_mm256_mullo_epi16(sLo, tint16), 8);
                sHi = _mm256_srli_epi16(_mm256_mullo_epi16(sHi, tint16), 8);
            }
            if (!opaque) {
                sLo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sLo, alpha16),
                                                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inv16)),
                                        8);
                sHi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sHi, alpha16),
                                                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inv16)),
                                        8);
            }
            s = _mm256_packus_epi16(sLo, sHi);
        }
        Store(to, KeepFourthByte(s, d));
    }
};

KALMOR_AVX2 void Avx2Row24(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& p)
{
    if (p.alpha == 0) {
        return;
    }
    // Four 24-bit pixels of each 16 bytes loaded to four 32-bit pixels (fourth byte 0), their
    // outer bytes exchanged when the layouts differ.
    const __m256i spread = p.swap ? _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1, 2, 1, 0, -1,
                                                     5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                  : _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1,
                                                     3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const Row24Step step{_mm256_set1_epi16(p.alpha),
                         _mm256_set1_epi16(static_cast<short>(255 - p.alpha)),
                         TintLanes(p),
                         spread,
                         p.alpha == 255 && !p.tintSet,
                         p.tintSet,
                         p.alpha == 255};
    // The second load of a step reads 16 bytes from its fifth pixel, 4 bytes more than the step
    // uses: 28 bytes, all of ten pixels' worth must lie inside the row.
    WalkRow24<10>(dst, src, cols, step);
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
