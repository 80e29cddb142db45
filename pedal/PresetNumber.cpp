/*
 * Converts between editor preset numbers and the pedal's one-byte form: user preset 142 becomes
 * 0x80 | 42, or 0xAA, and comes back as 142.
 */
#include "pedal/PresetNumber.h"

#include <algorithm>

std::uint8_t PresetToWireByte(std::uint32_t number)
{
    if (number < kFirstUserPreset) {
        return static_cast<std::uint8_t>(number);
    }
    return static_cast<std::uint8_t>(kPresetUserFlag | (number - kFirstUserPreset));
}

std::uint8_t PresetToReadByte(std::uint32_t number)
{
    return static_cast<std::uint8_t>((number % 100) | (number >= kFirstUserPreset ? kPresetUserFlag : 0));
}

std::uint32_t PresetFromWireByte(std::uint8_t byte)
{
    // The clamp holds the result to 199. Byte 255 also gives 199, so kPresetEmptyId has to be
    // tested for before converting.
    const std::uint32_t number = std::min<std::uint32_t>(byte & 0x7F, 99);
    return (byte & kPresetUserFlag) ? number + kFirstUserPreset : number;
}
