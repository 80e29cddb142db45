#pragma once

#include <string>

namespace platform {

// Appends the character's UTF-8 bytes; the caller passes a character (no surrogate, at most
// U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace platform
