#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/CControl.h"
#include "toolkit/CCGeometry.h"

class CCBitmap;
class CCDrawContext;
class CCFont;

// One stored dynamics setting.
struct CompressorCurveEntry {
    std::int16_t strength = 0;         // percent 0..100
    std::uint16_t scaledStrength = 0;  // 0..65535
    std::int16_t threshold = 0;        // dB
    std::int16_t ratio = 128;          // in 1/128, 128 being 1:1
    std::int16_t kneePercent = 0;      // 0..100
};

// The transfer shape of a setting; levels in 1/128 dB.
struct CompressorCurveShape {
    std::int32_t ratio = 128;
    std::int32_t centre = 0;
    std::int32_t low = 0;
    std::int32_t high = 0;
    std::int32_t coefficient = 0;
    std::int32_t twoKneeSquared = 0;  // 2k², k the knee's half-width

    friend bool operator==(const CompressorCurveShape&, const CompressorCurveShape&) = default;
};

struct HslColour {
    float hue = 0.0f;
    float lightness = 0.0f;
    float saturation = 0.0f;
};

HslColour RgbToHsl(std::uint8_t r, std::uint8_t g, std::uint8_t b);
CCColor HslToRgba(float hue, float lightness, float saturation);
// The colour with its lightness multiplied by `factor` (kept within 0..1).
CCColor ChangeLightness(CCColor colour, float factor);

// The static transfer curve of the gate and the compressor, output level against input level
// from -84 to +24 dB, with the live operating point as a marker. Curves are computed and rendered
// into an offscreen context only after a setter changed something; a draw copies that context and
// places the marker.
class CompressorCurve : public CControl {
public:
    static constexpr CCColor kGridColour{109, 105, 89, 255};
    static constexpr CCColor kCurveColour{255, 250, 208, 255};
    static constexpr CCColor kCompressorColour{207, 122, 0, 255};
    static constexpr CCColor kGateColour{73, 95, 93, 255};

    enum : int {
        kCompressorCurve0 = 0,  // compressor curves of entries 0, 1, 2
        kGateCurve = 3,
        kCombinedCurve0 = 4,  // gate and compressor, entries 0, 1, 2
        kMorphCurve = 7,      // gate and the compressor between layers 1 and 2
        kCurveCount = 8,
    };
    enum : int { kGateEntry = 3, kEntryCount = 4 };

    CompressorCurve(std::int32_t id, const CCPoint& origin, std::int32_t backgroundImageId,
                    std::int32_t markerImageId, CCPageObject* listener, std::uint16_t groupBits);
    ~CompressorCurve() override;

    // Layer 0 is the fixed setting, 1 and 2 the end settings the controller morphs between; any
    // other layer is ignored.
    void SetCompressorEntry(std::int16_t strength, std::int16_t threshold, std::int32_t layer);
    void SetCompressorStrength(std::int16_t strength, std::int32_t layer);
    void SetCompressorThreshold(std::int16_t threshold, std::int32_t layer);
    void SetGateStrength(std::int16_t strength);
    void SetGateThreshold(std::int16_t threshold);
    void SetCompressorEnabled(bool on);
    void SetGateEnabled(bool on);
    void SetMorphEnabled(bool on);
    // Unless forced, ignored while the compressor or the morph is off and for moves below 512.
    void SetControlPosition(std::uint16_t position, bool forced);
    void SetLevelMarker(float inputDb, float outputDb);

    void DrawContent(CCDrawContext* context) override;

    void ComputeCurves();
    void DrawGrid(CCDrawContext* context);
    void DrawLabels(CCDrawContext* context, CCFont* font);

    float X(float db) const { return db * m_scaleX + m_offsetX; }
    float Y(float db) const { return db * m_scaleY + m_offsetY; }

    // Fills in the scaled strength, knee and ratio from the strength.
    static void DeriveEntry(CompressorCurveEntry& entry);
    static CompressorCurveShape CompressorShape(const CompressorCurveEntry& entry);
    static CompressorCurveShape GateShape(const CompressorCurveEntry& entry);
    static CompressorCurveShape MorphShape(const CompressorCurveEntry& entry1, const CompressorCurveShape& shape1,
                                           const CompressorCurveEntry& entry2, const CompressorCurveShape& shape2,
                                           std::uint16_t position);
    // Gain reductions in 1/128 dB for an input level in 1/128 dB.
    static std::int32_t CompressorReduction(const CompressorCurveShape& shape, std::int32_t level);
    static std::int32_t GateReduction(const CompressorCurveShape& shape, std::int32_t level);

    CCRect m_plotRect;
    CCPoint m_markerPos;
    CCPoint m_markerOffset;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_pointCount = 0;
    std::unique_ptr<CCDrawContext> m_backgroundContext;
    std::unique_ptr<CCDrawContext> m_curveContext;
    CCBitmap* m_markerBitmap = nullptr;
    std::unique_ptr<CCFont> m_labelFont;
    CompressorCurveEntry m_entries[kEntryCount];
    CompressorCurveShape m_shapes[kEntryCount];
    CompressorCurveShape m_morphShape;
    // Each m_capacity points of (x, y) in control-local pixels.
    std::unique_ptr<float[]> m_curves[kCurveCount];
    const float* m_markerCurve = nullptr;  // one of m_curves
    float m_scaleX = 0.0f;
    float m_scaleY = 0.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    std::uint8_t m_morphOn = 0;
    std::uint8_t m_compressorOn = 0;
    std::uint8_t m_gateOn = 0;
    std::uint8_t m_dirty = 1;
    std::uint16_t m_position = 0;

private:
    void RecomputeMorph();
    void DrawMarker(CCDrawContext* context);
};
