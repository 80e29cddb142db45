/*
 * Turns the control's settings into a polyline and draws it in a frame. DrawContent calls
 * BuildPoints, which picks a builder by m_mode; the builder measures the plot rectangle that
 * OnMoved sets and fills m_points and m_pointCount. Sine, classic and random waves go straight to
 * m_points, while the other LFO waves are laid out once in m_template, in percent of a cycle, and
 * repeated m_cycles times. SetCurveShape works ahead of drawing and fills m_curve for the curve
 * mode. Y grows downwards, so hi, the top, is the smaller number.
 */
#include "editor/CLFOWaveform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "toolkit/CCDrawContext.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// The envelope's axes: 4000 ms across the width, +40 dB at the top line to -99 dB at the bottom.
constexpr std::uint32_t kPercentPerSecond = 25;
constexpr std::uint32_t kLevelRangeDb = 139;
constexpr std::uint32_t kLevelTopDb = 40;
constexpr std::uint32_t kLevelBottomDb = 99;

}  // namespace

CLFOWaveform::CLFOWaveform(std::int32_t id, const CCRect& rect, CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, rect, 0, 0, 0, listener, groupBits)
{
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    // At least 129 points, because BuildCurvePoints writes kPowerCurvePoints points without
    // checking m_capacity and relies on this floor. A width of 300 gives 299, a width of 100 gives
    // 129.
    m_capacity = width - 1 > 128 ? static_cast<std::uint32_t>(width - 1) : 129u;
    m_points = std::make_unique<float[]>(std::size_t{m_capacity} * 2);
    m_template = std::make_unique<float[]>(std::size_t{m_capacity} * 2);
    m_pointCount = 0;
}

CLFOWaveform::~CLFOWaveform()
{
    m_points.reset();
    m_template.reset();
}

void CLFOWaveform::OnMoved()
{
    CControl::OnMoved();
    m_plotRect = {m_rect.left, m_rect.top, m_rect.right - 1, m_rect.bottom - 1};
}

CLFOWaveform::Geometry CLFOWaveform::GetGeometry() const
{
    Geometry g{};
    g.hi = m_plotRect.top + 4;
    g.lo = m_plotRect.bottom - 4;
    // The span is unsigned, so the plot must be at least 8 high to hold both margins. A plot from
    // 0 to 99 gives hi 4, lo 95, span 91 and mid 49.
    g.span = static_cast<std::uint32_t>(g.lo - g.hi);
    g.mid = g.hi + static_cast<std::int32_t>(g.span / 2);
    g.width = m_plotRect.right - m_plotRect.left - 3;
    g.x0 = m_plotRect.left + 2;
    return g;
}

void CLFOWaveform::Put(std::uint32_t index, float x, float y)
{
    m_points[2 * std::size_t{index}] = x;
    m_points[2 * std::size_t{index} + 1] = y;
}

void CLFOWaveform::PutTemplate(std::uint32_t index, float percent, float y)
{
    m_template[2 * std::size_t{index}] = percent;
    m_template[2 * std::size_t{index} + 1] = y;
}

