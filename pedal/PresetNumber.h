#pragma once

#include <cstdint>

// The editor numbers presets 0 to 199: 0-99 factory presets (as many as the pedal reports), 100-199
// the user slots 0-99. On the wire a preset is one byte: factory n is n, user slot s is 0x80 | s.
inline constexpr std::uint8_t kPresetUserFlag = 0x80;
inline constexpr std::uint32_t kFirstUserPreset = 100;
inline constexpr std::uint32_t kLastPreset = 199;
// A setlist entry without a preset.
inline constexpr std::uint8_t kPresetEmptyId = 255;

// The byte the writers send: the number itself below 100, else 0x80 | (number - 100).
std::uint8_t PresetToWireByte(std::uint32_t number);
// The byte the tag and name readers send: (number mod 100) | 0x80 for 100 and up; the same byte as
// PresetToWireByte for every valid number.
std::uint8_t PresetToReadByte(std::uint32_t number);
// The editor number of a byte read from the pedal: bits 0-6 (above 99 taken as 99), plus 100
// when bit 7 is set.
std::uint32_t PresetFromWireByte(std::uint8_t byte);
