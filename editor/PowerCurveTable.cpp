/*
 * Fills a lookup table with a power curve whose bend follows a signed code: zero gives a straight
 * line, negative codes sag below it, and positive codes give the same curves turned end for end.
 */
#include "editor/PowerCurveTable.h"

#include <algorithm>
#include <cstdlib>

namespace {

// i^e for e up to 10 reaches 2^70, past 64 bits; the power is kept in 128 bits so that the
// rounding stays exact for every code.
__extension__ typedef unsigned __int128 Wide;

// i^e * 2^bits / 128^e, rounded half up.
std::uint64_t ScaledPower(std::uint32_t i, std::int32_t e, std::int32_t bits)
{
    Wide power = 1;
    for (std::int32_t k = 0; k < e; ++k) {
        power *= i;
    }
    // Dividing by 128^e is a shift by 7e; at e = 1 and 16 bits, s is -9, hence the left shift
    // below.
    const std::int32_t s = 7 * e - bits;
    if (s > 0) {
        return static_cast<std::uint64_t>((power + (Wide{1} << (s - 1))) >> s);
    }
    return static_cast<std::uint64_t>(power << (bits - 7 * e));
}

// Low byte first, whatever the host's byte order.
void Store(std::uint8_t* table, std::size_t index, std::uint64_t value, std::int32_t bytes)
{
    for (std::int32_t b = 0; b < bytes; ++b) {
        table[index * static_cast<std::size_t>(bytes) + static_cast<std::size_t>(b)] =
            static_cast<std::uint8_t>(value >> (8 * b));
    }
}

}  // namespace

void BuildPowerCurveTable(std::int8_t code, std::uint8_t* table, std::uint8_t bits)
{
    if (table == nullptr) {
        return;
    }
    const std::int32_t c = std::clamp<std::int32_t>(code, -17, 17);
    const std::int32_t width = bits == 0 ? 1 : std::min<std::int32_t>(bits, 16);
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    const std::int32_t bytes = (width + 7) / 8;
    const std::int32_t magnitude = std::abs(c);
    const std::int32_t e = magnitude / 2 + 1;
    const bool odd = magnitude % 2 != 0;
    for (std::uint32_t i = 1; i < kPowerCurvePoints; ++i) {
        std::uint64_t v = ScaledPower(i, e, width);
        // Odd codes average neighbouring powers: code -3 at 8 bits and i = 64 gives (64 + 32 + 1)
        // >> 1 = 48.
        if (odd) {
            v = (v + ScaledPower(i, e + 1, width) + 1) >> 1;
        }
        v = std::min(v, mask);
        std::size_t at = i;
        if (c > 0) {
            v = mask - v;
            at = kPowerCurvePoints - 1 - i;
        }
        // Zero is kept for entry 0 alone.
        Store(table, at, v == 0 ? 1 : v, bytes);
    }
    // Must follow the loop, which for positive codes writes entry 0 and never the last.
    Store(table, 0, 0, bytes);
    Store(table, kPowerCurvePoints - 1, mask, bytes);
}
