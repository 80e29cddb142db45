#include "toolkit/CCImageStrip.h"

CCImageStrip::CCImageStrip(std::int32_t imageId, bool hasAlpha, std::uint16_t frameCount)
    : CCBitmap(imageId, hasAlpha), m_frameCount(frameCount)
{
    // A count of 0 gives frames of width 0 rather than a division by zero.
    m_frameWidth = frameCount ? static_cast<std::uint16_t>(m_width / frameCount) : 0;
}

CCImageStrip::CCImageStrip(std::int32_t imageId, std::uint16_t frameWidth, bool hasAlpha)
    : CCBitmap(imageId, hasAlpha), m_frameWidth(frameWidth)
{
    m_frameCount = frameWidth ? static_cast<std::uint16_t>(m_width / frameWidth) : 0;
}

CCImageStrip::~CCImageStrip() = default;
