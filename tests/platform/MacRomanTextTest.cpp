/*
 * Pins the conversion between Mac Roman bytes and UTF-8 text in both directions, table by table.
 * The first test demands an exact round trip for text both encodings can hold. The second goes
 * only from UTF-8 to Mac Roman, because what is dropped there cannot be brought back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/MacRomanText.h"

namespace {

TEST(MacRomanTextTest, BytesAndCharactersConvertBothWays)
{
    struct Case {
        const char* name;
        std::string macRoman;
        std::string utf8;
    };
    const Case cases[] = {
        {"ASCII", "Preset 12", "Preset 12"},
        {"accents", "Caf\x8E na\x95ve", "Caf\xC3\xA9 na\xC3\xAFve"},
        {"symbols", "\xA5 \xA9 \xD0", "\xE2\x80\xA2 \xC2\xA9 \xE2\x80\x93"},  // bullet, copyright, en dash
        {"control bytes stay", "a\tb", "a\tb"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::MacRomanToUtf8(c.macRoman), c.utf8) << c.name;
        EXPECT_EQ(platform::Utf8ToMacRoman(c.utf8), c.macRoman) << c.name;
    }
}

TEST(MacRomanTextTest, WhatMacRomanLacksIsLeftOut)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string macRoman;
    };
    // Broken input costs only its own bytes: in the last row E2 announces two more bytes, finds
    // the letter a instead, and both letters must still come through.
    const Case cases[] = {
        {"a character Mac Roman lacks", "x\xE4\xB8\xADy", "xy"},
        {"a character beyond the plane", "\xF0\x9F\x8E\xB8!", "!"},
        {"a cut sequence at the end", "ab\xC3", "ab"},
        {"a stray continuation byte", "a\x80" "b", "ab"},
        {"an overlong form", "\xC0\xAF", ""},
        {"a surrogate", "\xED\xA0\x80z", "z"},
        {"a lead byte followed by ASCII", "\xE2" "ab", "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Utf8ToMacRoman(c.utf8), c.macRoman) << c.name;
    }
}

}  // namespace
