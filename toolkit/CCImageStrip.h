#pragma once

#include <cstdint>

#include "toolkit/CCBitmap.h"

// A bitmap cut into equal frames side by side: frame k covers the columns k x FrameWidth() up to
// (k + 1) x FrameWidth() - 1 of the full height. Columns past the last whole frame belong to none.
class CCImageStrip : public CCBitmap {
public:
    // frameCount frames over the image's width (integer division).
    CCImageStrip(std::int32_t imageId, bool hasAlpha, std::uint16_t frameCount);
    // Frames frameWidth pixels wide, as many as fit.
    CCImageStrip(std::int32_t imageId, std::uint16_t frameWidth, bool hasAlpha);
    ~CCImageStrip() override;

    std::uint16_t FrameWidth() const { return m_frameWidth; }
    std::uint16_t FrameCount() const { return m_frameCount; }

private:
    std::uint16_t m_frameWidth = 0;
    std::uint16_t m_frameCount = 0;
};
