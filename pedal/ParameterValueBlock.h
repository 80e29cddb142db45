#pragma once

#include <cstdint>

#include "pedal/HidCommandReport.h"

// The reply of a parameter read (blocks 5, 6, 7 and 13), little-endian.
struct ParameterValueBlock {
    static constexpr std::uint16_t kFlagLayered = 1;  // the only flag used

    std::int16_t value = 0;
    std::int16_t minimum = 0;
    std::int16_t maximum = 0;
    std::uint16_t flags = 0;
    std::int16_t layer1 = 0;  // p34-p84 only
    std::int16_t layer2 = 0;

    static ParameterValueBlock Decode(const HidReport& reply);
    bool IsLayered() const { return (flags & kFlagLayered) != 0; }
};

// The payload of a parameter write: the value as a signed 16-bit integer in bytes 0-1.
HidReport EncodeParameterValue(std::int16_t value);
