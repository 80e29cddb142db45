#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The Mac Roman byte of a Unicode character: ASCII as it is, the rest through iconv's "MACINTOSH"
// table. Nothing for a character Mac Roman does not have, or for U+0000.
std::optional<std::uint8_t> MacRomanFromCodePoint(char32_t codePoint);
// The Unicode character of a Mac Roman byte; U+0000 for a byte iconv has no character for.
char32_t CodePointFromMacRoman(std::uint8_t byte);

// The character byte of a key, as the editor's key messages carry it: the editing and cursor keys
// give their traditional control codes (Return 13, keypad Enter 3, left arrow 28 and so on), every
// other key the Mac Roman byte of the character it types. `keysym` is the X keysym of the key,
// `typed` the character it types (U+0000 for none).
std::optional<std::uint8_t> MacCharFromKey(std::uint32_t keysym, char32_t typed);

}  // namespace platform
