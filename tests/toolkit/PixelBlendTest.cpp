#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "toolkit/PixelBlend.h"

namespace {

enum class Source { kBgra, kBgr, kPage };

// One source pixel blended over one destination pixel. Channel values are given in the source's
// storage order: `dst[k]` and `expect[k]` belong to the destination byte that source byte k feeds.
struct BlendCase {
    const char* what;
    Source source;
    bool blendScaled;
    std::uint8_t alpha;
    CCColor tint;
    std::array<std::uint8_t, 4> src;  // for kBgr only the first three count
    std::array<std::uint8_t, 3> dst;
    std::array<std::uint8_t, 3> expect;
};

const BlendCase kBlendCases[] = {
    {"fast path, half-covered premultiplied pixel", Source::kBgra, true, 255, {}, {64, 32, 16, 128}, {200, 200, 200},
     {163, 131, 115}},
    {"fast path, transparent pixel left alone", Source::kBgra, true, 255, {}, {10, 20, 30, 0}, {200, 100, 50},
     {200, 100, 50}},
    {"fast path, opaque pixel copied", Source::kBgra, true, 255, {}, {1, 2, 3, 255}, {200, 100, 50}, {1, 2, 3}},
    {"general path, opaque scaled source at 128", Source::kBgra, true, 128, {}, {200, 0, 255, 255}, {100, 40, 0},
     {149, 20, 126}},
    {"general path, opaque unscaled source at 128", Source::kBgra, false, 128, {}, {200, 0, 255, 255}, {100, 40, 0},
     {150, 20, 127}},
    {"general path, transparent pixel left alone", Source::kBgra, true, 128, {}, {90, 90, 90, 0}, {7, 8, 9}, {7, 8, 9}},
    {"general path, scaled source at 200", Source::kBgra, true, 200, {}, {64, 32, 16, 128}, {200, 200, 200},
     {171, 146, 133}},
    {"general path, scale differs from alpha", Source::kBgra, true, 200, {}, {200, 64, 0, 100}, {0, 200, 0},
     {155, 188, 0}},
    {"general path, unscaled source at 200", Source::kBgra, false, 200, {}, {200, 64, 0, 100}, {0, 200, 0},
     {156, 188, 0}},
    {"general path, tint at full alpha", Source::kBgra, true, 255, {128, 0, 0, 0}, {0, 0, 200, 255}, {50, 50, 50},
     {0, 0, 99}},
    {"general path, white tint at 200", Source::kBgra, true, 200, {255, 255, 255, 0}, {64, 32, 16, 128},
     {200, 200, 200}, {170, 145, 133}},
    {"page copy at 128 ignores the fourth byte", Source::kPage, false, 128, {}, {200, 0, 255, 0}, {100, 40, 0},
     {150, 20, 127}},
    {"24-bit at 128", Source::kBgr, true, 128, {}, {255, 0, 128, 0}, {0, 10, 200}, {127, 4, 163}},
    {"24-bit at 255 with tint", Source::kBgr, true, 255, {128, 64, 32, 0}, {100, 100, 200, 0}, {9, 9, 9},
     {12, 25, 100}},
    {"24-bit at 255 copied", Source::kBgr, true, 255, {}, {100, 100, 200, 0}, {9, 9, 9}, {100, 100, 200}},
    {"24-bit at 0 draws nothing", Source::kBgr, true, 0, {}, {100, 100, 200, 0}, {9, 9, 9}, {9, 9, 9}},
    {"24-bit at 100 with tint", Source::kBgr, true, 100, {0, 0, 255, 0}, {200, 200, 200, 0}, {50, 50, 50},
     {108, 30, 30}},
};

PixelPlane MakeSource(Source kind, const std::array<std::uint8_t, 4>& pixel, std::vector<std::uint8_t>& store,
                      bool blendScaled)
{
    PixelPlane p;
    p.width = 1;
    p.height = 1;
    p.blendScaled = blendScaled;
    p.hasAlpha = kind != Source::kBgr;
    p.topDown = kind == Source::kPage;
    p.ignoreAlpha = kind == Source::kPage;
    store.assign(4, 0);
    for (int k = 0; k < (p.hasAlpha ? 4 : 3); ++k) {
        store[k] = pixel[k];
    }
    p.pixels = store.data();
    return p;
}

TEST(PixelBlendTest, OnePixelThroughBothDestinationLayouts)
{
    for (const BlendCase& c : kBlendCases) {
        for (const bool topDownDestination : {true, false}) {
            if (!topDownDestination && c.source == Source::kPage) {
                continue;  // a top-down source never goes into a bottom-up destination
            }
            std::vector<std::uint8_t> srcStore;
            const PixelPlane src = MakeSource(c.source, c.src, srcStore, c.blendScaled);
            // The destination byte fed by source byte k: exchanged when the layouts differ.
            const bool swap = topDownDestination != src.topDown;
            auto at = [&](int k) { return swap ? 2 - k : k; };
            std::array<std::uint8_t, 4> dstPixel{};
            for (int k = 0; k < 3; ++k) {
                dstPixel[at(k)] = c.dst[k];
            }
            dstPixel[3] = 0x5A;
            PixelPlane dst;
            dst.pixels = dstPixel.data();
            dst.width = 1;
            dst.height = 1;
            dst.hasAlpha = true;
            dst.topDown = topDownDestination;

            BlendPlanes(dst, src, {0, 0, 1, 1}, {0, 0}, c.alpha, c.tint);

            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(dstPixel[at(k)], c.expect[k])
                    << c.what << ", source byte " << k << (topDownDestination ? ", top-down" : ", bottom-up");
            }
            EXPECT_EQ(dstPixel[3], 0x5A) << c.what << ": the fourth byte was written";
        }
    }
}

