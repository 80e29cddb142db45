#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kPowerCurvePoints = 129;

// Fills a 129-entry response table from 0 to full scale (2^bits - 1). A code of 0 is the straight
// line; a negative code bends the curve below the diagonal (x^e, e growing with |code|, odd codes
// the mean of two neighbouring powers), a positive code is its mirror image above it. Each entry
// takes (bits + 7) / 8 bytes, low byte first; `table` holds 129 of them. Codes are clamped to
// -17..17, bits to 1..16.
void BuildPowerCurveTable(std::int8_t code, std::uint8_t* table, std::uint8_t bits);
