/*
 * Strokes small paths and checks the resulting coverage mask: its box, its stride and its values
 * at chosen pixels. Each test builds a Path, passes it to Stroke with a style and a clip
 * rectangle, and reads the mask through At, which takes the path's own coordinates and not offsets
 * into the box. The last test needs no rasterizer and checks how Path itself treats a line with no
 * starting point.
 */
#include <gtest/gtest.h>

#include "platform/PathRasterizer.h"
#include "platform/cairo/CairoPathRasterizer.h"

namespace {

using platform::CoverageMask;
using platform::LineCap;
using platform::Path;
using platform::PixelRect;
using platform::StrokeStyle;

const PixelRect kWide{0, 0, 100, 100};

Path Line(double x0, double y0, double x1, double y1)
{
    Path p;
    p.MoveTo(x0, y0);
    p.LineTo(x1, y1);
    return p;
}

TEST(CairoPathRasterizerTest, MaskCoversTheClippedExtentsOfTheStroke)
{
    StrokeStyle butt;
    butt.cap = LineCap::kButt;
    const StrokeStyle square;  // square caps reach half a width past each end

    const struct {
        const char* what;
        StrokeStyle style;
        PixelRect clip;
        // Right and bottom are exclusive, and the box is rounded out to whole pixels. The default
        // width of 1 makes the line at y 5 span 4.5 to 5.5, hence rows 4 to 6; square caps take x
        // from 1.5 to 8.5, hence 1 to 9.
        PixelRect box;
    } cases[] = {
        {"butt caps", butt, kWide, {2, 4, 8, 6}},
        {"square caps", square, kWide, {1, 4, 9, 6}},
        {"clipped", square, {4, 0, 6, 5}, {4, 4, 6, 5}},
    };
    platform::CairoPathRasterizer rasterizer;
    for (const auto& c : cases) {
        CoverageMask mask;
        ASSERT_TRUE(rasterizer.Stroke(Line(2, 5, 8, 5), c.style, c.clip, mask)) << c.what;
        EXPECT_EQ(mask.box, c.box) << c.what;
        EXPECT_GE(mask.stride, static_cast<std::size_t>(mask.box.Width())) << c.what;
        // A line on a pixel edge covers the rows on both sides by about half (cairo samples on a
        // grid, so not exactly).
        EXPECT_NEAR(mask.At(5, 4), 128, 16) << c.what;
        // The clipped case ends at row 5, so its mask has no second row to add up.
        if (c.box.bottom > 5) {
            EXPECT_NEAR(mask.At(5, 4) + mask.At(5, 5), 255, 2) << c.what;
        }
    }
}

TEST(CairoPathRasterizerTest, DashesLeaveGaps)
{
    StrokeStyle style;
    style.cap = LineCap::kButt;
    style.dashes = {2.0, 2.0};
    platform::CairoPathRasterizer rasterizer;
    CoverageMask mask;
    ASSERT_TRUE(rasterizer.Stroke(Line(0, 10.5, 16, 10.5), style, kWide, mask));
    for (std::int32_t x = 0; x < 16; ++x) {
        // The line spans y 10 to 11, so row 10 is fully covered where a dash lies: x 0 and 1 give
        // 255, x 2 and 3 give 0.
        EXPECT_EQ(mask.At(x, 10), (x / 2) % 2 == 0 ? 255 : 0) << "x " << x;
    }
}

TEST(CairoPathRasterizerTest, CurveBendsAwayFromItsChord)
{
    Path p;
    p.MoveTo(2, 2);
    p.CurveTo(2, 30, 30, 30, 30, 2);  // its middle lies at (16, 23)
    StrokeStyle style;
    style.width = 2;
    platform::CairoPathRasterizer rasterizer;
    CoverageMask mask;
    ASSERT_TRUE(rasterizer.Stroke(p, style, kWide, mask));
    // With width 2 the stroke covers about y 22 to 24 here, which is these two rows.
    EXPECT_GT(mask.At(16, 22) + mask.At(16, 23), 200);
    EXPECT_EQ(mask.At(16, 2), 0);
    EXPECT_EQ(mask.At(16, 12), 0);
}

TEST(CairoPathRasterizerTest, NothingToDrawGivesAnEmptyMask)
{
    platform::CairoPathRasterizer rasterizer;
    CoverageMask mask;
    EXPECT_FALSE(rasterizer.Stroke(Path{}, StrokeStyle{}, kWide, mask));
    EXPECT_TRUE(mask.box.IsEmpty());
    EXPECT_FALSE(rasterizer.Stroke(Line(2, 5, 8, 5), StrokeStyle{}, PixelRect{}, mask));
    EXPECT_FALSE(rasterizer.Stroke(Line(2, 5, 8, 5), StrokeStyle{}, {50, 50, 60, 60}, mask));
    // The same mask went through three failed calls, so no coverage may be left from any of them.
    EXPECT_TRUE(mask.coverage.empty());
}

TEST(CairoPathRasterizerTest, LineWithoutCurrentPointIsDropped)
{
    Path p;
    p.LineTo(5, 5);
    EXPECT_TRUE(p.Segments().empty());
    p.MoveTo(1, 1);
    p.LineTo(5, 5);
    // Clear must drop the current point too, or the next LineTo would add a segment.
    p.Clear();
    p.LineTo(9, 9);
    EXPECT_TRUE(p.Segments().empty());
}

}  // namespace
