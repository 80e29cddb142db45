#pragma once

#include <string>
#include <string_view>

namespace platform {

// Texts between the program's 8-bit Mac Roman bytes and the UTF-8 that GTK shows and types.

// Every byte becomes its character; a byte without one is left out.
std::string MacRomanToUtf8(std::string_view bytes);
// Every character becomes its Mac Roman byte; a character Mac Roman does not have, a NUL and a
// broken UTF-8 sequence are left out.
std::string Utf8ToMacRoman(std::string_view utf8);

}  // namespace platform