TEST(PixelBlendTest, TwentyFourBitRowsArePaddedToFourBytes)
{
    const struct {
        std::int32_t width;
        std::size_t bytes;
    } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(PlaneRowBytes(c.width, false), c.bytes) << c.width;
        EXPECT_EQ(PlaneRowBytes(c.width, true), static_cast<std::size_t>(c.width) * 4) << c.width;
    }
}

// A top-down page whose pixel (x, y) starts with byte x + 16 * y.
struct Page {
    Page(std::int32_t w, std::int32_t h) : bytes(static_cast<std::size_t>(w) * h * 4, 0xEE)
    {
        plane.pixels = bytes.data();
        plane.width = w;
        plane.height = h;
        plane.hasAlpha = true;
        plane.topDown = true;
        plane.ignoreAlpha = true;
    }
    const std::uint8_t* At(std::int32_t x, std::int32_t y) const
    {
        return &bytes[(static_cast<std::size_t>(y) * plane.width + x) * 4];
    }
    std::vector<std::uint8_t> bytes;
    PixelPlane plane;
};

TEST(PixelBlendTest, BottomUpPaddedSourceLandsRowByRow)
{
    // A 3 x 2 24-bit image: rows of 9 bytes and 3 of padding, its bottom row stored first.
    std::vector<std::uint8_t> image = {
        // image row 1 (bottom)
        10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0,
        // image row 0 (top)
        20, 21, 22, 23, 24, 25, 26, 27, 28, 0, 0, 0};
    PixelPlane src;
    src.pixels = image.data();
    src.width = 3;
    src.height = 2;
    Page page(4, 3);

    // Image pixels (1, 0) to (2, 1) land at page (2, 1) to (3, 2).
    BlendPlanes(page.plane, src, {2, 1, 4, 3}, {1, 0}, 255, {});

    const struct {
        std::int32_t x, y;
        std::uint8_t r, g, b;
    } expect[] = {{2, 1, 25, 24, 23}, {3, 1, 28, 27, 26}, {2, 2, 15, 14, 13}, {3, 2, 18, 17, 16}};
    for (const auto& e : expect) {
        const std::uint8_t* p = page.At(e.x, e.y);
        EXPECT_EQ(p[0], e.r) << e.x << "," << e.y;
        EXPECT_EQ(p[1], e.g) << e.x << "," << e.y;
        EXPECT_EQ(p[2], e.b) << e.x << "," << e.y;
        EXPECT_EQ(p[3], 0xEE) << e.x << "," << e.y;
    }
    EXPECT_EQ(page.At(1, 1)[0], 0xEE);
    EXPECT_EQ(page.At(2, 0)[0], 0xEE);
}

TEST(PixelBlendTest, TopDownSourceIsReadFromItsStartRowDownwards)
{
    Page source(2, 100);
    for (std::int32_t y = 0; y < 100; ++y) {
        source.bytes[static_cast<std::size_t>(y) * 8] = static_cast<std::uint8_t>(y);
    }
    Page dest(2, 10);

    BlendPlanes(dest.plane, source.plane, {0, 0, 1, 10}, {0, 10}, 128, {});

    for (std::int32_t y = 0; y < 10; ++y) {
        // (s * 128 + 0xEE * 128) >> 8 with s the source row number
        EXPECT_EQ(dest.At(0, y)[0], ((10 + y) * 128 + 0xEE * 128) >> 8) << "row " << y;
    }
}

