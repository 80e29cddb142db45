#pragma once

#include <cstdint>

#include "toolkit/CControl.h"

class CCImageStrip;

inline constexpr std::int32_t kKnobPinNone = 0;
inline constexpr std::int32_t kKnobPinHigh = 1;  // turned past the end of the travel
inline constexpr std::int32_t kKnobPinLow = 2;   // turned back past its start

// The rotary knob: one frame of a film strip chosen by the value, dragged in the mode
// g_potDragMode gives (KnobDrag.h) and stepped by one per wheel notch.
class CCPotControl : public CControl {
public:
    // The strip's frames are the rect's width less the x offset wide.
    CCPotControl(std::int32_t id, const CCRect& rect, std::int32_t min, std::int32_t max, std::int32_t stripImageId,
                 std::int32_t value, bool alphaHint, CCPageObject* listener, std::uint16_t groupBits,
                 std::int32_t xOffset);
    ~CCPotControl() override;

    // The value label lies along the bottom 12 pixels.
    void OnMoved() override;
    std::int32_t CursorAt(const CCPoint& point) override;
    bool OnControlMessage(CCMsg* msg) override;
    bool OnControlMouse(CCMouseMsg* msg) override;
    void DrawContent(CCDrawContext* context) override;

    // The knob position of a view point, from its angle around the knob: 0 at the start of the
    // travel, 1 at its end, below 0 and above 1 in the gap under the knob. The knob's centre has
    // no angle: it gives the position of the current value.
    virtual float PositionFromPoint(const CCPoint& point);

    std::int32_t m_xOffset;
    CCImageStrip* m_strip = nullptr;
    CCPoint m_pressPoint;
    float m_lastPosition = 0.0f;
    std::int32_t m_pinned = kKnobPinNone;
    std::uint16_t m_frameCount = 0;
    float m_startFraction = 0.1f;
    float m_endFraction = 0.9f;
    float m_positionScale = 1.2500001f;
    float m_lastAngle = 0.0f;

private:
    // A knob that can no longer hear the release ends its drag at once, as the release would.
    void EndInteraction() override;
    bool IsCentre(const CCPoint& point) const;
    // The value of a position as for a normalised value, whatever the raw mode.
    std::int32_t ValueOfPosition(float position) const;
    bool CircularMove(const CCPoint& point);
    bool StepMove(const CCMouseMsg& msg);
    void ApplyStep(std::int64_t step);
};
