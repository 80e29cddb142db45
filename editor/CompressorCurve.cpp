/*
 * Draws compressor and gate response curves, output level against input level, over a dB grid. The
 * setters derive shapes in 1/128 dB fixed point from strength and threshold and set m_dirty; two
 * compressor shapes can be blended by a control position into a morph shape. While m_dirty is set,
 * DrawContent copies the background prepared in the constructor into m_curveContext, samples the
 * curves with ComputeCurves and draws those the enabled flags call for. That cached picture then
 * goes to the target with the level marker on top, so moving the marker needs no new curves.
 */
#include "editor/CompressorCurve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFont.h"
#include "toolkit/SaturatingCast.h"
#include "toolkit/TextStyle.h"
#include "toolkit/Toolkit.h"

namespace {

// Plot edges and grid lines in dB.
constexpr float kLowestDb = -84.0f;
constexpr float kHighestDb = 24.0f;
// The distance between the two edges. The constructor writes the same edges out as 84 and 24, so
// all of them must change together.
constexpr float kRangeDb = 108.0f;
constexpr std::int32_t kGridDb[] = {-72, -60, -48, -36, -24, -12, 0, 12};
constexpr std::int32_t kPlotLeft = 24;
constexpr std::uint16_t kMorphStep = 0xFE00;  // a move with none of these bits is jitter
constexpr float kCurveTension = 0.3f;

// Rounds towards minus infinity, where plain division rounds towards zero: -7 / 2 gives -4 here,
// not -3.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Ratio in 1/128, rising with the square of the strength: 0 gives 141 (about 1.1:1), 32767 gives
// 1065 (8.3:1) and 65535 gives 3839 (30:1). It is never below 141, so callers may divide by it,
// and being above 128 it keeps the knee coefficients from going negative.
std::int32_t RatioOf(std::uint16_t scaled)
{
    const std::uint32_t squared = std::uint32_t{scaled} * scaled;
    return 141 + static_cast<std::int32_t>((std::uint64_t{squared} * 3699u) >> 32);
}

// k: the knee's half-width in 1/128 dB from a knee in 1/128 percent.
std::int32_t KneeHalfWidth(std::int64_t kneeQ)
{
    // Adding half the divisor rounds to nearest. A knee of 100 percent arrives as 12800 and gives
    // 3840, 30 dB on either side of the centre; 50 percent gives 1920, 15 dB.
    return Clamp32((kneeQ * 3840 + 6400) / 12800);
}

// The quadratic part of a knee: coefficient * distance² / 2k², unsigned as the pedal computes it.
std::int32_t KneeReduction(std::int32_t coefficient, std::int64_t distance, std::int32_t twoKneeSquared)
{
    // The distance runs from 0 to 2k, at most 7680, so its square fits 32 bits; the product may
    // not, hence 64 bits. At 2k the result is twice the coefficient, which is where the straight
    // part takes over.
    const std::uint32_t squared = static_cast<std::uint32_t>(distance * distance);
    const std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(coefficient)) * squared;
    return Clamp32(static_cast<std::int64_t>(product / static_cast<std::uint32_t>(twoKneeSquared)));
}

// One colour channel between p and q at position t on the hue circle. One wrap is enough, since
// callers shift a hue of 0 to 1 by a third at most; the tests multiply out the limits 1/6, 1/2 and
// 2/3.
float HueChannel(float p, float q, float t)
{
    if (t < 0.0f) {
        t += 1.0f;
    } else if (t > 1.0f) {
        t -= 1.0f;
    }
    if (6.0f * t < 1.0f) {
        return p + (q - p) * 6.0f * t;
    }
    if (2.0f * t < 1.0f) {
        return q;
    }
    if (3.0f * t < 2.0f) {
        return p + (q - p) * (0.6666667f - t) * 6.0f;
    }
    return p;
}

std::uint8_t ChannelByte(float channel)
{
    return SaturatingCast<std::uint8_t>(static_cast<double>(channel * 255.0f));
}

