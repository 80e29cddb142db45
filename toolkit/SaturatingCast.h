#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

// Conversions of floating values that may come from outside (typed text, the pedal) into
// integers. A plain cast of a value outside the target's range, or of NaN, is undefined; these
// saturate at the target's limits and turn NaN into `ifNaN`.

// Truncates toward zero.
template <typename Int>
inline Int SaturatingCast(double value, Int ifNaN = 0)
{
    static_assert(std::is_integral_v<Int>);
    if (std::isnan(value)) {
        return ifNaN;
    }
    constexpr double kAboveMax = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
    constexpr double kMin = static_cast<double>(std::numeric_limits<Int>::min());
    if (value >= kAboveMax) {
        return std::numeric_limits<Int>::max();
    }
    if (value <= kMin) {
        return std::numeric_limits<Int>::min();
    }
    return static_cast<Int>(value);
}

// The toolkit's rounding to a whole number: everything goes to the nearest integer except exact
// halves, which go toward zero (2.5 gives 2, -2.5 gives -2). NaN and infinities pass through.
inline double RoundHalfTowardZero(double value)
{
    const double whole = std::trunc(value);
    const double fraction = value - whole;
    if (fraction > 0.5) {
        return whole + 1.0;
    }
    if (fraction < -0.5) {
        return whole - 1.0;
    }
    return whole;
}

// Rounds by the rule above, then saturates.
template <typename Int>
inline Int SaturatingRound(double value, Int ifNaN = 0)
{
    return SaturatingCast<Int>(RoundHalfTowardZero(value), ifNaN);
}
