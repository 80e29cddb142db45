/*
 * Checks the waveform display in its three modes, LFO, envelope and curve, mostly through the
 * points it computes and at the end through the pixels and path it draws. A test sets the mode and
 * parameters, calls BuildPoints and compares m_points with positions worked out from the plot
 * geometry; the drawing tests call Repaint instead and look at the page or at a recording
 * rasterizer. Larger y is lower on the page, so high levels have small y values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "editor/CLFOWaveform.h"
#include "platform/cairo/CairoPathRasterizer.h"
#include "platform/fake/FakePathRasterizer.h"
#include "tests/toolkit/ControlFixture.h"

namespace {

using controltest::ControlTest;
using controltest::Source;

struct Pt {
    float x, y;
};

// A display at {10, 20, 140, 80}: plot {10, 20, 139, 79}, so the top line hi = 24, the bottom
// line lo = 75, span 51, middle 49, width W = 126 from x0 = 12; 129 points.
class CLFOWaveformTest : public ControlTest {
protected:
    static constexpr float kHi = 24.0f;
    static constexpr float kLo = 75.0f;
    // The middle of 24 and 75 cut to a whole pixel, as the random wave uses it. The sine and the
    // curve are centred on 49.5 instead.
    static constexpr float kMid = 49.0f;

    std::vector<PackEntry> Images() const override { return {}; }

    CLFOWaveform* Make(std::int32_t mode, const CCRect& rect = {10, 20, 140, 80})
    {
        auto* display = Add(new CLFOWaveform(kTagDisplay, rect, nullptr, 0));
        display->m_mode = mode;
        return display;
    }

    static std::vector<Pt> Points(const CLFOWaveform& display)
    {
        std::vector<Pt> points;
        for (std::uint32_t i = 0; i < display.m_pointCount; ++i) {
            // The buffer holds x and y alternately, and m_pointCount counts pairs, not floats.
            points.push_back({display.m_points[2 * i], display.m_points[2 * i + 1]});
        }
        return points;
    }

    static void ExpectPoints(const CLFOWaveform& display, const std::vector<Pt>& expected, const char* what)
    {
        const std::vector<Pt> points = Points(display);
        // A failed ASSERT returns from this helper at once, which keeps the loop from indexing
        // past the end of the expected points. The calling test goes on.
        ASSERT_EQ(points.size(), expected.size()) << what;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, expected[i].x, 1e-3f) << what << " point " << i;
            EXPECT_NEAR(points[i].y, expected[i].y, 1e-3f) << what << " point " << i;
        }
    }

    std::vector<std::uint8_t> PagePixel(std::int32_t x, std::int32_t y) const
    {
        const CCBitmap* page = m_context->GetOffscreenBitmap();
        // A pixel takes four bytes and a row RowBytes(), which is why the row offset is not
        // computed from the width. The fourth byte is left out of the result.
        const std::uint8_t* p = page->Pixels() + static_cast<std::size_t>(y) * page->RowBytes() + x * 4;
        return {p[0], p[1], p[2]};
    }
};

// One cycle of a template at x percent, repeated for the second cycle 63 pixels on.
std::vector<Pt> TwoCycles(const std::vector<Pt>& percentPoints)
{
    std::vector<Pt> points;
    for (int c = 0; c < 2; ++c) {
        for (const Pt& p : percentPoints) {
            // For example 50 percent becomes 50 * 63 / 100 + 12 = 43.5 in the first cycle and
            // 106.5 in the second. The end of the first cycle and the start of the second share x
            // = 75.
            points.push_back({p.x * 63.0f / 100.0f + 12.0f + static_cast<float>(c) * 63.0f, p.y});
        }
    }
    return points;
}

TEST_F(CLFOWaveformTest, ConstructionSizesTheBuffersAndMovingSetsThePlot)
{
    struct Case {
        CCRect rect;
        std::uint32_t capacity;
    };
    // The capacity is the width less one, but at least 129: widths 130 and 100 both give 129, 231
    // gives 230, and an empty rectangle still gets 129.
    const Case cases[] = {{{10, 20, 140, 80}, 129}, {{0, 0, 100, 40}, 129}, {{0, 0, 231, 40}, 230}, {{5, 5, 5, 5}, 129}};
    for (const Case& c : cases) {
        CLFOWaveform* display = Make(0, c.rect);
        EXPECT_EQ(display->m_capacity, c.capacity);
        EXPECT_EQ(display->m_plotRect, (CCRect{c.rect.left, c.rect.top, c.rect.right - 1, c.rect.bottom - 1}));
        EXPECT_EQ(display->m_pointCount, 0u);
        EXPECT_EQ(display->m_cycles, 2u);
        // A value outside the valid shapes -9 to 27, so the first SetCurveShape differs from it
        // whatever shape is asked for, and builds the table.
        EXPECT_EQ(display->m_curveShape, -1000);
        delete display;
    }
}

TEST_F(CLFOWaveformTest, TemplateWavesRepeatTheirCycleTwice)
{
    struct Case {
        const char* what;
        std::int32_t type;
        std::uint32_t duty, rise, fall;
        std::vector<Pt> cycle;  // x in percent
    };
    // Two points with the same x make a vertical edge, as at 0 and 30 percent for duty 30; duties
    // 0 and 100 have no edge and need only two points. In both trapezoids the half-height points
    // lie 50 percent apart: at 5 and 55 for 10/10, at 15 and 65 for 30/20.
    const Case cases[] = {
        {"triangle", kWaveTriangle, 50, 10, 10, {{0, kLo}, {50, kHi}, {100, kLo}}},
        {"square duty 100: flat at the top", kWaveSquare, 100, 10, 10, {{0, kHi}, {100, kHi}}},
        {"square duty 0: flat at the bottom", kWaveSquare, 0, 10, 10, {{0, kLo}, {100, kLo}}},
        {"square duty 30", kWaveSquare, 30, 10, 10, {{0, kLo}, {0, kHi}, {30, kHi}, {30, kLo}, {100, kLo}}},
        {"saw up", kWaveSawUp, 50, 10, 10, {{0, kLo}, {100, kHi}, {100, kLo}}},
        {"saw down", kWaveSawDown, 50, 10, 10, {{0, kLo}, {0, kHi}, {100, kLo}}},
        {"trapezoid 10/10", kWaveTrapezoid, 50, 10, 10, {{0, kLo}, {10, kHi}, {50, kHi}, {60, kLo}, {100, kLo}}},
        {"trapezoid 30/20", kWaveTrapezoid, 50, 30, 20, {{0, kLo}, {30, kHi}, {55, kHi}, {75, kLo}, {100, kLo}}},
    };
    for (const Case& c : cases) {
        CLFOWaveform* display = Make(CLFOWaveform::kModeLfo);
        display->SetWaveType(c.type);
        display->SetDuty(c.duty);
        display->SetTrapezoid(c.rise, c.fall);
        display->BuildPoints();
        ExpectPoints(*display, TwoCycles(c.cycle), c.what);
        delete display;
    }
}

TEST_F(CLFOWaveformTest, RandomIsAFixedStaircase)
{
    CLFOWaveform* display = Make(CLFOWaveform::kModeLfo);
    display->SetWaveType(kWaveRandom);
    display->BuildPoints();
    // Steps of trunc(126 / 6) = 21 pixels at the top, middle, lo - 12, hi + 8, lo - 8, middle.
    const float levels[] = {kHi, kMid, kLo - 12, kHi + 8, kLo - 8, kMid};
    std::vector<Pt> expected;
    // Each step is a pair of points at one level, and the next step starts at the x where the last
    // one ended, so the risers are vertical. The sixth ends at 12 + 126 = 138.
    for (int k = 0; k < 6; ++k) {
        expected.push_back({12.0f + 21.0f * static_cast<float>(k), levels[k]});
        expected.push_back({12.0f + 21.0f * static_cast<float>(k + 1), levels[k]});
    }
    ExpectPoints(*display, expected, "random");
}

TEST_F(CLFOWaveformTest, SineRunsTwoCyclesUpwardsFromTheMiddle)
{
    CLFOWaveform* display = Make(CLFOWaveform::kModeLfo);
    display->SetWaveType(kWaveSine);
    display->BuildPoints();
    const std::vector<Pt> points = Points(*display);
    ASSERT_EQ(points.size(), 129u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The angle is negative because y grows downwards: point 1 lies at about 47.07, above the
        // start at 49.5. With amplitude 25 the wave stays between 24.5 and 74.5.
        const double angle = -2.0 * M_PI * 2.0 * static_cast<double>(i) / 129.0;
        ASSERT_FLOAT_EQ(points[i].x, 12.0f + static_cast<float>(i));
        ASSERT_NEAR(points[i].y, std::sin(angle) * 25.0 + 49.5, 1e-4) << i;
    }
    EXPECT_LT(points[1].y, points[0].y) << "starts upwards";
    // The last of the 129 points is at 12 + 128 = 140.
    EXPECT_GT(points.back().x, 139.0f) << "one point a pixel runs past the plot's right edge";
}

TEST_F(CLFOWaveformTest, ClassicPulsesFollowTheDuty)
{
    struct Case {
        std::uint32_t duty;
        std::uint32_t pulse;  // points of each pulse, starting at points 0 and 64
    };
    // A pulse is half a sine period, cut to whole points. Duty 50 gives a period of 50 * 129 / 100
    // = 64.5 and so 32 points; duty 1 gives 1.29 and so none; 250 counts as 100, with 64 points.
    const Case cases[] = {{50, 32}, {0, 0}, {100, 64}, {1, 0}, {250, 64}};
    for (const Case& c : cases) {
        CLFOWaveform* display = Make(CLFOWaveform::kModeLfo);
        display->SetWaveType(kWaveClassic);
        display->SetDuty(c.duty);
        display->BuildPoints();
        const std::vector<Pt> points = Points(*display);
        ASSERT_EQ(points.size(), 129u);
        const float period = static_cast<float>(std::min(c.duty, 100u) * 129u) / 100.0f;
        for (std::uint32_t i = 0; i < 129; ++i) {
            // Point 128 gets j = 64, which is beyond even the longest pulse, so the line ends at
            // the bottom for every duty.
            const std::uint32_t j = i < 64 ? i : i - 64;
            EXPECT_FLOAT_EQ(points[i].x, 12.0f + static_cast<float>(i));
            if (j < c.pulse) {
                // Only the rising and falling half above the bottom line is drawn, up to 75.5 - 51
                // = 24.5. For duty 0 the period is 0, but no point gets here to divide by it.
                const double expected = std::sin(-2.0 * M_PI * j / period) * 51.0 + 75.5;
                EXPECT_NEAR(points[i].y, expected, 1e-3) << "duty " << c.duty << " point " << i;
            } else {
                EXPECT_EQ(points[i].y, kLo) << "duty " << c.duty << " point " << i;
            }
        }
    }
}

TEST_F(CLFOWaveformTest, UnknownWavesAndModesBuildNoPoints)
{
    CLFOWaveform* display = Make(CLFOWaveform::kModeLfo);
    for (const std::int32_t type : {-1, 8, 1000}) {
        display->SetWaveType(type);
        display->BuildPoints();
        EXPECT_EQ(display->m_pointCount, 0u) << type;
    }
    // The wave is a valid one again, so only the unknown mode can be the reason for having no
    // points.
    display->SetWaveType(kWaveSine);
    display->m_mode = 3;
    display->BuildPoints();
    EXPECT_EQ(display->m_pointCount, 0u);
}

TEST_F(CLFOWaveformTest, EnvelopeOutlinesAttackDecaySustainRelease)
{
    struct Case {
        const char* what;
        std::uint32_t attack, decay, release;
        std::int32_t sustain;
        std::vector<float> percents;
        float sustainY;
    };
    // The 0 dB peak sits at hi + 1 + trunc(40 * 51 / 139) = 39.
    const Case cases[] = {
        {"defaults", 500, 500, 500, -20, {0, 12.5f, 24.5f, 88, 100}, 75 - 28},
        {"attack 0 rises at the left edge", 0, 1000, 2000, -99, {0, 0, 25, 50, 100}, kLo},
        {"sustain at +40 dB", 40, 0, 0, 40, {0, 1.0f, 1.0f, 100, 100}, kLo - 51},
        {"long times run past the edges", 3000, 3000, 5000, -20, {0, 75, 150, -25, 100}, 75 - 28},
    };
    for (const Case& c : cases) {
        CLFOWaveform* display = Make(CLFOWaveform::kModeEnvelope);
        display->m_attackMs = c.attack;
        display->m_decayMs = c.decay;
        display->m_releaseMs = c.release;
        display->m_sustainDb = c.sustain;
        display->BuildPoints();
        // Start, attack peak, end of decay, start of release, end. The two middle points at the
        // sustain level form the plateau.
        const float levels[] = {kLo, 39.0f, c.sustainY, c.sustainY, kLo};
        std::vector<Pt> expected;
        for (int k = 0; k < 5; ++k) {
            expected.push_back({c.percents[static_cast<std::size_t>(k)] * 126.0f / 100.0f + 12.0f, levels[k]});
        }
        ExpectPoints(*display, expected, c.what);
        EXPECT_EQ(display->m_cycles, 1u);
        delete display;
    }
}

TEST_F(CLFOWaveformTest, CurveShapesBuildTheirTables)
{
    struct Case {
        std::int16_t shape;
        std::size_t index;
        std::uint16_t value;
    };
    // Shape 0 is a straight line of 512 a step, with the last entry held to 65535 because 128 *
    // 512 does not fit 16 bits. Shape -2 is the square, 16384 at the middle; 2 is its mirror
    // image, 65535 - 16384 = 49151; and -1 lies halfway between the line and the square, at 24576.
    // Shape 10 is symmetric about the middle: 12288 at 32 and 65535 - 12288 = 53247 at 96. The
    // last two rows are clamped to 27 and -9.
    const Case cases[] = {
        {0, 1, 512},      {0, 127, 65024},  {0, 128, 65535},  {-2, 64, 16384}, {2, 64, 49151},
        {2, 1, 1019},     {-1, 64, 24576},  {-9, 1, 1},       {-9, 64, 256},   {10, 32, 12288},
        {10, 64, 32768},  {10, 96, 53247},  {27, 63, 32767},  {27, 64, 32768}, {10, 0, 0},
        {10, 128, 65535}, {100, 64, 32768}, {-50, 64, 256},
    };
    for (const Case& c : cases) {
        CLFOWaveform* display = Make(CLFOWaveform::kModeCurve);
        display->SetCurveShape(c.shape);
        EXPECT_EQ(display->m_curve[c.index], c.value) << "shape " << c.shape << " at " << c.index;
        EXPECT_EQ(display->m_curveShape, std::clamp<std::int16_t>(c.shape, -9, 27));
        delete display;
    }
}

TEST_F(CLFOWaveformTest, RepeatingTheShapeDoesNotRebuild)
{
    CLFOWaveform* display = Make(CLFOWaveform::kModeCurve);
    display->SetCurveShape(5);
    // A planted value serves as a marker: it survives as long as the table is not built again.
    display->m_curve[10] = 7;
    display->SetCurveShape(5);
    EXPECT_EQ(display->m_curve[10], 7);
    display->SetCurveShape(40);  // clamped to 27
    display->m_curve[10] = 7;
    // The comparison is made with the clamped shape, so 27 after 40 counts as a repeat.
    display->SetCurveShape(27);
    EXPECT_EQ(display->m_curve[10], 7);
    display->SetCurveShape(6);
    EXPECT_NE(display->m_curve[10], 7);
}

TEST_F(CLFOWaveformTest, CurveModePlotsTheTableFromBottomToTop)
{
    CLFOWaveform* display = Make(CLFOWaveform::kModeCurve);
    display->SetCurveShape(0);
    display->BuildPoints();
    const std::vector<Pt> points = Points(*display);
    ASSERT_EQ(points.size(), 129u);
    EXPECT_EQ(display->m_cycles, 1u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The division is done in integers, so x moves in whole pixels and some neighbours
        // coincide: points 0 and 1 both lie at 12, and point 128 at 125 + 12 = 137.
        EXPECT_FLOAT_EQ(points[i].x, static_cast<float>(static_cast<int>(i) * 126 / 129 + 12)) << i;
        EXPECT_NEAR(points[i].y, kLo - static_cast<float>(display->m_curve[i]) * 51.0f / 65536.0f, 1e-4f) << i;
    }
    // The middle entry is 32768, half the scale, so y = 75 - 25.5.
    EXPECT_FLOAT_EQ(points[64].y, 49.5f);
}

TEST_F(CLFOWaveformTest, DrawsStraightSegmentsInItsFrame)
{
    platform::CairoPathRasterizer cairo;
    platform::ScopedPathRasterizer installed(&cairo);
    CLFOWaveform* display = Make(CLFOWaveform::kModeLfo);
    display->SetWaveType(kWaveSquare);
    // At duty 100 the wave is just a flat line along the top, which leaves the sides and the lower
    // part of the plot to be checked for the frame alone.
    display->SetDuty(100);
    Repaint();
    const std::vector<std::uint8_t> frame{118, 113, 91};
    // The frame runs along the last pixels inside the control: its right and bottom edges are
    // exclusive, so 139 and 79 are painted and 140 and 80 are not.
    EXPECT_EQ(PagePixel(10, 50), frame);
    EXPECT_EQ(PagePixel(139, 50), frame);
    EXPECT_EQ(PagePixel(70, 20), frame);
    EXPECT_EQ(PagePixel(70, 79), frame);
    EXPECT_EQ(At(140, 50), Source{}) << "right of the control";
    EXPECT_EQ(At(70, 80), Source{}) << "below the control";
    // Two pixels wide on the edge at y = 24: rows 23 and 24 in the line's colour.
    const std::vector<std::uint8_t> line{255, 250, 208};
    EXPECT_EQ(PagePixel(70, 23), line);
    EXPECT_EQ(PagePixel(70, 24), line);
    EXPECT_EQ(At(70, 26), Source{});
    EXPECT_EQ(At(70, 60), Source{}) << "no background of its own";

    // Tension 0: the strokes are lines.
    platform::FakePathRasterizer fake;
    // Takes over from the Cairo rasterizer for the second repaint, so that the path itself can be
    // inspected instead of its pixels.
    platform::ScopedPathRasterizer recording(&fake);
    Repaint();
    ASSERT_EQ(fake.Calls().size(), 1u);
    const std::vector<platform::Path::Segment>& segments = fake.Calls()[0].path.Segments();
    // Two cycles of two points each. The first segment only supplies the starting point, which is
    // why the loop begins at 1.
    ASSERT_EQ(segments.size(), 4u);
    for (std::size_t i = 1; i < segments.size(); ++i) {
        // Every control point lies on one of the segment's ends.
        const platform::Path::Segment& from = segments[i - 1];
        const platform::Path::Segment& s = segments[i];
        const auto atAnEnd = [&](double x, double y) {
            return (x == from.x3 && y == from.y3) || (x == s.x3 && y == s.y3);
        };
        EXPECT_TRUE(atAnEnd(s.x1, s.y1)) << "segment " << i;
        EXPECT_TRUE(atAnEnd(s.x2, s.y2)) << "segment " << i;
    }
    EXPECT_EQ(fake.Calls()[0].style.width, 2.0);
}

TEST_F(CLFOWaveformTest, UnknownWaveDrawsOnlyTheFrameAndNothingLeavesTheControl)
{
    platform::CairoPathRasterizer cairo;
    platform::ScopedPathRasterizer installed(&cairo);
    CLFOWaveform* display = Make(CLFOWaveform::kModeLfo);
    display->SetWaveType(9);
    Repaint();
    // The scan covers the whole area within the one-pixel frame at x = 10 and 139, y = 20 and 79.
    for (std::int32_t y = 21; y < 79; ++y) {
        for (std::int32_t x = 11; x < 139; ++x) {
            ASSERT_EQ(At(x, y), Source{}) << x << "," << y;
        }
    }
    // This display's frame reaches x = 139, inside the area scanned next, so it has to be gone
    // before the repaint.
    delete display;
    // A sine in a control narrower than its 129 points is cut at the control's edge.
    display = Make(CLFOWaveform::kModeLfo, {10, 20, 90, 80});
    display->SetWaveType(kWaveSine);
    Repaint();
    for (std::int32_t y = 0; y < ControlTest::kHeight; ++y) {
        for (std::int32_t x = 90; x < ControlTest::kWidth; ++x) {
            ASSERT_EQ(At(x, y), Source{}) << x << "," << y;
        }
    }
}

}  // namespace