CCPoint Rounded(float x, float y)
{
    return {SaturatingCast<std::int32_t>(static_cast<double>(x + 0.5f)),
            SaturatingCast<std::int32_t>(static_cast<double>(y + 0.5f))};
}

}  // namespace

HslColour RgbToHsl(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    const float r = static_cast<float>(red) * 0.003921569f;
    const float g = static_cast<float>(green) * 0.003921569f;
    const float b = static_cast<float>(blue) * 0.003921569f;
    const float most = std::max({r, g, b});
    const float least = std::min({r, g, b});
    HslColour hsl;
    hsl.lightness = (most + least) / 2.0f;
    // For a grey, d would be 0 and is a divisor below, so hue and saturation keep their defaults.
    if (most == least) {
        return hsl;
    }
    const float d = most - least;
    hsl.saturation = hsl.lightness < 0.5f ? d / (most + least) : d / (2.0f - most - least);
    float hue = 0.0f;
    // Hue in sixths of the circle. With red strongest and blue above green it comes out negative:
    // (255, 0, 255) gives -1, then -1/6, and the added turn makes it 5/6.
    if (r == most) {
        hue = (g - b) / d;
    } else if (g == most) {
        hue = (b - r) / d + 2.0f;
    } else {
        hue = (r - g) / d + 4.0f;
    }
    hue /= 6.0f;
    if (hue < 0.0f) {
        hue += 1.0f;
    }
    hsl.hue = hue;
    return hsl;
}

// Lightness comes before saturation in the parameters, and swapping two floats compiles silently.
CCColor HslToRgba(float hue, float lightness, float saturation)
{
    if (saturation == 0.0f) {
        const std::uint8_t v = ChannelByte(lightness);
        return {v, v, v, 255};
    }
    const float q = lightness <= 0.5f ? lightness * (1.0f + saturation)
                                      : lightness + saturation - lightness * saturation;
    const float p = 2.0f * lightness - q;
    return {ChannelByte(HueChannel(p, q, hue + 0.33333334f)), ChannelByte(HueChannel(p, q, hue)),
            ChannelByte(HueChannel(p, q, hue - 0.33333334f)), 255};
}

// Scales lightness alone; the clamp catches factors above 1 on bright colours. The alpha of the
// input is dropped, since HslToRgba returns 255.
CCColor ChangeLightness(CCColor colour, float factor)
{
    const HslColour hsl = RgbToHsl(colour.r, colour.g, colour.b);
    return HslToRgba(hsl.hue, std::clamp(hsl.lightness * factor, 0.0f, 1.0f), hsl.saturation);
}