void CLFOWaveform::BuildLfoPoints()
{
    const Geometry g = GetGeometry();
    const auto hi = static_cast<float>(g.hi);
    const auto lo = static_cast<float>(g.lo);
    const auto mid = static_cast<float>(g.mid);
    const auto x0 = static_cast<float>(g.x0);
    m_pointCount = 0;
    switch (m_waveType) {
    case kWaveSine: {
        const std::uint32_t n = m_capacity;
        const auto half = static_cast<double>(g.span / 2);
        for (std::uint32_t i = 0; i < n; ++i) {
            // The minus sign makes a cycle start upwards. With two cycles, an eighth of the way
            // along, the angle is -pi/2 and the point lies half a span above mid.
            const float angle =
                -kTwoPi * static_cast<float>(m_cycles) * static_cast<float>(i) / static_cast<float>(n);
            const double y = std::sin(static_cast<double>(angle)) * half + g.mid + 0.5;
            Put(i, x0 + static_cast<float>(i), static_cast<float>(y));
        }
        m_pointCount = n;
        return;
    }
    case kWaveClassic: {
        const std::uint32_t n = m_capacity;
        // The duty comes from the pedal and sets how many points each pulse takes: above 100 the
        // pulses would run past the buffer.
        const std::uint32_t h = std::min<std::uint32_t>(m_duty, 100) * n;
        // Each half of the width starts with half a sine, so period is twice pulse. With n 200 and
        // duty 50, pulse is 50 and period 100: point 25 reaches the top and points 50 to 99 stay
        // at lo. At duty 0 no point divides by the zero period.
        const std::uint32_t pulse = h / 200;
        const float period = static_cast<float>(h) / 100.0f;
        const std::uint32_t halfway = n / 2;
        const auto span = static_cast<double>(g.span);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t j = i < halfway ? i : i - halfway;
            float y = lo;
            if (j < pulse) {
                const float angle = -kTwoPi * static_cast<float>(j) / period;
                y = static_cast<float>(std::sin(static_cast<double>(angle)) * span + g.lo + 0.5);
            }
            Put(i, x0 + static_cast<float>(i), y);
        }
        m_pointCount = n;
        return;
    }
    case kWaveRandom: {
        const float t = std::trunc(static_cast<float>(g.width) / 6.0f);
        const auto quarterUp = static_cast<float>(g.lo - static_cast<std::int32_t>(g.span / 4));
        const auto sixthDown = static_cast<float>(g.hi + static_cast<std::int32_t>(g.span / 6));
        const auto sixthUp = static_cast<float>(g.lo - static_cast<std::int32_t>(g.span / 6));
        const float steps[6] = {hi, mid, quarterUp, sixthDown, sixthUp, mid};
        for (std::uint32_t k = 0; k < 6; ++k) {
            Put(2 * k, x0 + static_cast<float>(k) * t, steps[k]);
            Put(2 * k + 1, x0 + static_cast<float>(k + 1) * t, steps[k]);
        }
        m_pointCount = 12;
        return;
    }
    default:
        break;
    }

    std::uint32_t count = 0;
    const auto add = [this, &count](float percent, float y) { PutTemplate(count++, percent, y); };
    switch (m_waveType) {
    case kWaveTriangle:
        add(0, lo), add(50, hi), add(100, lo);
        break;
    case kWaveSquare: {
        const auto d = static_cast<float>(m_duty);
        // At 0 and 100 the general list would leave a vertical stroke at one edge of the cycle, so
        // these two get a flat line.
        if (m_duty == 100) {
            add(0, hi), add(100, hi);
        } else if (m_duty == 0) {
            add(0, lo), add(100, lo);
        } else {
            add(0, lo), add(0, hi), add(d, hi), add(d, lo), add(100, lo);
        }
        break;
    }
    case kWaveSawUp:
        add(0, lo), add(100, hi), add(100, lo);
        break;
    case kWaveSawDown:
        add(0, lo), add(0, hi), add(100, lo);
        break;
    case kWaveTrapezoid: {
        // The time left after both slopes is shared equally between top and bottom: rise 10 and
        // fall 10 give high from 10 to 50 and low from 60 to 100. Rise and fall together must not
        // exceed 100, as the subtraction is unsigned.
        const std::uint32_t h = m_rise + (100u - m_rise - m_fall) / 2;
        add(0, lo), add(static_cast<float>(m_rise), hi), add(static_cast<float>(h), hi),
            add(static_cast<float>(h + m_fall), lo), add(100, lo);
        break;
    }
    default:
        // The count was set to 0 at the start, so an unknown type draws no line.
        return;  // no points
    }
    // Whole pixels per cycle. With width 196 and two cycles t is 98, and the 50 percent point of
    // the second cycle lands at x0 + 147.
    const float t = std::trunc(static_cast<float>(g.width) / static_cast<float>(m_cycles));
    std::uint32_t out = 0;
    for (std::uint32_t c = 0; c < m_cycles; ++c) {
        for (std::uint32_t k = 0; k < count && out < m_capacity; ++k) {
            const float p = m_template[2 * std::size_t{k}];
            Put(out++, p * t / 100.0f + x0 + static_cast<float>(c) * t, m_template[2 * std::size_t{k} + 1]);
        }
    }
    m_pointCount = out;
}