TEST(PixelBlendTest, TopDownSourceIntoBottomUpDestinationDrawsNothing)
{
    Page source(1, 1);
    std::array<std::uint8_t, 4> pixel = {1, 2, 3, 4};
    PixelPlane dst;
    dst.pixels = pixel.data();
    dst.width = 1;
    dst.height = 1;
    dst.hasAlpha = true;
    BlendPlanes(dst, source.plane, {0, 0, 1, 1}, {0, 0}, 128, {});
    EXPECT_EQ(pixel, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

TEST(PixelBlendTest, EmptyRectangleChangesNothing)
{
    Page source(2, 2);
    Page dest(2, 2);
    const std::vector<std::uint8_t> before = dest.bytes;
    BlendPlanes(dest.plane, source.plane, {0, 0, 0, 2}, {0, 0}, 128, {});
    BlendPlanes(dest.plane, source.plane, {0, 1, 2, 1}, {0, 0}, 128, {});
    EXPECT_EQ(dest.bytes, before);
}

TEST(PixelBlendTest, CoverageBecomesBottomUpPremultipliedImage)
{
    // Two rows of coverage, 3 wide, with a pitch of 4 as FreeType pads them.
    const std::uint8_t coverage[] = {255, 128, 0, 99, 64, 1, 255, 99};
    std::vector<std::uint8_t> glyph(3 * 2 * 4, 0xFF);
    PixelPlane plane;
    plane.pixels = glyph.data();
    plane.width = 3;
    plane.height = 2;
    plane.hasAlpha = true;

    CoverageToPlane(plane, coverage, 4, {255, 255, 255, 255});
    const std::vector<std::uint8_t> white = {
        63, 63, 63, 64, 0, 0, 0, 1, 254, 254, 254, 255,  // bottom coverage row, stored first
        254, 254, 254, 255, 127, 127, 127, 128, 0, 0, 0, 0};
    EXPECT_EQ(glyph, white);

    CoverageToPlane(plane, coverage, 4, {200, 100, 10, 255});
    // Byte 0 is blue, byte 2 red: (10 * 255) >> 8, (100 * 255) >> 8, (200 * 255) >> 8.
    EXPECT_EQ(glyph[12], 9);
    EXPECT_EQ(glyph[13], 99);
    EXPECT_EQ(glyph[14], 199);
    EXPECT_EQ(glyph[15], 255);
}

}  // namespace

namespace {

// Long rows take the wide loops; a row blended at once must match it blended pixel by pixel,
// for every kind of source pixel (transparent, opaque, partial, and colour above its alpha, whose
// sum keeps only its low 8 bits).
TEST(PixelBlendTest, LongRowsMatchPixelByPixel)
{
    constexpr std::int32_t kCols = 23;
    std::vector<std::uint8_t> src32(kCols * 4);
    std::vector<std::uint8_t> src24(kCols * 3);
    std::vector<std::uint8_t> dst(kCols * 4);
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    };
    const std::uint8_t alphas[] = {0, 255, 128, 1, 254, 77};
    for (std::int32_t i = 0; i < kCols; ++i) {
        const std::uint8_t a = alphas[i % 6];
        for (int k = 0; k < 3; ++k) {
            src32[i * 4 + k] = i % 7 == 3 ? 250 : static_cast<std::uint8_t>(next() * a / 255);
            src24[i * 3 + k] = next();
        }
        src32[i * 4 + 3] = a;
        for (int k = 0; k < 4; ++k) {
            dst[i * 4 + k] = next();
        }
    }
    BlendParams params;
    for (const bool swap : {false, true}) {
        params.swap = swap;
        std::vector<std::uint8_t> whole = dst;
        std::vector<std::uint8_t> single = dst;
        BlendRow32Fast(whole.data(), src32.data(), kCols, swap);
        for (std::int32_t i = 0; i < kCols; ++i) {
            BlendRow32Fast(single.data() + i * 4, src32.data() + i * 4, 1, swap);
        }
        EXPECT_EQ(whole, single) << "32-bit, swap " << swap;

        whole = dst;
        single = dst;
        BlendRow24(whole.data(), src24.data(), kCols, params);
        for (std::int32_t i = 0; i < kCols; ++i) {
            BlendRow24(single.data() + i * 4, src24.data() + i * 3, 1, params);
        }
        EXPECT_EQ(whole, single) << "24-bit, swap " << swap;
        for (std::int32_t i = 0; i < kCols; ++i) {
            EXPECT_EQ(whole[i * 4 + 3], dst[i * 4 + 3]) << "fourth byte of pixel " << i;
        }
    }
}

}  // namespace
