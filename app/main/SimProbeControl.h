#pragma once

#include <cstdint>

#include "toolkit/CControl.h"

// kalmor-sim's stand-in for a control of the page, until the page has its own: a bar bound to
// one parameter. A press sets the value from where it lands, as a user's change; the bar shows the
// value as a fill from the left. It counts the editor's ticks that pass it, so that a test can
// tell in which tick a change from the pedal was first drawn.
class SimProbeControl : public CControl {
public:
    static constexpr std::uint8_t kFill[3] = {40, 200, 90};

    SimProbeControl(std::int32_t tag, const CCRect& rect);

    bool OnMessage(CCMsg* msg) override;
    bool OnMouse(CCMouseMsg* msg) override;
    void DrawContent(CCDrawContext* context) override;

    // Pixels of the fill for a value.
    std::int32_t FillWidth(std::int32_t value) const;

    std::uint32_t m_ticks = 0;
    std::int32_t m_drawnValue = 0;
    // The tick count when the drawn value last changed.
    std::uint32_t m_drawnAtTick = 0;
};
