#pragma once

#include <cstdint>

#include "toolkit/CControl.h"

class CCBitmap;

// A progress bar: the bar image, growing from its left edge with the value, centred in the frame
// that the background image draws.
class CCSimpleProgress : public CControl {
public:
    // The rect is the origin plus the background's size, or the bar's without a background.
    CCSimpleProgress(std::int32_t id, const CCPoint& origin, std::int32_t backgroundImageId, std::int32_t barImageId,
                     std::int32_t min, std::int32_t max, CCPageObject* listener, std::uint16_t groupBits);
    ~CCSimpleProgress() override;

    void DrawContent(CCDrawContext* context) override;

    CCBitmap* m_bar = nullptr;
};
