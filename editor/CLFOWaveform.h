#pragma once

#include <cstdint>
#include <memory>

#include "editor/PowerCurveTable.h"
#include "toolkit/CControl.h"
#include "toolkit/CCGeometry.h"

class CCDrawContext;

enum : std::int32_t {
    kWaveRandom = 0,
    kWaveSine = 1,
    kWaveTriangle = 2,
    kWaveSquare = 3,
    kWaveSawUp = 4,
    kWaveSawDown = 5,
    kWaveTrapezoid = 6,
    kWaveClassic = 7,
};

// The power-curve codes of the curve shapes -9..9.
inline constexpr std::int8_t kCurveShapeCodes[19] = {-14, -10, -8, -6, -5, -4, -3, -2, -1, 0,
                                                     1,   2,   3,  4,  5,  6,  8,  10, 14};

// One line in a frame: two cycles of an LFO wave (mode 0), the outline of the volume envelope
// (mode 1) or a response curve from 0 to full scale (mode 2). The points are rebuilt on every
// draw from the current settings; only the response curve's table is kept.
class CLFOWaveform : public CControl {
public:
    static constexpr CCColor kCurveColour{255, 250, 208, 255};
    static constexpr CCColor kFrameColour{118, 113, 91, 255};
    enum : std::int32_t { kModeLfo = 0, kModeEnvelope = 1, kModeCurve = 2 };

    CLFOWaveform(std::int32_t id, const CCRect& rect, CCPageObject* listener, std::uint16_t groupBits);
    ~CLFOWaveform() override;

    void OnMoved() override;
    void DrawContent(CCDrawContext* context) override;

    void SetWaveType(std::int32_t type) { m_waveType = type; }
    void SetTrapezoid(std::uint32_t rise, std::uint32_t fall)
    {
        m_rise = rise;
        m_fall = fall;
    }
    void SetDuty(std::uint32_t duty) { m_duty = duty; }
    // Shapes -9..27 (others are clamped): Lo 9..Lo 1, Linear, Hi 1..Hi 9, Lo-Hi 1..9, Hi-Lo 1..9.
    void SetCurveShape(std::int16_t shape);

    void BuildPoints();
    void BuildLfoPoints();
    void BuildEnvelopePoints();
    void BuildCurvePoints();

    std::int32_t m_mode = kModeLfo;
    std::unique_ptr<float[]> m_points;    // (x, y) in window coordinates
    std::unique_ptr<float[]> m_template;  // one cycle: (x in percent, y)
    CCRect m_plotRect;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_pointCount = 0;
    std::uint32_t m_cycles = 2;
    std::int32_t m_waveType = kWaveRandom;
    std::uint32_t m_rise = 10;
    std::uint32_t m_fall = 10;
    std::uint32_t m_duty = 50;
    std::uint32_t m_attackMs = 500;
    std::uint32_t m_decayMs = 500;
    std::int32_t m_sustainDb = -20;
    std::uint32_t m_releaseMs = 500;
    std::int16_t m_curveShape = -1000;
    std::uint16_t m_curve[kPowerCurvePoints] = {};

private:
    struct Geometry {
        std::int32_t hi, lo;
        std::uint32_t span;
        std::int32_t mid, width, x0;
    };
    Geometry GetGeometry() const;
    void Put(std::uint32_t index, float x, float y);
    void PutTemplate(std::uint32_t index, float percent, float y);
};
