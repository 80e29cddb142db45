#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/CCGeometry.h"

// The pixel arithmetic behind every bitmap, strip frame and glyph that reaches the page. It works
// on plain pixel planes so that it holds no state and allocates nothing; CCBitmap hands its
// buffers to it.

// One image in memory, as the blending routines see it.
struct PixelPlane {
    std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool hasAlpha = false;     // 32-bit with an alpha byte; otherwise 24-bit B, G, R
    bool topDown = false;      // R, G, B, X rows from the top; otherwise B, G, R(, A) rows from the bottom
    bool ignoreAlpha = false;  // the fourth byte is not alpha (offscreen pages)
    bool blendScaled = false;  // the general path scales colour by the effective opacity
};

// Bytes per stored row: 4 per pixel for 32-bit planes; 3 per pixel padded to a multiple of 4 for
// 24-bit planes.
std::size_t PlaneRowBytes(std::int32_t width, bool hasAlpha);

// The stored row that holds image row `row` (rows are counted from the image's top).
std::uint8_t* PlaneRow(const PixelPlane& plane, std::int32_t row);

// Settings shared by every row of one blend.
struct BlendParams {
    std::uint8_t alpha = 255;
    // Factor for source bytes 0, 1 and 2 in storage order: the tint's B, G and R.
    std::uint8_t tint[3] = {0, 0, 0};
    bool tintSet = false;
    bool ignoreAlpha = false;
    bool blendScaled = false;
    // Source and destination differ in layout: source byte 0 goes to destination byte 2 and back.
    bool swap = false;
};

BlendParams MakeBlendParams(const PixelPlane& destination, const PixelPlane& source, std::uint8_t alpha,
                            CCColor tint);

// One row of `cols` pixels each, through the widest row loops this processor runs. The
// destination's fourth byte is never written.
void BlendRow32Fast(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, bool swap);
void BlendRow32General(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& params);
void BlendRow24(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& params);

// The row loops of one instruction set. Every set writes exactly the bytes of the scalar one,
// which blends one pixel at a time as the arithmetic is written down; the wider sets only take
// several pixels per step and hand the rest of a row to a narrower set.
struct BlendKernels {
    const char* name;
    void (*row32Fast)(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, bool swap);
    void (*row32General)(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& params);
    void (*row24)(std::uint8_t* dst, const std::uint8_t* src, std::int32_t cols, const BlendParams& params);
};

const BlendKernels& ScalarBlendKernels();
// The sets this processor runs, the scalar one first and the widest last; `count` receives how
// many there are.
const BlendKernels* const* SupportedBlendKernels(std::size_t& count);
// The set the blending routines use: the widest one supported.
const BlendKernels& ActiveBlendKernels();

// The wide sets (PixelBlendSse2.cpp, PixelBlendAvx2.cpp): null when the build or the processor
// has no such instructions.
const BlendKernels* Sse2BlendKernels();
const BlendKernels* Avx2BlendKernels();

// Blends the source rectangle that starts at `sourcePoint` and has the size of `destRect` into
// `destRect` of the destination. The caller has clipped both rectangles to their planes.
void BlendPlanes(const PixelPlane& destination, const PixelPlane& source, const CCRect& destRect,
                 const CCPoint& sourcePoint, std::uint8_t alpha, CCColor tint);

// Fills a bottom-up 32-bit plane of the coverage's size from 8-bit coverage rows: `coverage` is
// the top row and row r starts `r * pitch` bytes after it. The colour is premultiplied by the
// coverage, which becomes the alpha byte.
void CoverageToPlane(const PixelPlane& glyph, const std::uint8_t* coverage, std::int32_t pitch, CCColor colour);
