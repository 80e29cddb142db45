/*
 * Converts texts one character at a time in both directions. What has no counterpart is dropped
 * without an error, so a round trip can lose characters.
 */
#include "platform/MacRomanText.h"

#include <cstdint>

#include "platform/MacRomanKeys.h"
#include "platform/Utf8.h"

namespace platform {

namespace {

// The character starting at `at`, and how many bytes it takes; 0 for a broken sequence, which
// then counts as one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t at, std::size_t& length)
{
    const auto lead = static_cast<std::uint8_t>(text[at]);
    length = 1;
    if (lead < 0x80) {
        return lead;
    }
    std::size_t extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    // The lead byte's top bits tell how many bytes follow, and `least` is the smallest code point
    // that needs that many. For C3 A4, extra is 1 and c starts as 3; the loop then makes (3 << 6)
    // | 0x24 = 0xE4.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // The last byte needed must lie inside the text, or the loop would read past its end.
    if (at + extra >= text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<std::uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, surrogates and values beyond Unicode. C1 81 would decode to 0x41,
    // which is below 0x80 and so is dropped.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    // Only a whole, valid sequence moves the caller on by more than one byte. In C3 41 just the C3
    // is lost, and the 41 is still read as "A".
    length = extra + 1;
    return c;
}

}  // namespace

std::string MacRomanToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const char32_t c = CodePointFromMacRoman(static_cast<std::uint8_t>(b));
        if (c != 0) {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string Utf8ToMacRoman(std::string_view utf8)
{
    std::string out;
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t length = 1;
        const char32_t c = DecodeUtf8(utf8, at, length);
        at += length;
        // The 0 returned for a broken sequence gives no byte here, so it needs no check of its
        // own.
        if (const auto byte = MacRomanFromCodePoint(c)) {
            out += static_cast<char>(*byte);
        }
    }
    return out;
}

}  // namespace platform
