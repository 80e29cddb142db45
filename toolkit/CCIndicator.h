#pragma once

#include <cstdint>

#include "toolkit/CControl.h"

class CCImageStrip;

// A status light: one frame of an image strip per value, from 0 to the last frame.
class CCIndicator : public CControl {
public:
    // The rect is one frame at the origin; empty, with the range 0 to 1, when the strip does not
    // load.
    CCIndicator(std::int32_t id, const CCPoint& origin, std::int32_t stripImageId, std::uint16_t frameCount,
                std::int32_t value, bool alphaHint, CCPageObject* listener, std::uint16_t groupBits);
    ~CCIndicator() override;

    bool OnControlMessage(CCMsg* msg) override;
    bool OnControlMouse(CCMouseMsg* msg) override;
    void DrawContent(CCDrawContext* context) override;

    CCImageStrip* m_strip = nullptr;
};
