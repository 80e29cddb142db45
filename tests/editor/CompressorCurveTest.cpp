/*
 * Checks the compressor display from its integer arithmetic up to the pixels on the page. Strength
 * and threshold become a shape, the shape gives a reduction for an input level, ComputeCurves
 * turns reductions into one point per plot column, and painting strokes the curves and sets the
 * level marker on the thick one. Shapes and reductions count in 1/128 dB, so -20 dB is -2560,
 * while the curves hold pixel coordinates. Tests that read pixels use the fixture's Cairo
 * rasterizer; tests that count strokes install a recording one, and since the constructor already
 * strokes the grid, the moment of installation decides what is recorded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "editor/CompressorCurve.h"
#include "platform/cairo/CairoPathRasterizer.h"
#include "platform/fake/FakePathRasterizer.h"
#include "tests/toolkit/ControlFixture.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/Toolkit.h"

namespace {

using controltest::ControlTest;
using controltest::Source;

constexpr std::int32_t kBackgroundImage = 187;
constexpr std::int32_t kMarkerImage = 188;
// The tags tell which image a page pixel came from; At reports them together with the pixel's
// position inside that image.
constexpr std::uint8_t kBackTag = 1;
constexpr std::uint8_t kMarkerTag = 2;
// 137 x 130: 108 pixels for 108 dB on both axes, so X(d) = d + 108 and Y(d) = 28 - d.
constexpr std::int32_t kCurveWidth = 137;
constexpr std::int32_t kCurveHeight = 130;
// Page coordinates are the curve's own plus 10. The offset is not zero, so a mix-up of the two
// systems shows in the pixel tests.
constexpr CCPoint kOrigin{10, 10};

// DeriveEntry has to run after both settings are in place, as it fills in the scaled strength,
// knee percent and ratio that belong to them.
CompressorCurveEntry Entry(std::int16_t strength, std::int16_t threshold)
{
    CompressorCurveEntry entry;
    entry.strength = strength;
    entry.threshold = threshold;
    CompressorCurve::DeriveEntry(entry);
    return entry;
}

class CompressorCurveTest : public ControlTest {
protected:
    std::vector<PackEntry> Images() const override
    {
        return {{kBackgroundImage, kCurveWidth, kCurveHeight, kBackTag}, {kMarkerImage, 21, 21, kMarkerTag}};
    }

    CompressorCurve* Make()
    {
        return Add(new CompressorCurve(kTagDisplay, kOrigin, kBackgroundImage, kMarkerImage, nullptr, 0));
    }

    // The output level in dB that a point of a curve shows.
    static float OutputAt(const CompressorCurve& curve, std::int32_t buffer, std::uint32_t column)
    {
        // Points are stored as x, y pairs, so a column's y is at 2 * column + 1. Turning Y(d) = 28
        // - d around gives the level back: a y of 58 is -30 dB.
        return 28.0f - curve.m_curves[buffer][2 * column + 1];
    }

    std::vector<std::uint8_t> PagePixel(std::int32_t x, std::int32_t y) const
    {
        const CCBitmap* page = m_context->GetOffscreenBitmap();
        // Takes page coordinates. Rows are RowBytes apart and a pixel has four bytes, of which the
        // fourth is left out of the result.
        const std::uint8_t* p = page->Pixels() + static_cast<std::size_t>(y) * page->RowBytes() + x * 4;
        return {p[0], p[1], p[2]};
    }

    platform::CairoPathRasterizer m_cairo;
    // Declared after m_cairo because it holds its address: the rasterizer exists before it is
    // installed and outlives the installation.
    platform::ScopedPathRasterizer m_installed{&m_cairo};
};

TEST_F(CompressorCurveTest, DerivedSettingsMatchTheStrengthScale)
{
    struct Case {
        std::int16_t strength, threshold;
        bool gate;
        std::uint16_t scaled;
        std::int16_t knee;
        CompressorCurveShape shape;  // ratio, centre, low, high, coefficient, 2k²
    };
    // At strength 50 the knee is 50 percent of 60 dB wide, so from a threshold of -20 dB it runs
    // from -2560 to 1280, with its centre at -640 and a half width k of 1920. The gate's knee
    // hangs below its threshold instead: -50 dB is -6400, the high end, and the low end is -10240.
    // Strength 100 leaves no knee, so the three levels coincide.
    const Case cases[] = {
        {50, -20, false, 32767, 50, {1065, -640, -2560, 1280, 845, 2 * 1920 * 1920}},
        {0, -20, false, 0, 100, {141, 1280, -2560, 5120, 178, 2 * 3840 * 3840}},
        {100, -20, false, 65535, 0, {3839, -2560, -2560, -2560, 0, 0}},
        {50, -50, true, 32767, 50, {1065, -8320, -10240, -6400, 7027, 2 * 1920 * 1920}},
        {100, -50, true, 65535, 0, {3839, -6400, -6400, -6400, 0, 0}},
    };
    for (const Case& c : cases) {
        const CompressorCurveEntry entry = Entry(c.strength, c.threshold);
        EXPECT_EQ(entry.scaledStrength, c.scaled) << "strength " << c.strength;
        EXPECT_EQ(entry.kneePercent, c.knee) << "strength " << c.strength;
        EXPECT_EQ(entry.ratio, c.shape.ratio) << "strength " << c.strength;
        const CompressorCurveShape shape =
            c.gate ? CompressorCurve::GateShape(entry) : CompressorCurve::CompressorShape(entry);
        EXPECT_EQ(shape, c.shape) << "strength " << c.strength << (c.gate ? " gate" : "");
    }
    // Scaling truncates, as 50 becoming 32767 of 65535 shows, yet the knee percent has to come out
    // exact over the whole range of strengths.
    for (std::int16_t s = 0; s <= 100; ++s) {
        ASSERT_EQ(Entry(s, 0).kneePercent, 100 - s) << "strength " << s;
    }
}

TEST_F(CompressorCurveTest, ConstructionHoldsTheDefaultSettings)
{
    CompressorCurve* curve = Make();
    EXPECT_EQ(curve->GetRect(), (CCRect{10, 10, 10 + kCurveWidth, 10 + kCurveHeight}));
    EXPECT_EQ(curve->m_plotRect, (CCRect{24, 4, kCurveWidth - 5, kCurveHeight - 18}));
    EXPECT_EQ(curve->m_capacity, static_cast<std::uint32_t>(kCurveWidth - 1));
    // Half of the marker's 21 pixels, rounded down, which centres the image on its point.
    EXPECT_EQ(curve->m_markerOffset, (CCPoint{-10, -10}));
    // Strength 0 at -20 dB, the default of both layers the morph runs between. With equal layers
    // the morph shape is that same shape.
    const CompressorCurveShape layer{141, 1280, -2560, 5120, 178, 2 * 3840 * 3840};
    EXPECT_EQ(curve->m_shapes[0], (CompressorCurveShape{1065, -640, -2560, 1280, 845, 2 * 1920 * 1920}));
    EXPECT_EQ(curve->m_shapes[1], layer);
    EXPECT_EQ(curve->m_shapes[2], layer);
    EXPECT_EQ(curve->m_shapes[3], (CompressorCurveShape{1065, -8320, -10240, -6400, 7027, 2 * 1920 * 1920}));
    EXPECT_EQ(curve->m_morphShape, layer);
    // The mapping's ends are the plot's edges.
    EXPECT_FLOAT_EQ(curve->X(-84.0f), 24.0f);
    EXPECT_FLOAT_EQ(curve->X(24.0f), static_cast<float>(kCurveWidth - 5));
    EXPECT_FLOAT_EQ(curve->Y(24.0f), 4.0f);
    EXPECT_FLOAT_EQ(curve->Y(-84.0f), static_cast<float>(kCurveHeight - 18));
}

TEST_F(CompressorCurveTest, ReductionsFollowKneeAndRatio)
{
    struct Case {
        const char* what;
        std::int16_t strength, threshold;
        bool gate;
        std::int32_t level;      // 1/128 dB
        std::int32_t reduction;  // 1/128 dB
    };
    // Inside the knee the reduction is the coefficient times the squared distance from the low
    // end, over 2k²: at -640 that is 845 * 1920² / (2 * 1920²), truncated to 422. Above the knee
    // it is the distance from the centre less that distance divided by the ratio: at 1281 the
    // distance is 1921, 1921 * 128 / 1065 truncates to 230, and 1691 remains. A level exactly on a
    // hard knee has to count as below it, since 2k² is 0 there.
    const Case cases[] = {
        {"below the threshold", 50, -20, false, -2560, 0},
        {"far below", 50, -20, false, -10000, 0},
        {"knee centre", 50, -20, false, -640, 422},
        {"knee top", 50, -20, false, 1280, 1690},
        {"above the knee", 50, -20, false, 1281, 1691},
        {"slope 128/1065", 50, -20, false, -640 + 2 * 1065, 2 * 1065 - 2 * 128},
        {"slope 128/1065, one ratio on", 50, -20, false, -640 + 3 * 1065, 3 * 1065 - 3 * 128},
        {"hard knee at the threshold", 100, -20, false, -2560, 0},
        {"just over a hard knee", 100, -20, false, -2559, 1},
        {"ratio 3839", 100, -20, false, -2560 + 3839, 3839 - 128},
        {"soft knee of 60 dB ends", 0, -20, false, 5120, 356},
        {"over the soft knee", 0, -20, false, 5121, 3841 - 3486},
        {"gate open at the threshold", 50, -50, true, -6400, 0},
        {"gate open above", 50, -50, true, 0, 0},
        {"gate knee centre", 50, -50, true, -8320, 3513},
        {"gate knee bottom", 50, -50, true, -10240, 14054},
        {"gate below the knee", 50, -50, true, -10241, 15983 - 1921},
    };
    for (const Case& c : cases) {
        const CompressorCurveEntry entry = Entry(c.strength, c.threshold);
        // The gate works downwards from its high end. At -10241 the distance below the centre is
        // 1921, the ratio stretches it to 1921 * 1065 / 128 = 15983, and the difference of 14062
        // is the reduction.
        const std::int32_t reduction =
            c.gate ? CompressorCurve::GateReduction(CompressorCurve::GateShape(entry), c.level)
                   : CompressorCurve::CompressorReduction(CompressorCurve::CompressorShape(entry), c.level);
        EXPECT_EQ(reduction, c.reduction) << c.what;
    }
}

TEST_F(CompressorCurveTest, ExtremeThresholdsDoNotOverflow)
{
    // A threshold far outside the plot still gives a finite, ordered curve.
    for (const std::int16_t threshold : {std::numeric_limits<std::int16_t>::max(), std::numeric_limits<std::int16_t>::min()}) {
        // Strength 100 gives the steepest ratio, 3839. With the largest threshold the gate's
        // distance at -84 dB is 32767 * 128 + 10752 = 4204928, and that times 3839 is about
        // 1.6e10, more than 32 bits can hold.
        const CompressorCurveEntry entry = Entry(100, threshold);
        const CompressorCurveShape gate = CompressorCurve::GateShape(entry);
        EXPECT_GE(CompressorCurve::GateReduction(gate, -84 * 128), 0) << threshold;
        const CompressorCurveShape compressor = CompressorCurve::CompressorShape(entry);
        EXPECT_GE(CompressorCurve::CompressorReduction(compressor, 24 * 128), 0) << threshold;
    }
}

TEST_F(CompressorCurveTest, MorphShapeInterpolatesBetweenTheLayers)
{
    const CompressorCurveEntry soft = Entry(0, -20);
    // Differs from the other layer in both strength and threshold, so the morph has to carry both
    // along.
    const CompressorCurveEntry hard = Entry(100, -40);
    const CompressorCurveShape softShape = CompressorCurve::CompressorShape(soft);
    const CompressorCurveShape hardShape = CompressorCurve::CompressorShape(hard);
    struct Case {
        std::uint16_t position;
        CompressorCurveShape shape;
    };
    // Halfway the strength is 50 and the threshold -30 dB, which puts the knee's low end at -3840.
    // The ratio is the 1065 that belongs to strength 50, not 1990, the mean of 141 and 3839, so it
    // is derived from the morphed strength.
    const Case cases[] = {
        {0, softShape},
        {32768, {1065, -1920, -3840, 0, 845, 2 * 1920 * 1920}},
        {65535, {3839, -5120, -5120, -5120, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompressorCurve::MorphShape(soft, softShape, hard, hardShape, c.position), c.shape)
            << "position " << c.position;
    }
}

TEST_F(CompressorCurveTest, ControlPositionMovesTheMorphOnlyWhenItMatters)
{
    struct Case {
        const char* what;
        bool compressor, morph, forced;
        std::uint16_t to;
        std::uint16_t position;  // afterwards, from 10000
    };
    // An unforced move counts from a distance of 512 on, in either direction, and needs both
    // flags. Forcing skips the flags.
    const Case cases[] = {
        {"morph off, large move", true, false, false, 60000, 10000},
        {"compressor off, large move", false, true, false, 60000, 10000},
        {"both on, 511 up", true, true, false, 10511, 10000},
        {"both on, 511 down", true, true, false, 9489, 10000},
        {"both on, 512 up", true, true, false, 10512, 10512},
        {"both on, 512 down", true, true, false, 9488, 9488},
        {"forced while off", false, false, true, 60000, 60000},
    };
    for (const Case& c : cases) {
        CompressorCurve* curve = Make();
        // Forced, because both flags are still off and a plain call would leave the position as it
        // was.
        curve->SetControlPosition(10000, true);
        // Makes the two layers differ; between equal layers the morph shape would stay the same
        // even when the position moves.
        curve->SetCompressorEntry(100, -40, 2);
        curve->SetCompressorEnabled(c.compressor);
        curve->SetMorphEnabled(c.morph);
        const CompressorCurveShape before = curve->m_morphShape;
        // Cleared after the setters above, so that a mark found later comes from the move under
        // test.
        curve->m_dirty = 0;
        curve->SetControlPosition(c.to, c.forced);
        EXPECT_EQ(curve->m_position, c.position) << c.what;
        const bool moved = c.position != 10000;
        EXPECT_EQ(curve->m_dirty, moved ? 1 : 0) << c.what;
        EXPECT_EQ(curve->m_morphShape == before, !moved) << c.what;
        delete curve;
    }
}

TEST_F(CompressorCurveTest, ThickCurveShowsTheCombinedTransfer)
{
    CompressorCurve* curve = Make();
    curve->ComputeCurves();
    // One point for each pixel column of the plot, from 24 up to but not including 132, so the
    // last point stands for 23 dB and not 24.
    ASSERT_EQ(curve->m_pointCount, 108u);
    for (std::uint32_t i = 0; i < 108; ++i) {
        const float m = -84.0f + static_cast<float>(i);
        ASSERT_FLOAT_EQ(curve->m_curves[CompressorCurve::kCombinedCurve0][2 * i], 24.0f + static_cast<float>(i));
        ASSERT_FLOAT_EQ(OutputAt(*curve, CompressorCurve::kCombinedCurve0, i), m) << "every flag off: the diagonal";
    }

    curve->SetCompressorEnabled(true);
    curve->ComputeCurves();
    struct Point {
        std::int32_t inputDb;
        float outputDb;
    };
    // Up to -20 dB unchanged, the knee to +10 dB, then 1:8.3 (1065/128).
    const Point compressed[] = {{-84, -84.0f}, {-20, -20.0f}, {-5, -5.0f - 422.0f / 128.0f},
                                {10, 10.0f - 1690.0f / 128.0f}};
    for (const Point& p : compressed) {
        // Column 0 is -84 dB and a column is 1 dB wide, so -20 dB is column 64.
        const auto column = static_cast<std::uint32_t>(p.inputDb + 84);
        EXPECT_NEAR(OutputAt(*curve, CompressorCurve::kCombinedCurve0, column), p.outputDb, 1e-3f) << p.inputDb;
    }
    // Columns 97 and 107 are 13 and 23 dB, both above the knee's top of 10 dB, so the curve is
    // straight between them. The tolerance leaves room for reductions that are whole steps of
    // 1/128 dB.
    const float slope = OutputAt(*curve, CompressorCurve::kCombinedCurve0, 107) -
                        OutputAt(*curve, CompressorCurve::kCombinedCurve0, 107 - 10);
    EXPECT_NEAR(slope, 10.0f * 128.0f / 1065.0f, 0.02f);

    // Switched off so that the gate's effect is seen by itself.
    curve->SetCompressorEnabled(false);
    curve->SetGateEnabled(true);
    curve->ComputeCurves();
    for (std::uint32_t column = 0; column < 108; ++column) {
        const float m = -84.0f + static_cast<float>(column);
        const float out = OutputAt(*curve, CompressorCurve::kCombinedCurve0, column);
        if (m >= -50.0f) {
            ASSERT_FLOAT_EQ(out, m) << "gate open at " << m;
        } else {
            ASSERT_LT(out, m) << "gate closing at " << m;
            // A drop of more than 1 dB per column. Reading the next column stays in range, as this
            // branch ends at column 33, which is -51 dB.
            ASSERT_LT(out, OutputAt(*curve, CompressorCurve::kCombinedCurve0, column + 1) - 1.0f)
                << "falls faster than the input at " << m;
        }
    }
}

TEST_F(CompressorCurveTest, StrokesFollowTheFlagsAndOnlyAfterAChange)
{
    struct Case {
        const char* what;
        bool compressor, gate, morph;
        std::vector<double> widths;
    };
    // The thick curve is stroked last, over the thin ones. Compressor or gate alone needs no thin
    // curves, because the combined curve already shows it, and the morph flag adds nothing while
    // the compressor is off.
    const Case cases[] = {
        {"all off", false, false, false, {3}},
        {"compressor", true, false, false, {3}},
        {"gate", false, true, false, {3}},
        {"compressor and gate", true, true, false, {1, 1, 3}},
        {"morph without compressor", false, true, true, {3}},
        {"compressor and morph", true, false, true, {1, 1, 3}},
        {"all on", true, true, true, {1, 1, 1, 1, 1, 3}},
    };
    for (const Case& c : cases) {
        // Made before the fake is installed, so the grid strokes of the constructor do not mix
        // with the curve strokes counted here.
        CompressorCurve* curve = Make();
        platform::FakePathRasterizer fake;
        platform::ScopedPathRasterizer installed(&fake);
        curve->SetCompressorEnabled(c.compressor);
        curve->SetGateEnabled(c.gate);
        curve->SetMorphEnabled(c.morph);
        Repaint();
        std::vector<double> widths;
        for (const platform::FakePathRasterizer::Call& call : fake.Calls()) {
            widths.push_back(call.style.width);
            // The clip is the plot rectangle in the curve's own coordinates, without the page
            // offset of 10.
            EXPECT_EQ(call.clip, (platform::PixelRect{24, 4, kCurveWidth - 5, kCurveHeight - 18})) << c.what;
        }
        EXPECT_EQ(widths, c.widths) << c.what;
        // The marker has to ride on whichever curve is drawn thick: the morph curve when
        // compressor and morph are both on, otherwise the combined one.
        const float* thick = c.morph && c.compressor ? curve->m_curves[CompressorCurve::kMorphCurve].get()
                                                     : curve->m_curves[CompressorCurve::kCombinedCurve0].get();
        EXPECT_EQ(curve->m_markerCurve, thick) << c.what;
        fake.Clear();
        Repaint();
        EXPECT_TRUE(fake.Calls().empty()) << c.what << ": an unchanged display strokes nothing again";
        // Differs from the default of -50. The display renders again even in the rows where the
        // gate is off.
        curve->SetGateThreshold(-40);
        Repaint();
        EXPECT_EQ(fake.Calls().size(), c.widths.size()) << c.what << ": a setting change renders again";
        // Removed before the next row, so that its Repaint meets a single curve.
        delete curve;
    }
}

TEST_F(CompressorCurveTest, GridHasEightLinesPerAxisInsideTheFrame)
{
    platform::FakePathRasterizer fake;
    platform::ScopedPathRasterizer installed(&fake);
    // Made while the fake is installed, since the constructor strokes the grid; no Repaint is
    // needed.
    CompressorCurve* curve = Make();
    // Multiples of 12 dB strictly inside the plot. Its ends, -84 and 24, belong to the frame,
    // which adds no strokes: the count below is exactly 16.
    const std::int32_t grid[] = {-72, -60, -48, -36, -24, -12, 0, 12};
    ASSERT_EQ(fake.Calls().size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        const std::vector<platform::Path::Segment>& s = fake.Calls()[i].path.Segments();
        ASSERT_EQ(s.size(), 2u);
        const double d = grid[i % 8];
        // Vertical lines come first and run from the plot's bottom, 112, to its top, 4; horizontal
        // ones run from 24 to 132. For -72 dB the vertical is at x = 36 and the horizontal at y =
        // 100.
        if (i < 8) {
            EXPECT_EQ((std::vector<double>{s[0].x3, s[0].y3, s[1].x3, s[1].y3}),
                      (std::vector<double>{d + 108, 112, d + 108, 4}))
                << "vertical " << d;
        } else {
            EXPECT_EQ((std::vector<double>{s[0].x3, s[0].y3, s[1].x3, s[1].y3}),
                      (std::vector<double>{24, 28 - d, 132, 28 - d}))
                << "horizontal " << d;
        }
        EXPECT_EQ(fake.Calls()[i].style.width, 1.0);
        EXPECT_TRUE(fake.Calls()[i].style.dashes.empty());
    }
    (void)curve;
}

// Measures six pixels a character and remembers where it was asked to draw.
class MeasuringFont : public controltest::RecordingFont {
public:
    // Counts bytes, which equals characters for the digits and minus signs of the labels. A fixed
    // width makes the label rectangles below computable.
    std::uint16_t GetTextWidth(const char* text) override { return static_cast<std::uint16_t>(6 * std::strlen(text)); }
};

TEST_F(CompressorCurveTest, LabelsSitBelowAndLeftOfTheGrid)
{
    CompressorCurve* curve = Make();
    // Has the curve's own size and no page offset, so the rectangles below are in the curve's
    // coordinates.
    CCDrawContext context(kCurveWidth, kCurveHeight);
    MeasuringFont font;
    curve->DrawLabels(&context, &font);
    const std::int32_t grid[] = {-72, -60, -48, -36, -24, -12, 0, 12};
    ASSERT_EQ(font.m_drawn.size(), 16u);
    for (std::size_t i = 0; i < 8; ++i) {
        const std::int32_t d = grid[i];
        const std::string text = std::to_string(d);
        const auto w = static_cast<std::int32_t>(6 * text.size());
        const std::int32_t x = d + 108;
        const std::int32_t y = 28 - d;
        EXPECT_EQ(font.m_drawn[2 * i].text, text);
        // For -72 the text is 18 wide and the line is at x = 36, so the label spans 27 to 45. Its
        // twin on the other axis ends at x = 20 and spans 7 pixels to either side of y = 100. The
        // two are drawn in turn for each level, hence the indices 2 * i and 2 * i + 1.
        EXPECT_EQ(font.m_drawn[2 * i].rect, (CCRect{x - w / 2, 113, x - w / 2 + w, 127})) << d;
        EXPECT_EQ(font.m_drawn[2 * i + 1].text, text);
        EXPECT_EQ(font.m_drawn[2 * i + 1].rect, (CCRect{20 - w, y - 7, 20, y + 7})) << d;
        EXPECT_EQ(font.m_drawn[2 * i].alignment, kAlignCenter);
    }
}

TEST_F(CompressorCurveTest, PaintsBackgroundGridAndCurveOnThePage)
{
    CompressorCurve* curve = Make();
    Repaint();
    EXPECT_EQ(At(10 + 2, 10 + 2), (Source{kBackTag, 2, 2})) << "outside the plot: the background image";
    EXPECT_EQ(At(10 + 60, 10 + 124), (Source{kBackTag, 60, 124})) << "below the labels";
    const std::vector<std::uint8_t> grid{109, 105, 89};
    EXPECT_EQ(PagePixel(10 + 24, 10 + 60), grid) << "the frame's left column";
    EXPECT_EQ(PagePixel(10 + 80, 10 + 4), grid) << "the frame's top row";
    EXPECT_NE(At(10 + 108, 10 + 100), (Source{kBackTag, 108, 100})) << "the 0 dB grid line";
    // The thick diagonal through (X(-60), Y(-60)) = (48, 88).
    const std::vector<std::uint8_t> onCurve = PagePixel(10 + 48, 10 + 88);
    // Lower bounds rather than exact values leave room for the smoothing of the stroke's edges.
    EXPECT_GE(onCurve[0], 240);
    EXPECT_GE(onCurve[1], 235);
    EXPECT_GE(onCurve[2], 190);
    // In column 50 the diagonal is at row 86, well below row 70, and the nearest grid lines are
    // columns 48 and 60 and rows 64 and 76, so the background has to show through.
    EXPECT_EQ(At(10 + 50, 10 + 70), (Source{kBackTag, 50, 70})) << "above the curve";
    // Text of the labels under the plot, in the grid colour's darkness.
    bool inked = false;
    for (std::int32_t x = 100; x < 116 && !inked; ++x) {
        for (std::int32_t y = 113; y < 127 && !inked; ++y) {
            inked = At(10 + x, 10 + y) != Source{kBackTag, x, y};
        }
    }
    EXPECT_TRUE(inked) << "the label 0";
    (void)curve;
}

TEST_F(CompressorCurveTest, MarkerSitsOnTheThickCurveInsideThePlot)
{
    struct Case {
        const char* what;
        float input, output;
        bool drawn;
        CCPoint page;    // a page pixel of the marker
        Source source;   // what the marker shows there
    };
    // The marker's x comes from the input level even outside the plot, and just the column that
    // supplies its y is clamped. At -88 dB x is 20 and the image starts at 10, so the plot's left
    // edge, 24, shows image column 14. At 30 dB the last column gives y = 5, the image starts at
    // -5, and the plot's top, 4, shows image row 9. An x or y of exactly 0 hides the marker.
    const Case cases[] = {
        // Column 78 - 24 = 54, the diagonal's y there is 58; the marker's top left at (76, 48).
        {"on the curve", -30.0f, -10.0f, true, {10 + 78 - 10, 10 + 58 - 10}, {kMarkerTag, 0, 0}},
        {"left of the plot: column 0", -88.0f, -10.0f, true, {34, 112}, {kMarkerTag, 14, 0}},
        {"right of the plot: the last column", 30.0f, -10.0f, true, {138, 14}, {kMarkerTag, 0, 9}},
        {"x of 0", -108.0f, -10.0f, false, {}, {}},
        {"y of 0", -30.0f, 28.0f, false, {}, {}},
    };
    for (const Case& c : cases) {
        CompressorCurve* curve = Make();
        curve->SetLevelMarker(c.input, c.output);
        Repaint();
        // Blends of the labels and lines can look like a marker pixel here and there; the marker
        // itself is many pixels that agree on where its top left lies.
        std::map<std::pair<std::int32_t, std::int32_t>, int> origins;
        for (std::int32_t y = 0; y < ControlTest::kHeight; ++y) {
            for (std::int32_t x = 0; x < ControlTest::kWidth; ++x) {
                const Source s = At(x, y);
                if (s.tag == kMarkerTag && s.x >= 0 && s.x < 21 && s.y >= 0 && s.y < 21) {
                    // Pixels of one marker agree on this difference: in the first case page pixel
                    // (78, 58) shows (0, 0) and (79, 58) shows (1, 0), and both give (78, 58).
                    ++origins[{x - s.x, y - s.y}];
                }
            }
        }
        bool any = false;
        for (const auto& [origin, count] : origins) {
            any = any || count >= 10;
        }
        EXPECT_EQ(any, c.drawn) << c.what;
        // The hidden cases carry no page pixel to look at.
        if (c.drawn) {
            EXPECT_EQ(At(c.page.x, c.page.y), c.source) << c.what;
        }
        delete curve;
    }
}

TEST_F(CompressorCurveTest, WildLevelsSaturateTheMarker)
{
    CompressorCurve* curve = Make();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a float to an integer type that cannot hold it, or converting NaN, is undefined
    // in C++, so these levels must be dealt with before the conversion. The loop asks for no
    // particular position, just that setting and painting get through.
    const float wild[][2] = {{1e30f, -1e30f}, {-1e30f, 1e30f}, {nan, -10.0f}, {-10.0f, nan}};
    for (const auto& levels : wild) {
        curve->SetLevelMarker(levels[0], levels[1]);
        Repaint();
    }
    // Set again because the last pair of the loop has moved the marker. A huge input drives x to
    // the maximum, and a hugely negative output does the same to y, as Y(d) falls with the level.
    curve->SetLevelMarker(1e30f, -1e30f);
    EXPECT_EQ(curve->m_markerPos.x, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(curve->m_markerPos.y, std::numeric_limits<std::int32_t>::max());
}

TEST_F(CompressorCurveTest, WithoutBackgroundNothingIsAllocatedOrDrawn)
{
    // Image id 0 means no background. The size comes from that image, so the rectangle is empty
    // and no curve points or contexts are created.
    CompressorCurve* curve = Add(new CompressorCurve(kTagDisplay, kOrigin, 0, kMarkerImage, nullptr, 0));
    EXPECT_TRUE(curve->GetRect().IsEmpty());
    EXPECT_EQ(curve->m_capacity, 0u);
    EXPECT_FALSE(curve->m_backgroundContext);
    EXPECT_FALSE(curve->m_curveContext);
    // A marker is requested on purpose: drawing then has to cope with a marker that has no curve
    // to sit on.
    curve->SetLevelMarker(-30.0f, -10.0f);
    CCDrawContext context(50, 50);
    curve->DrawContent(&context);
    EXPECT_EQ(curve->m_dirty, 0);
    EXPECT_EQ(curve->m_markerCurve, nullptr);
}

TEST_F(CompressorCurveTest, ReleasesItsImagesWhenDeleted)
{
    CCBitmapManager* cache = GetBitmapManager();
    // Compared with a starting count, as other objects may hold references of their own.
    const std::int32_t before = cache->TotalReferences();
    CompressorCurve* curve = Make();
    // One reference each for the background and the marker image.
    EXPECT_EQ(cache->TotalReferences(), before + 2);
    delete curve;
    EXPECT_EQ(cache->TotalReferences(), before);
}

TEST(CompressorCurveColour, LightnessChangesKeepTheHue)
{
    struct Case {
        CCColor colour;
        float factor;
        CCColor expected;
    };
    // Channels are truncated to bytes and lightness stops at its maximum: grey 128 times 0.8 is
    // 102.4 and becomes 102, while times 3 it would pass 255 and stays there. Grey has no hue, so
    // its three channels stay equal.
    const Case cases[] = {
        {CompressorCurve::kCompressorColour, 0.8f, {165, 97, 0, 255}},
        {CompressorCurve::kCompressorColour, 1.1f, {227, 134, 0, 255}},
        {CompressorCurve::kCurveColour, 0.8f, {254, 240, 115, 255}},  // q falls just short of 1
        {CompressorCurve::kCurveColour, 1.1f, {254, 254, 254, 255}},
        {{128, 128, 128, 255}, 0.8f, {102, 102, 102, 255}},
        {{128, 128, 128, 255}, 3.0f, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChangeLightness(c.colour, c.factor), c.expected)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b) << " x " << c.factor;
    }
    // Every hue sector comes back to its colour, within the truncation of the bytes.
    const CCColor roundTrip[] = {{0, 0, 255, 255}, {20, 200, 60, 255}, {200, 30, 180, 255}, {250, 240, 10, 255},
                                 {10, 240, 250, 255}, {90, 10, 240, 255}};
    for (const CCColor& c : roundTrip) {
        // A factor of 1 leaves the lightness alone, so any difference comes from converting to hue
        // and back.
        const CCColor back = ChangeLightness(c, 1.0f);
        EXPECT_NEAR(back.r, c.r, 1);
        EXPECT_NEAR(back.g, c.g, 1);
        EXPECT_NEAR(back.b, c.b, 1);
        EXPECT_EQ(back.a, 255);
    }
}

}  // namespace
