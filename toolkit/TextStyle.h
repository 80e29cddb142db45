#pragma once

#include <cstdint>

#include "toolkit/CCGeometry.h"

// A font request, and the key of the font cache: two requests get the same font only when every
// field is equal.
struct TextStyle {
    std::int32_t tag = 0;             // compared by the cache, otherwise not read
    std::int32_t weight = 0;          // 1 picks the bold default faces
    std::uint8_t pointSize = 12;      // at 72 dpi, so also the nominal height in pixels
    std::uint8_t italic = 0;          // non-zero picks the italic default faces
    std::uint8_t noHinting = 0;       // non-zero: glyphs unhinted; 0: forced auto-hinting
    CCColor colour{0, 0, 0, 255};     // its A scales everything the font draws
    std::uint16_t widthPercent = 100; // horizontal scale of the glyphs
    std::int16_t spacingPercent = 0;  // added to each advance, in percent of that advance

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};
