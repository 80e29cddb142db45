#pragma once

#include <cstdint>

// Cursor codes, the values CCPageObject::CursorAt returns. Every other code, 0 included, is the
// arrow.
inline constexpr std::int32_t kCursorPointingHand = 300;
inline constexpr std::int32_t kCursorArrow = 301;
inline constexpr std::int32_t kCursorKnobLinear = 302;
inline constexpr std::int32_t kCursorKnobCircular = 303;
inline constexpr std::int32_t kCursorKnobHorizontal = 304;
inline constexpr std::int32_t kCursorResizeUpDown = 305;
inline constexpr std::int32_t kCursorOpenHand = 306;

// Shows the pointer of a cursor code.
void SetCursorCode(std::int32_t code);
