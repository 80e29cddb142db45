/*
 * Converts both ways through one table of the upper 128 bytes, filled by iconv on first use; below
 * 0x80 byte and code point are equal. Key lookup tries the listed keysyms first, then the function
 * key range, and only then the typed character.
 */
#include "platform/MacRomanKeys.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace platform {

namespace {

// Code points of the bytes 0x80 to 0xFF, 0 where iconv has none.
using HighHalf = std::array<char32_t, 128>;

HighHalf LoadHighHalf()
{
    HighHalf table{};
    iconv_t cd = iconv_open("UTF-32LE", "MACINTOSH");
    // With no converter the table stays all zero: ASCII still works, and every upper byte counts
    // as having no character.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return table;
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        char in = static_cast<char>(0x80 + i);
        unsigned char out[8] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof(out);
        // Puts the converter back in its initial state, so a failed byte cannot affect the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Four output bytes mean exactly one UTF-32 code point; with any other outcome the entry
        // stays 0.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && sizeof(out) - outLeft == 4) {
            // Assembled byte by byte, so the result does not depend on the host's byte order. Byte
            // 0x8A gives E4 00 00 00, stored as U+00E4 at index 10. The top byte is widened to
            // unsigned first, to keep the shift out of an int's sign bit.
            table[i] = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24));
        }
    }
    iconv_close(cd);
    return table;
}

const HighHalf& HighHalfTable()
{
    // A local static is loaded once, on the first call, even if several threads arrive together.
    static const HighHalf table = LoadHighHalf();
    return table;
}

struct SpecialKey {
    std::uint32_t keysym;
    std::uint8_t character;
};

// X keysyms of the keys that type no character of their own.
constexpr SpecialKey kSpecialKeys[] = {
    {0xFF08, 0x08},  // BackSpace
    {0xFF09, 0x09},  // Tab
    {0xFE20, 0x09},  // ISO_Left_Tab (shift-Tab)
    {0xFF0D, 0x0D},  // Return
    {0xFF8D, 0x03},  // KP_Enter
    {0xFF1B, 0x1B},  // Escape
    {0xFFFF, 0x7F},  // Delete
    {0xFF9F, 0x7F},  // KP_Delete
    {0xFF50, 0x01},  // Home
    {0xFF95, 0x01},  // KP_Home
    {0xFF57, 0x04},  // End
    {0xFF9C, 0x04},  // KP_End
    {0xFF55, 0x0B},  // Page_Up
    {0xFF9A, 0x0B},  // KP_Page_Up
    {0xFF56, 0x0C},  // Page_Down
    {0xFF9B, 0x0C},  // KP_Page_Down
    {0xFF6A, 0x05},  // Help
    {0xFF51, 0x1C},  // Left
    {0xFF96, 0x1C},  // KP_Left
    {0xFF53, 0x1D},  // Right
    {0xFF98, 0x1D},  // KP_Right
    {0xFF52, 0x1E},  // Up
    {0xFF97, 0x1E},  // KP_Up
    {0xFF54, 0x1F},  // Down
    {0xFF99, 0x1F},  // KP_Down
};

constexpr std::uint32_t kKeysymF1 = 0xFFBE;
constexpr std::uint32_t kKeysymF15 = 0xFFCC;
constexpr std::uint8_t kFunctionKeyCharacter = 0x10;

}  // namespace

std::optional<std::uint8_t> MacRomanFromCodePoint(char32_t codePoint)
{
    // Zero means "no character" to callers, and the ASCII branch below would otherwise return it
    // as a valid byte 0.
    if (codePoint == 0) {
        return std::nullopt;
    }
    if (codePoint < 0x80) {
        return static_cast<std::uint8_t>(codePoint);
    }
    const HighHalf& table = HighHalfTable();
    const auto it = std::find(table.begin(), table.end(), codePoint);
    if (it == table.end()) {
        return std::nullopt;
    }
    // The index gives the byte back: U+00E4 is found at index 10, so the result is 0x8A.
    return static_cast<std::uint8_t>(0x80 + (it - table.begin()));
}

char32_t CodePointFromMacRoman(std::uint8_t byte)
{
    return byte < 0x80 ? char32_t{byte} : HighHalfTable()[byte - 0x80];
}

std::optional<std::uint8_t> MacCharFromKey(std::uint32_t keysym, char32_t typed)
{
    // This comes before the typed character, so keypad Enter gives 3 even when it also types a
    // carriage return.
    for (const SpecialKey& key : kSpecialKeys) {
        if (key.keysym == keysym) {
            return key.character;
        }
    }
    // F1 to F15 share one byte, so the byte alone does not tell which of them was pressed.
    if (keysym >= kKeysymF1 && keysym <= kKeysymF15) {
        return kFunctionKeyCharacter;
    }
    return MacRomanFromCodePoint(typed);
}

}  // namespace platform
