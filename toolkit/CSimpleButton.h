#pragma once

#include <cstdint>

#include "toolkit/CCOnOffButton.h"

// A two-frame on/off button, also the member of a radio group: frame 1 while its value is not 0,
// else frame 0. Mouse and messages are those of CCOnOffButton in its mode.
class CSimpleButton : public CCOnOffButton {
public:
    // The strip is cut into frames as wide as the rect.
    CSimpleButton(std::int32_t id, const CCRect& rect, std::int32_t stripImageId, std::int32_t mode,
                  std::int32_t value, bool alphaHint, CCPageObject* listener, std::uint16_t groupBits);
    // As CCOnOffButton's constructor.
    CSimpleButton(std::int32_t id, const CCPoint& origin, std::int32_t stripImageId, std::uint16_t frameCount,
                  std::int32_t mode, std::int32_t value, bool alphaHint, CCPageObject* listener,
                  std::uint16_t groupBits);

    void DrawContent(CCDrawContext* context) override;
};
