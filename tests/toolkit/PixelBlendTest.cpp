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

namespace {

// Rows for checking the wide row loops against the scalar ones. Every buffer ends exactly where
// the row ends, so that a wide loop reading past the row trips the address sanitizer, and starts
// `offset` bytes into its storage, so that rows start at every alignment.
struct KernelRows {
    KernelRows(std::int32_t cols, std::size_t offset, std::uint32_t seed)
        : cols(cols), offset(offset), src32(offset + cols * 4), src24(offset + cols * 3), dst(offset + cols * 4)
    {
        std::uint32_t state = seed;
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return static_cast<std::uint8_t>(state >> 24);
        };
        for (std::int32_t i = 0; i < cols; ++i) {
            // Every alpha in turn, starting where the seed says; colour sometimes premultiplied,
            // sometimes full (its sum then keeps only its low 8 bits), sometimes at the extremes.
            const std::uint8_t a = static_cast<std::uint8_t>(seed + i);
            std::uint8_t* s = &src32[offset + i * 4];
            for (int k = 0; k < 3; ++k) {
                const std::uint8_t v = next();
                switch ((i + k) % 4) {
                case 0: s[k] = static_cast<std::uint8_t>(v * a / 255); break;
                case 1: s[k] = v; break;
                case 2: s[k] = 255; break;
                default: s[k] = a; break;
                }
                src24[offset + i * 3 + k] = i % 5 == 0 ? 255 : next();
            }
            s[3] = a;
            for (int k = 0; k < 4; ++k) {
                dst[offset + i * 4 + k] = i % 7 == 0 ? 255 : next();
            }
        }
    }
    std::uint8_t* Dst(std::vector<std::uint8_t>& copy) const { return copy.data() + offset; }
    const std::uint8_t* Src32() const { return src32.data() + offset; }
    const std::uint8_t* Src24() const { return src24.data() + offset; }

    std::int32_t cols;
    std::size_t offset;
    std::vector<std::uint8_t> src32;
    std::vector<std::uint8_t> src24;
    std::vector<std::uint8_t> dst;
};

enum class Row { kFast32, kGeneral32, k24 };

// Blends the rows with one set and with the scalar set; true when every byte agrees.
::testing::AssertionResult SameAsScalar(const BlendKernels& wide, Row row, const KernelRows& rows,
                                        const BlendParams& params)
{
    const BlendKernels& scalar = ScalarBlendKernels();
    std::vector<std::uint8_t> expect = rows.dst;
    std::vector<std::uint8_t> actual = rows.dst;
    switch (row) {
    case Row::kFast32:
        scalar.row32Fast(rows.Dst(expect), rows.Src32(), rows.cols, params.swap);
        wide.row32Fast(rows.Dst(actual), rows.Src32(), rows.cols, params.swap);
        break;
    case Row::kGeneral32:
        scalar.row32General(rows.Dst(expect), rows.Src32(), rows.cols, params);
        wide.row32General(rows.Dst(actual), rows.Src32(), rows.cols, params);
        break;
    case Row::k24:
        scalar.row24(rows.Dst(expect), rows.Src24(), rows.cols, params);
        wide.row24(rows.Dst(actual), rows.Src24(), rows.cols, params);
        break;
    }
    for (std::size_t b = 0; b < expect.size(); ++b) {
        if (expect[b] != actual[b]) {
            return ::testing::AssertionFailure()
                   << wide.name << ": pixel " << (b - rows.offset) / 4 << " byte " << (b - rows.offset) % 4 << " is "
                   << int{actual[b]} << ", the scalar loop gives " << int{expect[b]};
        }
    }
    for (std::int32_t i = 0; i < rows.cols; ++i) {
        if (actual[rows.offset + i * 4 + 3] != rows.dst[rows.offset + i * 4 + 3]) {
            return ::testing::AssertionFailure() << wide.name << ": fourth byte of pixel " << i << " written";
        }
    }
    return ::testing::AssertionSuccess();
}

const CCColor kTints[] = {{0, 0, 0, 0}, {128, 64, 32, 0}, {255, 255, 255, 0}, {0, 0, 1, 0}, {200, 0, 0, 77}};

// Each path's settings: the swap, the source flags and, where they count, the alpha and tint.
std::vector<BlendParams> ParamsFor(Row row, const std::vector<int>& alphas)
{
    std::vector<BlendParams> all;
    for (const bool swap : {false, true}) {
        if (row == Row::kFast32) {
            BlendParams p;
            p.swap = swap;
            all.push_back(p);
            continue;
        }
        for (const int alpha : alphas) {
            for (const CCColor& tint : kTints) {
                for (const bool scaled : {false, true}) {
                    for (const bool ignore : {false, true}) {
                        if (row == Row::k24 && (scaled || ignore)) {
                            continue;  // 24-bit rows read neither flag
                        }
                        PixelPlane dst;
                        dst.topDown = !swap;
                        PixelPlane src;
                        src.blendScaled = scaled;
                        src.ignoreAlpha = ignore;
                        all.push_back(MakeBlendParams(dst, src, static_cast<std::uint8_t>(alpha), tint));
                    }
                }
            }
        }
    }
    return all;
}

std::vector<const BlendKernels*> WideKernels()
{
    std::size_t count = 0;
    const BlendKernels* const* sets = SupportedBlendKernels(count);
    return std::vector<const BlendKernels*>(sets + 1, sets + count);
}

