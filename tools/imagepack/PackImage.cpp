/*
 * Converts top-down RGB samples into the bottom-up layout of PackImage and wraps the result in a
 * record with a header. PackImageFromRgb sizes its buffer with RowBytes; EncodeImageRecord copies
 * those pixels unchanged, so padding and premultiplication must be settled before it runs.
 */
#include "tools/imagepack/PackImage.h"

#include <algorithm>
#include <cstddef>

namespace {

void PutBig32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

}  // namespace

std::int64_t PackImage::RowBytes() const
{
    // Rounds 24-bit rows up to a multiple of 4: width 13 gives 39 bytes, stored as 40. The 64-bit
    // arithmetic keeps large widths from overflowing.
    return alpha ? std::int64_t{width} * 4 : (std::int64_t{width} * 3 + 3) / 4 * 4;
}

PackImage PackImageFromRgb(const RgbImage& image)
{
    PackImage out;
    out.width = image.width;
    out.height = image.height;
    out.alpha = image.alpha;
    const std::size_t inChannels = image.alpha ? 4 : 3;
    const auto rowBytes = static_cast<std::size_t>(out.RowBytes());
    out.pixels.assign(rowBytes * static_cast<std::size_t>(image.height), 0);
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.samples.data() + std::size_t(y) * std::size_t(image.width) * inChannels;
        // Input row 0 lands in the last output row. The input stride has no padding, while the
        // output stride does.
        std::uint8_t* row = out.pixels.data() + std::size_t(image.height - 1 - y) * rowBytes;
        for (std::int32_t x = 0; x < image.width; ++x, in += inChannels) {
            const unsigned a = image.alpha ? in[3] : 255;
            // Adding 127 before dividing rounds to nearest: colour 100 at alpha 50 is 5127 / 255 =
            // 20, where plain division would give 19.
            auto scale = [a](unsigned c) { return std::uint8_t((c * a + 127) / 255); };
            if (image.alpha) {
                row[x * 4 + 0] = scale(in[2]);
                row[x * 4 + 1] = scale(in[1]);
                row[x * 4 + 2] = scale(in[0]);
                row[x * 4 + 3] = std::uint8_t(a);
            } else {
                row[x * 3 + 0] = in[2];
                row[x * 3 + 1] = in[1];
                row[x * 3 + 2] = in[0];
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodeImageRecord(const PackImage& image)
{
    std::vector<std::uint8_t> record(kImageRecordHeaderBytes + image.pixels.size(), 0);
    std::uint8_t* h = record.data();
    h[0] = 'B';
    h[1] = 'M';
    PutBig32(h + 2, static_cast<std::uint32_t>(record.size()));
    PutBig32(h + 10, kImageRecordHeaderBytes);
    PutBig32(h + 14, 40);  // size of the information header
    PutBig32(h + 18, static_cast<std::uint32_t>(image.width));
    PutBig32(h + 22, static_cast<std::uint32_t>(image.height));
    // The fields at 26 and 28 are 16 bits wide and big-endian, so the value goes into the second
    // byte and the first keeps its zero fill.
    h[27] = 1;  // one plane
    h[29] = image.alpha ? 32 : 24;
    PutBig32(h + 34, static_cast<std::uint32_t>(image.pixels.size()));
    std::copy(image.pixels.begin(), image.pixels.end(), record.begin() + kImageRecordHeaderBytes);
    return record;
}
