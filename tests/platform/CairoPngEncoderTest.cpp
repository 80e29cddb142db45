/*
 * Encodes small RGBX pictures as PNG and checks the bytes in two ways: fixed header fields are
 * read straight from the file, and the pixels are decoded again through cairo's stream reader.
 * Decode drives ReadBytes over a PngReader cursor and returns rows of Rgb that compare directly
 * with the expected table. The second test checks that refused pictures clear the output.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/cairo/CairoPngEncoder.h"

namespace {

using platform::RgbxPicture;

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Only points at the bytes, so the vector must outlive the read; the position advances with each
// successful callback.
struct PngReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

// Cairo expects exactly the requested length or an error, so a request past the end fails before
// anything is copied and the position stays put.
cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->at + length > reader->bytes->size()) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, reader->bytes->data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The PNG read back by an independent reader, as rows of colours; empty when it does not decode.
std::vector<std::vector<Rgb>> Decode(const std::vector<std::uint8_t>& png)
{
    PngReader reader{&png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&ReadBytes, &reader);
    std::vector<std::vector<Rgb>> rows;
    // A failed decode still returns a surface object, which carries the error and is destroyed
    // below like a good one.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
            std::vector<Rgb>& row = rows.emplace_back();
            for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
                std::uint32_t word = 0;
                // Cairo stores each pixel as a 32-bit word in native byte order with red in bits
                // 16 to 23, so the shifts work on either endianness; memcpy avoids an unaligned
                // read.
                std::memcpy(&word, data + y * stride + x * 4, sizeof word);
                row.push_back({std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)});
            }
        }
    }
    cairo_surface_destroy(surface);
    return rows;
}

std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

TEST(CairoPngEncoderTest, WritesAnOpaqueRgbFileOfThePageLayoutWithRowPaddingAndTheFourthByteIgnored)
{
    // Three columns, two rows, each row 16 bytes apart (4 bytes of padding), the unread byte set.
    const std::vector<std::vector<Rgb>> expected = {
        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
        {{1, 2, 3}, {200, 100, 50}, {255, 255, 255}},
    };
    std::array<std::uint8_t, 32> pixels{};
    // Fills padding and fourth bytes with a value that would spoil the decoded colours if the
    // encoder read them as samples.
    pixels.fill(0xA5);
    for (std::size_t y = 0; y < 2; ++y) {
        for (std::size_t x = 0; x < 3; ++x) {
            // Row 1, column 2 starts at byte 1 * 16 + 2 * 4 = 24.
            std::uint8_t* p = pixels.data() + y * 16 + x * 4;
            p[0] = expected[y][x].r;
            p[1] = expected[y][x].g;
            p[2] = expected[y][x].b;
        }
    }
    platform::CairoPngEncoder encoder;
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encoder.Encode(RgbxPicture{pixels.data(), 3, 2, 16}, png));

    const std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature takes 8 bytes and the IHDR chunk 25, so this also guards the fixed offsets
    // read below. Width sits at 16, after the signature, the chunk length and the chunk type.
    ASSERT_GT(png.size(), 33u);
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    // IHDR: width, height, 8 bits per sample, colour type 2 (RGB without alpha).
    EXPECT_EQ(BigEndianAt(png, 16), 3u);
    EXPECT_EQ(BigEndianAt(png, 20), 2u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);
    EXPECT_EQ(Decode(png), expected);
}

TEST(CairoPngEncoderTest, RefusesPicturesItCannotEncodeAndLeavesNothingBehind)
{
    std::vector<std::uint8_t> pixels(64, 0);
    const struct {
        const char* what;
        // Four pixels need 16 bytes, so a stride of 12 is too short. The 40000 pixel case exceeds
        // cairo's image size limit and must be refused before its rows are read, as the buffer
        // holds just 64 bytes.
        RgbxPicture picture;
    } cases[] = {
        {"no pixels", {nullptr, 2, 2, 8}},
        {"no width", {pixels.data(), 0, 2, 8}},
        {"negative height", {pixels.data(), 2, -1, 8}},
        {"rows shorter than the width", {pixels.data(), 4, 2, 12}},
        {"wider than an image surface", {pixels.data(), 40000, 1, 160000}},
    };
    platform::CairoPngEncoder encoder;
    for (const auto& c : cases) {
        // Starts with content so that an encoder which merely returned early would be noticed.
        std::vector<std::uint8_t> png = {1, 2, 3};
        EXPECT_FALSE(encoder.Encode(c.picture, png)) << c.what;
        EXPECT_TRUE(png.empty()) << c.what;
    }
}

}  // namespace