CompressorCurve::CompressorCurve(std::int32_t id, const CCPoint& origin, std::int32_t backgroundImageId,
                                 std::int32_t markerImageId, CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, CCRect{}, 0, 0, 0, listener, groupBits)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (backgroundImageId != 0 && cache != nullptr) {
        if (m_background != nullptr) {
            cache->Release(m_background);
        }
        m_background = cache->GetBitmap(backgroundImageId, true);
    }

    TextStyle style;
    style.tag = 1;
    style.weight = 1;
    style.pointSize = 9;
    style.italic = 0;
    style.noHinting = 0;
    style.colour = kGridColour;
    style.widthPercent = 100;
    style.spacingPercent = 0;
    m_labelFont = std::make_unique<CCFont>(style);

    std::int32_t width = 0;
    std::int32_t height = 0;
    // Size, contexts and scales come from the background picture. Without it both contexts stay
    // null, and the drawing code tests for that.
    if (m_background != nullptr) {
        width = m_background->Width();
        height = m_background->Height();
        SetRect({origin.x, origin.y, origin.x + width, origin.y + height});
        m_backgroundContext =
            std::make_unique<CCDrawContext>(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
        m_curveContext =
            std::make_unique<CCDrawContext>(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
        m_plotRect = {kPlotLeft, 4, width - 5, height - 18};
        // Scale and offset map dB to pixels inside the control. A width of 245 gives 2 pixels per
        // dB and offset 192, so -84 dB falls on 24 and 24 dB on 240, the plot's edges. The
        // vertical scale is negative because louder is higher up.
        m_scaleX = static_cast<float>(width - 29) / kRangeDb;
        m_scaleY = -(static_cast<float>(height - 22) / kRangeDb);
        m_offsetX = 84.0f * m_scaleX + 24.0f;
        m_offsetY = -24.0f * m_scaleY + 4.0f;
    }

    if (cache != nullptr) {
        m_markerBitmap = cache->GetBitmap(markerImageId, true);
    }
    if (m_markerBitmap != nullptr) {
        m_markerOffset = {-(m_markerBitmap->Width() / 2), -(m_markerBitmap->Height() / 2)};
    }

    // Without a background there is nothing to plot into, and W - 1 would be negative.
    m_capacity = width > 0 ? static_cast<std::uint32_t>(width - 1) : 0;
    for (std::unique_ptr<float[]>& curve : m_curves) {
        curve = std::make_unique<float[]>(std::size_t{m_capacity} * 2);
    }

    const struct {
        std::int16_t strength;
        std::int16_t threshold;
    } defaults[kEntryCount] = {{50, -20}, {0, -20}, {0, -20}, {50, -50}};
    // Entry 0 is the compressor drawn without morph, 1 and 2 are the ends of the morph, and
    // kGateEntry has its own shape formula. RecomputeMorph must follow the loop because it reads
    // entries 1 and 2.
    for (int i = 0; i < kEntryCount; ++i) {
        m_entries[i].strength = defaults[i].strength;
        m_entries[i].threshold = defaults[i].threshold;
        DeriveEntry(m_entries[i]);
        m_shapes[i] = i == kGateEntry ? GateShape(m_entries[i]) : CompressorShape(m_entries[i]);
    }
    RecomputeMorph();

    if (m_backgroundContext) {
        m_backgroundContext->DrawBitmap(m_background, {0, 0}, {0, 0}, {0, 0});
        DrawGrid(m_backgroundContext.get());
        DrawLabels(m_backgroundContext.get(), m_labelFont.get());
    }
    // Zero stands for no marker: DrawMarker returns on it until a position is stored.
    m_markerPos = {0, 0};
    m_morphOn = 0;
    m_compressorOn = 0;
    m_gateOn = 0;
    m_dirty = 1;
}

CompressorCurve::~CompressorCurve()
{
    for (std::unique_ptr<float[]>& curve : m_curves) {
        curve.reset();
    }
    m_markerCurve = nullptr;
    m_backgroundContext.reset();
    m_curveContext.reset();
    m_labelFont.reset();
    if (m_markerBitmap != nullptr) {
        // The bitmap came from the cache and is handed back there, not deleted; if there is no
        // cache any more, just the pointer is cleared.
        if (CCBitmapManager* cache = GetBitmapManager()) {
            cache->Release(m_markerBitmap);
        }
        m_markerBitmap = nullptr;
    }
}

void CompressorCurve::DeriveEntry(CompressorCurveEntry& entry)
{
    // Wider than 16 bits so that a strength outside 0..100 wraps as the pedal's 16-bit value does
    // rather than overflowing.
    entry.scaledStrength = static_cast<std::uint16_t>((std::int32_t{entry.strength} * 65535) / 100);
    const std::uint32_t c = entry.scaledStrength;
    // More strength means a narrower knee and a higher ratio. Strength 50 becomes 32767, knee 50
    // and ratio 1065; 100 becomes 65535, knee 0 and ratio 3839.
    entry.kneePercent = static_cast<std::int16_t>(100 - static_cast<std::int32_t>((100u * c + 32767u) >> 16));
    entry.ratio = static_cast<std::int16_t>(RatioOf(entry.scaledStrength));
}

// The threshold is where the knee begins, so the centre lies k above it. Strength 50 at -20 dB
// gives k 1920, low -2560, centre -640, high 1280 and coefficient 845. At high the knee yields 2 *
// 845 = 1690, and so does the straight part, 1920 - 230, so the curve has no step there.
CompressorCurveShape CompressorCurve::CompressorShape(const CompressorCurveEntry& entry)
{
    CompressorCurveShape shape;
    shape.ratio = entry.ratio;
    const std::int32_t k = KneeHalfWidth(128 * std::int64_t{entry.kneePercent});
    shape.coefficient = k - (k + (128 * k) / shape.ratio) / 2;
    shape.twoKneeSquared = 2 * k * k;
    shape.low = 128 * std::int32_t{entry.threshold};
    shape.centre = shape.low + k;
    shape.high = shape.centre + k;
    return shape;
}

// Mirror image of CompressorShape: the threshold is the top of the knee, and the reduction grows
// downwards from it. Strength 50 at -50 dB gives high -6400, centre -8320 and low -10240, which is
// -80 dB.
CompressorCurveShape CompressorCurve::GateShape(const CompressorCurveEntry& entry)
{
    CompressorCurveShape shape;
    shape.ratio = entry.ratio;
    const std::int32_t k = KneeHalfWidth(128 * std::int64_t{entry.kneePercent});
    shape.coefficient = (k + static_cast<std::int32_t>(FloorDiv(std::int64_t{shape.ratio} * k, 128))) / 2 - k;
    shape.twoKneeSquared = 2 * k * k;
    shape.high = 128 * std::int32_t{entry.threshold};
    shape.centre = shape.high - k;
    shape.low = shape.centre - k;
    return shape;
}

CompressorCurveShape CompressorCurve::MorphShape(const CompressorCurveEntry& entry1, const CompressorCurveShape& shape1,
                                                 const CompressorCurveEntry& entry2, const CompressorCurveShape& shape2,
                                                 std::uint16_t position)
{
    const auto interp = [position](std::int64_t a, std::int64_t b) {
        // Rounds to nearest. Position 0 gives a, and 65535 gives b as long as the two differ by
        // less than 32768.
        return a + FloorDiv((b - a) * position + 32768, 65536);
    };
    CompressorCurveShape shape;
    shape.centre = Clamp32(interp(shape1.centre, shape2.centre));
    const std::int64_t kneeQ = interp(128 * std::int64_t{entry1.kneePercent}, 128 * std::int64_t{entry2.kneePercent});
    const auto c = static_cast<std::uint16_t>(interp(entry1.scaledStrength, entry2.scaledStrength));
    // The ratio is worked out again from the blended strength, not blended itself, so it follows
    // the same square law as a single entry.
    shape.ratio = RatioOf(c);
    const std::int32_t k = KneeHalfWidth(kneeQ);
    shape.coefficient = k - (k + (128 * k) / shape.ratio) / 2;
    shape.twoKneeSquared = 2 * k * k;
    shape.low = shape.centre - k;
    shape.high = shape.centre + k;
    return shape;
}

// Returns how far the output lies below input level u, both in 1/128 dB: 0 up to the knee,
// quadratic inside it, straight above it.
std::int32_t CompressorCurve::CompressorReduction(const CompressorCurveShape& s, std::int32_t u)
{
    if (u <= s.low) {
        return 0;
    }
    // A knee of 0 makes twoKneeSquared 0, and taking the straight part then avoids dividing by it.
    // For strength 50 at -20 dB, an input of 24 dB (3072) lies 3712 over the centre and is reduced
    // by 3712 - 446 = 3266, about 25.5 dB.
    if (u > s.high || s.twoKneeSquared == 0) {
        const std::int64_t over = std::int64_t{u} - s.centre;
        return Clamp32(over - (128 * over) / s.ratio);
    }
    return KneeReduction(s.coefficient, std::int64_t{u} - s.low, s.twoKneeSquared);
}

std::int32_t CompressorCurve::GateReduction(const CompressorCurveShape& s, std::int32_t u)
{
    if (u >= s.high) {
        return 0;
    }
    if (u < s.low || s.twoKneeSquared == 0) {
        // Below the centre the output falls ratio / 128 times as fast as the input; the input's
        // own fall is subtracted, leaving the reduction.
        const std::int64_t under = std::int64_t{s.centre} - u;
        return Clamp32(FloorDiv(s.ratio * under, 128) - under);
    }
    return KneeReduction(s.coefficient, std::int64_t{s.high} - u, s.twoKneeSquared);
}

// Has to run after a change to entry 1 or 2 or to m_position, as m_morphShape is a stored result.
void CompressorCurve::RecomputeMorph()
{
    m_morphShape = MorphShape(m_entries[1], m_shapes[1], m_entries[2], m_shapes[2], m_position);
    m_dirty = 1;
}

void CompressorCurve::SetCompressorEntry(std::int16_t strength, std::int16_t threshold, std::int32_t layer)
{
    if (layer < 0 || layer > 2) {
        return;
    }
    CompressorCurveEntry& entry = m_entries[layer];
    entry.strength = strength;
    entry.threshold = threshold;
    DeriveEntry(entry);
    m_shapes[layer] = CompressorShape(entry);
    RecomputeMorph();
}

void CompressorCurve::SetCompressorStrength(std::int16_t strength, std::int32_t layer)
{
    if (layer >= 0 && layer <= 2) {
        SetCompressorEntry(strength, m_entries[layer].threshold, layer);
    }
}

void CompressorCurve::SetCompressorThreshold(std::int16_t threshold, std::int32_t layer)
{
    if (layer >= 0 && layer <= 2) {
        SetCompressorEntry(m_entries[layer].strength, threshold, layer);
    }
}

void CompressorCurve::SetGateStrength(std::int16_t strength)
{
    m_entries[kGateEntry].strength = strength;
    DeriveEntry(m_entries[kGateEntry]);
    m_shapes[kGateEntry] = GateShape(m_entries[kGateEntry]);
    // The gate takes no part in the morph, so marking the picture for a redraw is enough.
    m_dirty = 1;
}

void CompressorCurve::SetGateThreshold(std::int16_t threshold)
{
    m_entries[kGateEntry].threshold = threshold;
    DeriveEntry(m_entries[kGateEntry]);
    m_shapes[kGateEntry] = GateShape(m_entries[kGateEntry]);
    m_dirty = 1;
}

void CompressorCurve::SetCompressorEnabled(bool on)
{
    m_compressorOn = on ? 1 : 0;
    m_dirty = 1;
}

void CompressorCurve::SetGateEnabled(bool on)
{
    m_gateOn = on ? 1 : 0;
    m_dirty = 1;
}

void CompressorCurve::SetMorphEnabled(bool on)
{
    m_morphOn = on ? 1 : 0;
    m_dirty = 1;
}

void CompressorCurve::SetControlPosition(std::uint16_t position, bool forced)
{
    if (!forced) {
        if (m_compressorOn == 0 || m_morphOn == 0) {
            return;
        }
        // A move of 511 is dropped and one of 512 passes. m_position keeps its old value on a
        // drop, so a slow drift adds up until it counts. Positions sent while compressor or morph
        // is off are dropped too; only a forced call stores them.
        const std::int32_t move = std::abs(std::int32_t{position} - std::int32_t{m_position});
        if ((move & kMorphStep) == 0) {
            return;
        }
    }
    m_position = position;
    RecomputeMorph();
}

// Leaves m_dirty alone, because the marker is not part of the cached picture. The output level
// matters only for the zero test in DrawMarker, which takes the height from the curve.
void CompressorCurve::SetLevelMarker(float inputDb, float outputDb)
{
    // The levels come from the pedal: a wild one saturates instead of overflowing.
    m_markerPos = {SaturatingCast<std::int32_t>(static_cast<double>(X(inputDb) + 0.5f)),
                   SaturatingCast<std::int32_t>(static_cast<double>(Y(outputDb) + 0.5f))};
}

void CompressorCurve::ComputeCurves()
{
    const std::int64_t plotWidth = std::int64_t{m_plotRect.right} - m_plotRect.left;
    // One point per pixel column of the plot, which DrawMarker relies on to find a column; the
    // clamp keeps n inside the buffers.
    const auto n = static_cast<std::uint32_t>(std::clamp<std::int64_t>(plotWidth, 0, m_capacity));
    m_pointCount = n;
    if (n == 0) {
        return;
    }
    const float step = kRangeDb / static_cast<float>(n);
    float m = kLowestDb;
    for (std::uint32_t i = 0; i < n; ++i, m += step) {
        const auto u = static_cast<std::int32_t>(128.0f * m);
        const float x = X(m);
        const float w = m_gateOn != 0 ? static_cast<float>(GateReduction(m_shapes[kGateEntry], u)) / 128.0f : 0.0f;
        const auto put = [&](int curve, float reduction) {
            m_curves[curve][2 * i] = x;
            // Output is input minus reduction, so a curve with no reduction is the diagonal.
            m_curves[curve][2 * i + 1] = Y(m - reduction);
        };
        for (int j = 0; j < 3; ++j) {
            const float v =
                m_compressorOn != 0 ? static_cast<float>(CompressorReduction(m_shapes[j], u)) / 128.0f : 0.0f;
            put(kCompressorCurve0 + j, v);
            // Both reductions are taken from the same input level and added in dB; the gate does
            // not see the compressor's output.
            put(kCombinedCurve0 + j, v + w);
        }
        put(kGateCurve, w);
        // With morph off this buffer keeps old points, so it may be drawn only while m_morphOn is
        // set, as DrawContent does.
        if (m_morphOn != 0) {
            const float v =
                m_compressorOn != 0 ? static_cast<float>(CompressorReduction(m_morphShape, u)) / 128.0f : 0.0f;
            put(kMorphCurve, v + w);
        }
    }
}

void CompressorCurve::DrawGrid(CCDrawContext* context)
{
    context->BeginDraw(context->m_clipRect);
    context->SetLineStyle(kGridColour, 1, true);
    for (const std::int32_t d : kGridDb) {
        const auto db = static_cast<float>(d);
        context->MoveTo(Rounded(X(db), Y(kLowestDb)));
        context->LineTo(Rounded(X(db), Y(kHighestDb)));
    }
    for (const std::int32_t d : kGridDb) {
        const auto db = static_cast<float>(d);
        context->MoveTo(Rounded(X(kLowestDb), Y(db)));
        context->LineTo(Rounded(X(kHighestDb), Y(db)));
    }
    context->FrameRect(kGridColour, m_plotRect);
    context->EndDraw();
}

void CompressorCurve::DrawLabels(CCDrawContext* context, CCFont* font)
{
    if (font == nullptr) {
        return;
    }
    for (const std::int32_t d : kGridDb) {
        char text[16] = {};
        // to_chars writes no terminator; holding back the last byte of the zeroed buffer provides
        // one.
        std::to_chars(text, text + sizeof text - 1, d);
        const std::int32_t w = font->GetTextWidth(text);
        const auto db = static_cast<float>(d);
        const CCPoint below = Rounded(X(db), Y(kLowestDb));
        const std::int32_t left = below.x - w / 2;
        DrawTextWithFont(context, font, text, {left, below.y + 1, left + w, below.y + 15}, kAlignCenter);
        const CCPoint beside = Rounded(X(kLowestDb), Y(db));
        DrawTextWithFont(context, font, text, {beside.x - 4 - w, beside.y - 7, beside.x - 4, beside.y + 7},
                         kAlignCenter);
    }
}

void CompressorCurve::DrawContent(CCDrawContext* context)
{
    if (context == nullptr) {
        return;
    }
    // Both contexts are created together, so testing one covers the other.
    if (m_dirty != 0 && m_curveContext) {
        const CCSize size{m_backgroundContext->GetBounds().Width(), m_backgroundContext->GetBounds().Height()};
        m_curveContext->CopyFrom(m_backgroundContext.get(), {0, 0}, {0, 0}, size);
        // Curves are confined to the plot, since a reduction can push them below the -84 dB line.
        m_curveContext->m_clipRect = m_plotRect;
        m_curveContext->BeginDraw(m_plotRect);
        ComputeCurves();
        CCDrawContext* c = m_curveContext.get();
        const std::uint32_t n = m_pointCount;
        const auto draw = [c, n](const float* points, CCColor colour, std::uint8_t width) {
            c->SetLineStyle(colour, width, true);
            c->DrawCurve(points, n, kCurveTension);
        };
        // The separate parts are shown only when both are on; with just one on, the combined curve
        // already equals it.
        if (m_compressorOn != 0 && m_gateOn != 0) {
            if (m_morphOn != 0) {
                draw(m_curves[kCompressorCurve0 + 1].get(), ChangeLightness(kCompressorColour, 0.8f), 1);
                draw(m_curves[kCompressorCurve0 + 2].get(), ChangeLightness(kCompressorColour, 1.1f), 1);
            } else {
                draw(m_curves[kCompressorCurve0].get(), kCompressorColour, 1);
            }
            draw(m_curves[kGateCurve].get(), kGateColour, 1);
        }
        if (m_morphOn != 0 && m_compressorOn != 0) {
            draw(m_curves[kCombinedCurve0 + 1].get(), ChangeLightness(kCurveColour, 0.8f), 1);
            draw(m_curves[kCombinedCurve0 + 2].get(), ChangeLightness(kCurveColour, 1.1f), 1);
            draw(m_curves[kMorphCurve].get(), kCurveColour, 3);
            // Points into a buffer allocated once in the constructor, so it stays valid between
            // redraws; the marker follows whichever curve is drawn thick.
            m_markerCurve = m_curves[kMorphCurve].get();
        } else {
            draw(m_curves[kCombinedCurve0].get(), kCurveColour, 3);
            m_markerCurve = m_curves[kCombinedCurve0].get();
        }
        m_curveContext->EndDraw();
    }
    m_dirty = 0;
    if (m_curveContext) {
        const CCRect& bounds = m_curveContext->GetBounds();
        context->CopyFrom(m_curveContext.get(), {0, 0}, {m_rect.left, m_rect.top}, {bounds.Width(), bounds.Height()});
    }
    DrawMarker(context);
}

void CompressorCurve::DrawMarker(CCDrawContext* context)
{
    if (m_markerPos.x == 0 || m_markerPos.y == 0 || m_markerBitmap == nullptr || m_markerCurve == nullptr ||
        m_pointCount == 0) {
        return;
    }
    // Column 0 is the plot's left edge: a marker at x 124 reads point 100, whose y is element 201.
    // The clamp holds levels outside the plot to the first or last point, and the test above
    // ensures there is one.
    const std::int64_t column =
        std::clamp<std::int64_t>(std::int64_t{m_markerPos.x} - kPlotLeft, 0, std::int64_t{m_pointCount} - 1);
    const std::int32_t y =
        SaturatingCast<std::int32_t>(static_cast<double>(m_markerCurve[2 * static_cast<std::size_t>(column) + 1] + 0.5f));
    // The marker is cut to the plot; one wholly outside it (a wild level from the pedal) is not
    // handed on at all, so no drawing arithmetic sees coordinates near the integer limits.
    const CCRect plot = m_plotRect.Offset(m_rect.left, m_rect.top);
    const std::int64_t left = std::int64_t{m_rect.left} + m_markerPos.x + m_markerOffset.x;
    const std::int64_t top = std::int64_t{m_rect.top} + y + m_markerOffset.y;
    if (left >= plot.right || left + m_markerBitmap->Width() <= plot.left || top >= plot.bottom ||
        top + m_markerBitmap->Height() <= plot.top) {
        return;
    }
    const CCPoint at{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top)};
    context->PushClip();
    context->IntersectClip(plot);
    context->DrawBitmap(m_markerBitmap, at, {0, 0}, {0, 0});
    context->PopClip();
}