void CLFOWaveform::BuildEnvelopePoints()
{
    m_cycles = 1;
    const Geometry g = GetGeometry();
    const auto lo = static_cast<float>(g.lo);
    const float attack = static_cast<float>(m_attackMs * kPercentPerSecond) / 1000.0f;
    // Whole percent, unlike the attack: 500 ms gives 12.5 for the attack but 12 for decay and
    // release, so the corners fall at 12.5, 24.5 and 88 percent.
    const std::uint32_t decay = m_decayMs * kPercentPerSecond / 1000;
    const std::uint32_t release = m_releaseMs * kPercentPerSecond / 1000;
    // The 0 dB line. With hi 4, lo 95 and span 91 it is 4 + 1 + 26 = 31; a sustain of -20 dB gives
    // a rise of 79 * 91 / 139 = 51, so y 44.
    const auto peak = static_cast<float>(g.hi + 1 + static_cast<std::int32_t>(kLevelTopDb * g.span / kLevelRangeDb));
    // Unsigned as the pedal's own arithmetic: the level lies on the axis for -99 dB and above.
    const std::uint32_t rise = (static_cast<std::uint32_t>(m_sustainDb) + kLevelBottomDb) * g.span / kLevelRangeDb;
    const auto sustain = static_cast<float>(static_cast<std::uint32_t>(g.lo) - rise);
    const float percents[5] = {0.0f, attack, attack + static_cast<float>(decay),
                               static_cast<float>(100 - static_cast<std::int64_t>(release)), 100.0f};
    const float levels[5] = {lo, peak, sustain, sustain, lo};
    const auto width = static_cast<float>(g.width);
    for (std::uint32_t k = 0; k < 5; ++k) {
        PutTemplate(k, percents[k], levels[k]);
        Put(k, percents[k] * width / 100.0f + static_cast<float>(g.x0), levels[k]);
    }
    m_pointCount = 5;
}

void CLFOWaveform::BuildCurvePoints()
{
    m_cycles = 1;
    const Geometry g = GetGeometry();
    for (std::uint32_t i = 0; i < kPowerCurvePoints; ++i) {
        const std::int64_t x = std::int64_t{i} * g.width / 129 + g.x0;
        // Table values are 16-bit fractions of the span: 0 lies on lo and 65535 just short of hi.
        const float y =
            static_cast<float>(g.lo) - static_cast<float>(m_curve[i]) * static_cast<float>(g.span) / 65536.0f;
        Put(i, static_cast<float>(x), y);
    }
    m_pointCount = kPowerCurvePoints;
}

void CLFOWaveform::BuildPoints()
{
    switch (m_mode) {
    case kModeCurve:
        BuildCurvePoints();
        break;
    case kModeEnvelope:
        BuildEnvelopePoints();
        break;
    case kModeLfo:
        BuildLfoPoints();
        break;
    default:
        m_pointCount = 0;
        break;
    }
}

void CLFOWaveform::SetCurveShape(std::int16_t requested)
{
    const auto shape = static_cast<std::int16_t>(std::clamp<std::int32_t>(requested, -9, 27));
    // The initial -1000 lies outside the clamped range, so the first call builds the table
    // whatever shape it asks for.
    if (shape == m_curveShape) {
        return;
    }
    m_curveShape = shape;
    // The S-curves reuse the plain shapes: 10 to 18 map to -1 to -9, and 19 to 27 to 1 to 9. Shape
    // 12 gives index -3 and so code -3.
    std::int32_t index = shape;
    if (shape >= 10 && shape <= 18) {
        index = 9 - shape;
    } else if (shape >= 19) {
        index = shape - 18;
    }
    std::uint8_t bytes[kPowerCurvePoints * 2] = {};
    BuildPowerCurveTable(kCurveShapeCodes[index + 9], bytes, 16);
    for (std::size_t i = 0; i < kPowerCurvePoints; ++i) {
        m_curve[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    if (shape >= 10) {
        // An S-curve: the first half is the whole curve at half height, the second its mirror.
        for (std::size_t i = 0; i <= 64; ++i) {
            // Halving in place works because i rises: for i above 0, entry 2i has not yet been
            // overwritten when it is read.
            m_curve[i] = static_cast<std::uint16_t>(m_curve[2 * i] >> 1);
        }
        for (std::size_t k = 0; k <= 64; ++k) {
            // At k 64 the middle entry is replaced by its own mirror, so 32767 becomes 32768.
            m_curve[128 - k] = static_cast<std::uint16_t>(65535 - m_curve[k]);
        }
    }
}

void CLFOWaveform::DrawContent(CCDrawContext* context)
{
    if (context == nullptr) {
        return;
    }
    context->BeginDraw(context->m_clipRect);
    BuildPoints();
    context->SetLineStyle(kCurveColour, 2, true);
    context->DrawCurve(m_points.get(), m_pointCount, 0.0f);
    context->FrameRect(kFrameColour, m_plotRect);
    context->EndDraw();
}
