#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

// The current preset's tag (3 characters) and name (20 characters), each with its NUL. The bytes
// past the text are always zero, since they go to the pedal and into files as they stand.
using PresetTag = std::array<char, 4>;
using PresetName = std::array<char, 21>;

inline constexpr std::size_t kPresetTagLength = 3;
inline constexpr std::size_t kPresetNameLength = 20;

// Copies the text up to its NUL, at most size - 1 characters, and zero-fills the rest.
void SetPresetText(std::span<char> target, const char* text);
// The same from bytes that need not be terminated.
void SetPresetText(std::span<char> target, std::span<const char> bytes);
// The text up to the first NUL (or the whole buffer).
std::string PresetTextOf(std::span<const char> buffer);