TEST(PixelBlendKernelTest, ScalarSetComesFirstAndTheWidestIsUsed)
{
    std::size_t count = 0;
    const BlendKernels* const* sets = SupportedBlendKernels(count);
    ASSERT_GE(count, 1u);
    EXPECT_EQ(sets[0], &ScalarBlendKernels());
    EXPECT_EQ(sets[count - 1], &ActiveBlendKernels());
#if defined(__SSE2__)
    EXPECT_GE(count, 2u) << "SSE2 rows are part of every x86-64 build";
#endif
}

// Every global alpha and tint over long rows holding every source alpha: the wide arithmetic
// must match the scalar arithmetic for every value, not only the common ones.
TEST(PixelBlendKernelTest, WideRowsMatchScalarForEveryAlphaAndTint)
{
    std::vector<int> everyAlpha(256);
    for (int a = 0; a < 256; ++a) {
        everyAlpha[a] = a;
    }
    for (const BlendKernels* wide : WideKernels()) {
        for (const Row row : {Row::kFast32, Row::kGeneral32, Row::k24}) {
            std::uint32_t seed = 1;
            for (const BlendParams& p : ParamsFor(row, everyAlpha)) {
                const KernelRows rows(263, 0, seed++);
                ASSERT_TRUE(SameAsScalar(*wide, row, rows, p))
                    << "row kind " << static_cast<int>(row) << ", alpha " << int{p.alpha} << ", tint set "
                    << p.tintSet << ", scaled " << p.blendScaled << ", ignore alpha " << p.ignoreAlpha << ", swap "
                    << p.swap;
            }
        }
    }
}

// Short rows of every length at every alignment: the wide loops' ends and the hand-over to the
// narrower loops.
TEST(PixelBlendKernelTest, WideRowsMatchScalarAtEveryLengthAndAlignment)
{
    const std::vector<int> someAlphas = {1, 128, 200, 255};
    for (const BlendKernels* wide : WideKernels()) {
        for (const Row row : {Row::kFast32, Row::kGeneral32, Row::k24}) {
            const std::vector<BlendParams> params = ParamsFor(row, someAlphas);
            for (std::int32_t cols = 0; cols <= 37; ++cols) {
                for (const std::size_t offset : {0u, 1u, 3u, 4u, 13u}) {
                    std::uint32_t seed = static_cast<std::uint32_t>(cols * 31 + offset);
                    for (const BlendParams& p : params) {
                        const KernelRows rows(cols, offset, seed++);
                        ASSERT_TRUE(SameAsScalar(*wide, row, rows, p))
                            << "row kind " << static_cast<int>(row) << ", " << cols << " pixels at offset " << offset
                            << ", alpha " << int{p.alpha} << ", tint set " << p.tintSet << ", swap " << p.swap;
                    }
                }
            }
        }
    }
}

// The wide rows work out K = (E * 256) / A by division in floating point; every pair of source
// alpha and global alpha must give the integer quotient.
TEST(PixelBlendKernelTest, WideScaleFactorIsTheIntegerQuotientForEveryAlphaPair)
{
    for (const BlendKernels* wide : WideKernels()) {
        for (int alpha = 0; alpha < 256; ++alpha) {
            // Source pixels (255, 255, 255, A) for every A over black through a blend-scaled
            // source give (255 * K) >> 8, that is K - 1 for every K that occurs.
            std::vector<std::uint8_t> src(256 * 4);
            for (int a = 0; a < 256; ++a) {
                src[a * 4] = src[a * 4 + 1] = src[a * 4 + 2] = 255;
                src[a * 4 + 3] = static_cast<std::uint8_t>(a);
            }
            BlendParams p;
            p.alpha = static_cast<std::uint8_t>(alpha);
            p.blendScaled = true;
            std::vector<std::uint8_t> expect(256 * 4, 0);
            std::vector<std::uint8_t> actual(256 * 4, 0);
            ScalarBlendKernels().row32General(expect.data(), src.data(), 256, p);
            wide->row32General(actual.data(), src.data(), 256, p);
            ASSERT_EQ(actual, expect) << wide->name << ", alpha " << alpha;
        }
    }
}

}  // namespace

namespace {

// A page blended into itself, one pixel to the right: each pixel reads its left neighbour after
// that one was written, as in a blend of one pixel at a time.
TEST(PixelBlendKernelTest, PageBlendedIntoItselfKeepsOnePixelAtATimeOrder)
{
    Page page(40, 2);
    for (std::size_t b = 0; b < page.bytes.size(); ++b) {
        page.bytes[b] = static_cast<std::uint8_t>(b * 37 + 11);
    }
    std::vector<std::uint8_t> expect = page.bytes;
    PixelPlane plane = page.plane;
    const BlendParams params = MakeBlendParams(plane, plane, 128, {});
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 1; x < 40; ++x) {
            std::uint8_t* row = expect.data() + static_cast<std::size_t>(y) * 40 * 4;
            ScalarBlendKernels().row32General(row + x * 4, row + (x - 1) * 4, 1, params);
        }
    }

    BlendPlanes(page.plane, page.plane, {1, 0, 40, 2}, {0, 0}, 128, {});

    EXPECT_EQ(page.bytes, expect);
}

}  // namespace
