#pragma once

#include <cstdint>

#include "toolkit/CControl.h"

class CCBitmap;

// A level display: the background image with the part of a fill image that matches the value
// drawn over it, along the width or the height, anchored at one edge.
class CCMeter : public CControl {
public:
    // The rect is the origin plus the background's size, or the fill's without a background.
    CCMeter(std::int32_t id, const CCPoint& origin, std::int32_t backgroundImageId, std::int32_t fillImageId,
            std::int32_t min, std::int32_t max, std::int32_t value, bool horizontal, CCPageObject* listener,
            std::uint16_t groupBits);
    ~CCMeter() override;

    // Horizontal: 0 grows from the left, 1 from the right. Vertical: 0 grows from the bottom
    // showing the fill image's lower part, 1 from the top with its upper part, 2 from the bottom
    // with its upper part, 3 from the top with its lower part. Other values draw no fill.
    void SetFillDirection(std::int32_t direction) { m_fillDirection = direction; }

    bool OnControlMessage(CCMsg* msg) override;
    void DrawContent(CCDrawContext* context) override;
    // Empty while disabled: a disabled meter draws nothing, not even its background.
    CCRect OpaqueBackgroundRect() const override;

    CCBitmap* m_fillImage = nullptr;
    std::uint8_t m_horizontal = 0;
    std::int32_t m_fillDirection = 0;
};
