#pragma once

#include <cstdint>
#include <vector>

// An image as the loader keeps it: bottom-up rows of B, G, R (rows padded to 4 bytes) or of
// B, G, R, A with colour premultiplied by alpha.
struct PackImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool alpha = false;
    std::vector<std::uint8_t> pixels;

    std::int64_t RowBytes() const;
};

// Top-down rows of R, G, B or R, G, B, A (alpha not premultiplied), as image files hold them.
struct RgbImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool alpha = false;
    std::vector<std::uint8_t> samples;
};

// Turns the rows over, swaps the colours into B, G, R order, premultiplies by alpha (rounded to
// nearest) and pads 24-bit rows.
PackImage PackImageFromRgb(const RgbImage& image);

// The image record the loader reads: a 54-byte header laid out as a Windows bitmap file header
// and information header, but big-endian (pixel-data offset at 10, width at 18, height at 22,
// bits per pixel at 28), followed by the pixel rows.
std::vector<std::uint8_t> EncodeImageRecord(const PackImage& image);

inline constexpr std::uint32_t kImageRecordHeaderBytes = 54;
