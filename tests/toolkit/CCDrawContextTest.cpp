/*
 * Checks drawing by reading back the pixels it leaves. Drawing goes either to an offscreen page,
 * whose bytes are compared directly, or to a fake window that records its pixels and redraw
 * requests. Bitmap drawing and page copies work at any time, while curves, lines and FillRect need
 * a surrounding BeginDraw and EndDraw. Stroke geometry is checked with a fake rasterizer that
 * records paths, and stroke pixels with the Cairo one. The clip rectangle and alpha are public
 * fields of the context, which the tests set directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ImagePackFixture.h"
#include "platform/cairo/CairoPathRasterizer.h"
#include "platform/fake/FakePathRasterizer.h"
#include "platform/fake/FakeWindowTarget.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCImageStrip.h"

namespace {

using Rgbx = std::array<std::uint8_t, 4>;
// A new page is filled with this value, so the tests also use it to mean that a pixel was not
// touched.
const Rgbx kWhite{0xFF, 0xFF, 0xFF, 0xFF};

// Page rows run from the top and their bytes are R, G, B and a fourth byte, unlike the bottom-up
// B, G, R, A images below. Nothing checks the coordinates, so they have to lie on the page.
Rgbx PixelAt(const CCDrawContext& context, std::int32_t x, std::int32_t y)
{
    const CCBitmap* page = context.GetOffscreenBitmap();
    const std::uint8_t* p = page->Pixels() + static_cast<std::size_t>(y) * page->RowBytes() + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Writes straight into the page, past the clip and the alpha, so a test can also choose the fourth
// byte.
void SetPixel(CCDrawContext& context, std::int32_t x, std::int32_t y, Rgbx value)
{
    CCBitmap* page = context.GetOffscreenBitmap();
    std::uint8_t* p = page->Pixels() + static_cast<std::size_t>(y) * page->RowBytes() + static_cast<std::size_t>(x) * 4;
    for (int k = 0; k < 4; ++k) {
        p[k] = value[k];
    }
}

// An opaque bottom-up image whose pixel (x, y) reads R = 10 x + 1, G = 10 y + 1, B = 99.
std::unique_ptr<CCBitmap> CoordinateImage(std::int16_t w, std::int16_t h)
{
    auto image = std::make_unique<CCBitmap>();
    image->Create(w, h);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            // The rows are stored bottom-up, so image row y sits at stored row h - 1 - y.
            std::uint8_t* p = image->Pixels() + static_cast<std::size_t>(h - 1 - y) * image->RowBytes() +
                              static_cast<std::size_t>(x) * 4;
            p[0] = 99;
            p[1] = static_cast<std::uint8_t>(10 * y + 1);
            // The value fits a byte up to x = 24. The widest image used here has 20 columns and
            // reaches 191.
            p[2] = static_cast<std::uint8_t>(10 * x + 1);
            p[3] = 255;
        }
    }
    return image;
}

// The page value expected after image pixel (x, y) is drawn, with red and blue swapped back from
// their stored order.
Rgbx CoordinatePixel(std::int32_t x, std::int32_t y)
{
    return {static_cast<std::uint8_t>(10 * x + 1), static_cast<std::uint8_t>(10 * y + 1), 99, 0xFF};
}

TEST(CCDrawContextTest, DrawBitmapIsClippedToClipPageAndSource)
{
    // Cutting the destination has to move the source by the same amount. With the clip starting at
    // 7 and the image placed at 2, five columns are skipped and reading starts at source column 5.
    // The 6-wide image ends at 8, so only page column 7 changes. A source x of -2 works the other
    // way and moves the drawn area two pixels right.
    const struct {
        const char* what;
        CCRect clip;
        CCPoint dest;
        CCPoint source;
        CCSize size;
        CCRect drawn;        // the page pixels that change
        CCPoint firstSource; // the image pixel at drawn's top-left corner
    } cases[] = {
        {"size width 0 draws the whole image", {0, 0, 20, 20}, {2, 3}, {0, 0}, {0, 0}, {2, 3, 8, 9}, {0, 0}},
        {"zero height draws nothing", {0, 0, 20, 20}, {2, 3}, {0, 0}, {3, 0}, {}, {}},
        {"part of the image", {0, 0, 20, 20}, {10, 10}, {1, 2}, {3, 2}, {10, 10, 13, 12}, {1, 2}},
        {"touching the clip's right edge", {0, 0, 5, 20}, {5, 0}, {0, 0}, {0, 0}, {}, {}},
        {"touching the clip's bottom edge", {0, 6, 20, 20}, {0, 0}, {0, 0}, {0, 0}, {}, {}},
        {"clipped on the left reads further right", {7, 0, 20, 20}, {2, 0}, {0, 0}, {0, 0}, {7, 0, 8, 6}, {5, 0}},
        {"source past the image is cut", {0, 0, 20, 20}, {0, 0}, {4, 4}, {4, 4}, {0, 0, 2, 2}, {4, 4}},
        {"source before the image is cut", {0, 0, 20, 20}, {0, 0}, {-2, 0}, {4, 1}, {2, 0, 4, 1}, {0, 0}},
        {"clip larger than the page", {-10, -10, 100, 100}, {17, -2}, {0, 0}, {0, 0}, {17, 0, 20, 4}, {0, 2}},
        // Positions from far outside the page must not wrap around onto it.
        {"destination at the far right", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MAX - 2, 0}, {0, 0},
         {0, 0}, {}, {}},
        {"source at the far right, clipped on the left", {7, 0, 20, 20}, {2, 0}, {INT32_MAX - 1, 0}, {0, 0}, {}, {}},
    };
    const std::unique_ptr<CCBitmap> image = CoordinateImage(6, 6);
    for (const auto& c : cases) {
        // Each case gets its own white page, so pixels from an earlier case cannot hide a missing
        // draw.
        CCDrawContext context(20, 20);
        context.m_clipRect = c.clip;
        context.DrawBitmap(image.get(), c.dest, c.source, c.size);
        for (std::int32_t y = 0; y < 20; ++y) {
            for (std::int32_t x = 0; x < 20; ++x) {
                // The right and bottom edges are exclusive, so {2, 3, 8, 9} holds the 6 x 6 image
                // exactly. The default rectangle contains no pixel, which makes the loop demand a
                // fully white page.
                const bool inside = c.drawn.Contains(x, y);
                const Rgbx want = inside ? CoordinatePixel(c.firstSource.x + x - c.drawn.left,
                                                           c.firstSource.y + y - c.drawn.top)
                                         : kWhite;
                ASSERT_EQ(PixelAt(context, x, y), want) << c.what << " at " << x << "," << y;
            }
        }
    }
}

TEST(CCDrawContextTest, ClipStackRestoresInReverseOrder)
{
    CCDrawContext context(20, 20);
    context.PopClip();
    EXPECT_EQ(context.m_clipRect, (CCRect{0, 0, 20, 20})) << "an empty stack changes nothing";

    // Pushing saves the current clip. The intersections that follow narrow the live rectangle
    // until the matching pop brings the saved one back.
    context.PushClip();
    context.IntersectClip({5, 5, 30, 30});
    EXPECT_EQ(context.m_clipRect, (CCRect{5, 5, 20, 20}));
    context.PushClip();
    context.IntersectClip({0, 0, 3, 3});
    // Intersecting gives a zeroed rectangle here, not the inverted {5, 5, 3, 3} that plain maximum
    // and minimum would leave.
    EXPECT_EQ(context.m_clipRect, (CCRect{0, 0, 0, 0})) << "disjoint rectangles leave an empty clip";

    const std::unique_ptr<CCBitmap> image = CoordinateImage(20, 20);
    CCDrawContext source(20, 20);
    context.DrawBitmap(image.get(), {0, 0}, {0, 0}, {0, 0});
    context.m_alpha = 128;
    context.CopyFrom(&source, {0, 0}, {0, 0}, {20, 20});
    context.m_alpha = 255;
    for (const CCPoint p : {CCPoint{0, 0}, CCPoint{6, 6}, CCPoint{19, 19}}) {
        EXPECT_EQ(PixelAt(context, p.x, p.y), kWhite) << p.x << "," << p.y;
    }

    context.PopClip();
    EXPECT_EQ(context.m_clipRect, (CCRect{5, 5, 20, 20}));
    context.PopClip();
    EXPECT_EQ(context.m_clipRect, (CCRect{0, 0, 20, 20}));
}

// Packs with a strip of four frames, 3 pixels wide, whose frame k reads R = 40 k + 10.
class StripFrameTest : public ImagePackFixture {
protected:
    static constexpr std::uint32_t kStripId = 7001;

    void SetUp() override
    {
        ImagePackFixture::SetUp();
        SetAppString(kAppStringBundleId, "com.brevan");
        SetAppString(kAppStringImageFile, "Kalmor.dat");
        // Twelve columns make four frames of three. At 24 bits a row is 36 bytes, already a
        // multiple of 4.
        PackImage strip{12, 2, false, {}};
        strip.pixels.assign(static_cast<std::size_t>(strip.RowBytes()) * 2, 0);
        for (std::size_t row = 0; row < 2; ++row) {
            for (std::size_t x = 0; x < 12; ++x) {
                std::uint8_t* p = &strip.pixels[row * static_cast<std::size_t>(strip.RowBytes()) + x * 3];
                // Image bytes run B, G, R, so on the page these read as red, 6, 5.
                p[0] = 5;
                p[1] = 6;
                // The integer division gives the frame number, so the reds are 10, 50, 90 and 130.
                p[2] = static_cast<std::uint8_t>(40 * (x / 3) + 10);
            }
        }
        WriteFile("Kalmor.dat", Pack({Record(kStripId, strip)}, 0));
        // The old value has to be copied before setenv replaces it, since the pointer from getenv
        // may not survive that call. The flag separates an unset variable from an empty one, which
        // the string alone cannot do.
        const char* previous = std::getenv("KALMOR_DATA_DIR");
        m_hadFolder = previous != nullptr;
        m_savedFolder = previous ? previous : "";
        setenv("KALMOR_DATA_DIR", Folder().c_str(), 1);
    }

    void TearDown() override
    {
        // Restoring the variable keeps this folder from leaking into later tests in the same
        // process.
        if (m_hadFolder) {
            setenv("KALMOR_DATA_DIR", m_savedFolder.c_str(), 1);
        } else {
            unsetenv("KALMOR_DATA_DIR");
        }
        ImagePackFixture::TearDown();
    }

private:
    bool m_hadFolder = false;
    std::string m_savedFolder;
};

TEST_F(StripFrameTest, FramePastTheLastDrawsTheLastAndEmptyStripsDrawNothing)
{
    const CCImageStrip strip(kStripId, false, 4);
    ASSERT_TRUE(strip.IsLoaded());
    const struct {
        std::uint16_t frame;
        // Frame numbers beyond 3 are held at the last frame, so 9 and 0xFFFF both show its red of
        // 130.
        std::uint8_t red;
    } cases[] = {{0, 10}, {1, 50}, {3, 130}, {9, 130}, {0xFFFF, 130}};
    for (const auto& c : cases) {
        CCDrawContext context(10, 10);
        context.DrawStripFrame(const_cast<CCImageStrip*>(&strip), {2, 2}, c.frame);
        EXPECT_EQ(PixelAt(context, 2, 2), (Rgbx{c.red, 6, 5, 0xFF})) << "frame " << c.frame;
        EXPECT_EQ(PixelAt(context, 4, 3), (Rgbx{c.red, 6, 5, 0xFF})) << "frame " << c.frame;
        // The frame starts at x = 2 and is 3 wide, so column 5 is the first that would belong to
        // the next frame.
        EXPECT_EQ(PixelAt(context, 5, 2), kWhite) << "only one frame wide, frame " << c.frame;
        EXPECT_EQ(PixelAt(context, 2, 4), kWhite) << "only the strip's height, frame " << c.frame;
    }

    // Frames wider than the image leave none; a strip that did not load has frames 0 wide.
    CCImageStrip noFrames(kStripId, std::uint16_t{100}, false);
    CCImageStrip notLoaded(kStripId + 1, false, 4);
    // 12 / 100 leaves no frames, so there is no last frame to fall back on and the draw has to
    // stop before choosing one.
    ASSERT_EQ(noFrames.FrameCount(), 0);
    ASSERT_EQ(notLoaded.FrameWidth(), 0);
    CCDrawContext context(10, 10);
    context.DrawStripFrame(&noFrames, {0, 0}, 0);
    context.DrawStripFrame(&notLoaded, {0, 0}, 0);
    context.DrawStripFrame(nullptr, {0, 0}, 0);
    for (std::int32_t x = 0; x < 10; ++x) {
        EXPECT_EQ(PixelAt(context, x, 0), kWhite) << x;
    }
}

TEST(CCDrawContextTest, CopyBetweenPagesBlendsBelowFullAlphaAndCopiesAtFullAlpha)
{
    const struct {
        std::uint8_t alpha;
        // At alpha 128 red becomes (200 x 128 + 255 x 127) / 255, which is 227. Green gives 177
        // and blue 127 in the same way. A blend leaves the page's fourth byte at 0xFF, while a
        // full-alpha copy brings over the source's 0.
        Rgbx copied;  // over a white page, from a source pixel (200, 100, 0) whose fourth byte is 0
    } cases[] = {
        {0, kWhite},
        {128, {227, 177, 127, 0xFF}},
        {255, {200, 100, 0, 0}},
    };
    for (const auto& c : cases) {
        CCDrawContext source(8, 8);
        for (std::int32_t y = 0; y < 8; ++y) {
            for (std::int32_t x = 0; x < 8; ++x) {
                SetPixel(source, x, y, {200, 100, 0, 0});
            }
        }
        CCDrawContext target(8, 8);
        target.m_alpha = c.alpha;
        // CopyFrom takes the source point before the destination, the reverse of DrawBitmap. This
        // copy covers columns 2 to 4 and rows 3 to 4.
        target.CopyFrom(&source, {1, 1}, {2, 3}, {3, 2});
        EXPECT_EQ(PixelAt(target, 2, 3), c.copied) << int{c.alpha};
        EXPECT_EQ(PixelAt(target, 4, 4), c.copied) << int{c.alpha};
        EXPECT_EQ(PixelAt(target, 5, 3), kWhite) << int{c.alpha};
        EXPECT_EQ(PixelAt(target, 2, 5), kWhite) << int{c.alpha};

        target.m_clipRect = {0, 0, 2, 8};
        CCDrawContext untouched(8, 8);
        untouched.m_clipRect = {0, 0, 2, 8};
        untouched.m_alpha = c.alpha;
        // The destination starts at column 2, exactly where the clip ends, so no column is left to
        // copy.
        untouched.CopyFrom(&source, {0, 0}, {2, 0}, {6, 8});
        EXPECT_EQ(PixelAt(untouched, 2, 0), kWhite) << "destination outside the clip, alpha " << int{c.alpha};
    }
}

TEST(CCDrawContextTest, CopyIntoWindowReachesTheFrontBuffer)
{
    CCDrawContext page(16, 16);
    SetPixel(page, 5, 6, {200, 100, 7, 0});
    platform::FakeWindowTarget window(16, 16);
    CCDrawContext windowContext(&window, {0, 0, 16, 16});
    windowContext.CopyFrom(&page, {4, 4}, {4, 4}, {4, 4});
    // The window stores B, G, R, so the red of 200 comes third. Its fourth byte is 0xFF although
    // the page pixel had 0 there.
    EXPECT_EQ(window.PixelAt(5, 6), (std::array<std::uint8_t, 4>{7, 100, 200, 0xFF}));
    // The redraw request covers just the copied area: point (4, 4) plus size 4 gives the far
    // corner (8, 8).
    EXPECT_EQ(window.Redrawn(), (std::vector<platform::PixelRect>{{4, 4, 8, 8}}));

    // A window holds no pixels to copy from, and pixel operations on it do nothing.
    CCDrawContext other(16, 16);
    other.CopyFrom(&windowContext, {0, 0}, {0, 0}, {16, 16});
    EXPECT_EQ(PixelAt(other, 0, 0), kWhite);
    const std::unique_ptr<CCBitmap> image = CoordinateImage(2, 2);
    windowContext.DrawBitmap(image.get(), {0, 0}, {0, 0}, {0, 0});
    // The count is still the one from the copy above, so the bitmap draw asked for no redraw.
    EXPECT_EQ(window.Redrawn().size(), 1u);
}

TEST(CCDrawContextTest, FrameRectAndFillCoverTheirEdgePixelsInsideTheClip)
{
    CCDrawContext context(12, 12);
    context.m_clipRect = {0, 0, 5, 12};
    // The outline includes its right and bottom coordinates, so row 5 is red. The right edge at
    // column 6 is cut off by the clip that ends at 5.
    context.FrameRect({255, 0, 0, 255}, {2, 2, 6, 5});
    const Rgbx red{255, 0, 0, 0xFF};
    const struct {
        std::int32_t x, y;
        Rgbx want;
    } frame[] = {
        {2, 2, red}, {4, 2, red}, {2, 5, red}, {4, 5, red}, {2, 3, red},
        {3, 3, kWhite},                  // inside the outline
        {5, 2, kWhite}, {6, 3, kWhite},  // outside the clip
        {1, 2, kWhite}, {2, 6, kWhite},
    };
    for (const auto& f : frame) {
        EXPECT_EQ(PixelAt(context, f.x, f.y), f.want) << "frame at " << f.x << "," << f.y;
    }

    CCDrawContext fill(12, 12);
    fill.m_clipRect = {1, 1, 11, 11};
    // The fill uses the first of the two colours.
    const ColourHolder blue{{0, 0, 255, 255}, {0, 0, 0, 255}};
    fill.FillRect(blue, {2, 2, 4, 4});
    EXPECT_EQ(PixelAt(fill, 2, 2), kWhite) << "outside BeginDraw and EndDraw nothing is filled";
    // FillColour works without BeginDraw, unlike FillRect. Its rectangle is inclusive too, so {2,
    // 2, 4, 4} fills columns and rows 2 to 4.
    fill.FillColour(blue, {2, 2, 4, 4});
    EXPECT_EQ(PixelAt(fill, 4, 4), (Rgbx{0, 0, 255, 0xFF})) << "the right column and bottom row are filled";
    EXPECT_EQ(PixelAt(fill, 5, 4), kWhite);
    fill.FillColour(blue, {9, 9, 20, 20});
    EXPECT_EQ(PixelAt(fill, 10, 10), (Rgbx{0, 0, 255, 0xFF}));
    EXPECT_EQ(PixelAt(fill, 11, 11), kWhite) << "the extra column stays inside the clip";
    fill.m_alpha = 128;
    // Because the edges are inclusive, a rectangle of no size still fills one pixel. Black at
    // alpha 128 over white leaves 255 x 127 / 255 = 127.
    fill.FillColour({{0, 0, 0, 255}, {0, 0, 0, 255}}, {6, 6, 6, 6});
    EXPECT_EQ(PixelAt(fill, 6, 6), (Rgbx{127, 127, 127, 0xFF}));
}

TEST(CCDrawContextTest, CurveControlPointsFollowTheTension)
{
    platform::FakePathRasterizer fake;
    // Strokes go to the fake while this object is in scope, so paths are recorded and no pixels
    // need comparing.
    platform::ScopedPathRasterizer installed(&fake);
    // An inner point takes its tangent from its two neighbours. In the four-point case, segment
    // two starts at 100 + 0.099 x (200 - 0) = 119.8 and ends at 200 - 0.099 x (300 - 100) = 180.2.
    // The first segment uses half the step between its ends, 0.099 x 100 / 2 = 4.95, for both
    // control points, and the last segment uses its second control point twice.
    const struct {
        const char* what;
        std::vector<float> points;
        // Control points of each segment: c1 then c2.
        std::vector<std::array<double, 4>> controls;
    } cases[] = {
        // t = 0.3 * 0.33 = 0.099
        {"two points", {0, 0, 100, 0}, {{4.95, 0, 4.95, 0}}},
        {"three points", {0, 0, 100, 0, 100, 100}, {{4.95, 0, 4.95, 0}, {90.1, 100 - 9.9, 90.1, 100 - 9.9}}},
        {"four points",
         {0, 0, 100, 0, 200, 0, 300, 0},
         {{4.95, 0, 4.95, 0}, {119.8, 0, 180.2, 0}, {280.2, 0, 280.2, 0}}},
    };
    for (const auto& c : cases) {
        fake.Clear();
        CCDrawContext context(400, 400);
        context.BeginDraw(context.m_clipRect);
        // The count is in points, so the number of floats is halved.
        context.DrawCurve(c.points.data(), static_cast<std::uint32_t>(c.points.size() / 2), 0.3f);
        context.EndDraw();
        ASSERT_EQ(fake.Calls().size(), 1u) << c.what;
        const auto& segments = fake.Calls()[0].path.Segments();
        // The path opens with a segment for the starting point, so curve i is found at index i +
        // 1.
        ASSERT_EQ(segments.size(), c.controls.size() + 1) << c.what;
        for (std::size_t i = 0; i < c.controls.size(); ++i) {
            const auto& s = segments[i + 1];
            EXPECT_EQ(s.verb, platform::Path::Verb::kCurve) << c.what;
            // The tension is passed as a float, so the control points match the decimal values
            // only approximately.
            EXPECT_NEAR(s.x1, c.controls[i][0], 1e-3) << c.what << " segment " << i;
            EXPECT_NEAR(s.y1, c.controls[i][1], 1e-3) << c.what << " segment " << i;
            EXPECT_NEAR(s.x2, c.controls[i][2], 1e-3) << c.what << " segment " << i;
            EXPECT_NEAR(s.y2, c.controls[i][3], 1e-3) << c.what << " segment " << i;
            EXPECT_NEAR(s.x3, c.points[2 * (i + 1)], 1e-6) << c.what;
        }
    }

    // The fake gathers calls until it is cleared, and the checks below rely on an empty list.
    fake.Clear();
    CCDrawContext context(40, 40);
    const float one[] = {5, 5};
    const float two[] = {5, 5, 9, 9};
    context.DrawCurve(two, 2, 0.3f);
    context.SetLineStyle({255, 0, 0, 255}, 3, true);
    context.MoveTo({1, 1});
    context.LineTo({9, 9});
    EXPECT_TRUE(fake.Calls().empty()) << "nothing is drawn outside BeginDraw and EndDraw";

    context.BeginDraw({0, 0, 30, 30});
    context.DrawCurve(one, 1, 0.3f);
    EXPECT_TRUE(fake.Calls().empty()) << "a single point draws nothing";
    context.SetLineStyle({255, 0, 0, 255}, 3, false);
    context.MoveTo({1, 1});
    context.LineTo({9, 9});
    // LineTo uses up the current point, so every separate line needs its own MoveTo.
    context.LineTo({20, 9});
    context.EndDraw();
    ASSERT_EQ(fake.Calls().size(), 1u) << "the second LineTo has no current point";
    platform::StrokeStyle dashed;
    dashed.width = 3;
    // The dash and gap stay 2 long although the line is 3 wide, so the pattern does not scale with
    // the width.
    dashed.dashes = {2.0, 2.0};
    EXPECT_EQ(fake.Calls()[0].style, dashed);
    EXPECT_EQ(fake.Calls()[0].clip, (platform::PixelRect{0, 0, 30, 30}));
}

// Pixels of strokes, rasterised for real.
class StrokePixelsTest : public ::testing::Test {
protected:
    platform::CairoPathRasterizer m_cairo;
    // Declared after the rasterizer it points to, so it is built later and destroyed first.
    // Swapping the two members would break that order.
    platform::ScopedPathRasterizer m_installed{&m_cairo};
};

TEST_F(StrokePixelsTest, DashedLineAlternatesAndSolidLineDoesNot)
{
    for (const bool solid : {true, false}) {
        CCDrawContext context(40, 20);
        context.BeginDraw(context.m_clipRect);
        context.SetLineStyle({0, 0, 0, 255}, 1, solid);
        context.MoveTo({4, 10});
        context.LineTo({36, 10});
        context.EndDraw();
        // The line lies on the edge between rows 9 and 10 and darkens both.
        for (std::int32_t x = 8; x < 30; x += 4) {
            // The line starts at x = 4 with 2 on and 2 off, so the pattern repeats every 4 pixels.
            // For x = 8 the dash covers columns 8 and 9 and the gap columns 10 and 11, so these
            // two samples fall at 9 and 10.
            const int onDash = PixelAt(context, x + 1, 10)[0];
            const int inGap = PixelAt(context, x + 2, 10)[1];
            // A line one pixel wide on a row boundary covers half of each row, so black over white
            // gives about 127 and not 0.
            EXPECT_LT(onDash, 160) << "x " << x;
            if (solid) {
                EXPECT_EQ(onDash, inGap) << "x " << x;
            } else {
                EXPECT_GT(inGap - onDash, 40) << "x " << x;
            }
            EXPECT_EQ(PixelAt(context, x, 12), kWhite);
            EXPECT_EQ(PixelAt(context, x + 1, 10)[3], 0xFF) << "the fourth byte is never written";
        }
    }
}

TEST_F(StrokePixelsTest, CurvePassesThroughItsPointsAndStaysInTheClip)
{
    CCDrawContext context(40, 40);
    const float points[] = {4, 30, 20, 5, 36, 30};
    // The clip ends at row 20 while both end points lie at y = 30, so the lower parts of the curve
    // have to be cut away.
    context.BeginDraw({0, 0, 40, 20});
    context.SetLineStyle({0, 0, 255, 255}, 2, true);
    context.DrawCurve(points, 3, 0.3f);
    context.EndDraw();
    // Blue ink over white lowers the red byte and leaves the blue byte at 255, which is why the
    // two checks look at different bytes.
    EXPECT_LT(PixelAt(context, 20, 5)[0], 100) << "the curve's apex is drawn";
    EXPECT_EQ(PixelAt(context, 20, 5)[2], 255) << "in blue";
    EXPECT_EQ(PixelAt(context, 20, 15), kWhite) << "below the apex, inside the bend";
    for (std::int32_t x = 0; x < 40; ++x) {
        for (std::int32_t y = 20; y < 40; ++y) {
            ASSERT_EQ(PixelAt(context, x, y), kWhite) << "outside the BeginDraw clip at " << x << "," << y;
        }
    }
}

// Pixels are shared between threads, but line style and current point belong to the thread that
// called BeginDraw. A window copy from another thread than the one that made the context posts its
// redraw instead of performing it.
TEST_F(StrokePixelsTest, SecondThreadDrawsIntoTheSamePixelsWithItsOwnState)
{
    CCDrawContext context(40, 40);
    platform::FakeWindowTarget window(40, 40);
    CCDrawContext windowContext(&window, {0, 0, 40, 40});
    const std::unique_ptr<CCBitmap> image = CoordinateImage(2, 2);
    bool hadState = false;
    std::thread worker([&] {
        context.BeginDraw(context.m_clipRect);
        // Has to be read between BeginDraw and EndDraw, since the state exists only in that span.
        hadState = context.HasThreadState();
        context.SetLineStyle({255, 0, 0, 255}, 4, true);
        context.MoveTo({0, 20});
        context.LineTo({40, 20});
        context.EndDraw();
        context.DrawBitmap(image.get(), {30, 30}, {0, 0}, {0, 0});
        windowContext.CopyFrom(&context, {0, 0}, {0, 0}, {40, 40});
    });
    // The pixels and the flag are read without a lock, so the worker must have finished first.
    worker.join();

    EXPECT_TRUE(hadState);
    EXPECT_FALSE(context.HasThreadState()) << "EndDraw drops the thread's drawing state";
    EXPECT_EQ(PixelAt(context, 10, 19), (Rgbx{255, 0, 0, 0xFF}));
    EXPECT_EQ(PixelAt(context, 31, 31), CoordinatePixel(1, 1));
    EXPECT_EQ(window.PixelAt(10, 19), (std::array<std::uint8_t, 4>{0, 0, 255, 0xFF}));
    EXPECT_TRUE(window.Redrawn().empty()) << "the worker only posts the redraw";
    EXPECT_EQ(window.Posted(), (std::vector<platform::PixelRect>{{0, 0, 40, 40}}));

    // The owner's own state never saw the worker's line style: black, one pixel.
    context.BeginDraw(context.m_clipRect);
    context.MoveTo({0, 5});
    context.LineTo({40, 5});
    context.EndDraw();
    EXPECT_EQ(PixelAt(context, 10, 5)[0], PixelAt(context, 10, 5)[2]) << "grey, not red";
    // One pixel centred on y = 5 touches rows 4 and 5. The worker's width of 4 would have reached
    // row 6.
    EXPECT_EQ(PixelAt(context, 10, 6), kWhite) << "one pixel wide";
}

}  // namespace
