/*
 * Checks the toolkit's parameter classes and the ParameterTable that finds them by index. A
 * parameter registers itself with a table when constructed and gives up its slot when destroyed,
 * so the tests lean on scopes and destruction order; a null table gives a standalone parameter.
 * Most cases push a float in with SetValue and check the raw integer and the text that come out,
 * then send text through ParseText and check the float it yields. The process locale is shared
 * state, and the last test changes it and puts it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

namespace {

// The fill with 'x' means an empty result can only come from GetText writing the NUL itself; a
// zeroed buffer would hide a missing terminator.
std::string TextOf(const PARAMETER& p)
{
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    p.GetText(buffer, sizeof buffer);
    return buffer;
}

TEST(ParameterTableTest, IndexWithoutParameterAnswersWithDefaults)
{
    ParameterTable table(10);
    PARAMETER_GENERIC_INT32s present(3, &table, 0.0f, -100, 100);
    present.SetValue(7.0f);

    // Slots run from 0 to 9. The list takes both sides of that range, with 10 as the first index
    // past the end, and also 5, which is in range but has no parameter.
    for (const std::int32_t index : {-1, -100000, 5, 10, 11, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(index);
        // Declared inside the loop so that each index starts with old text; GetText has to replace
        // it with an empty string, not just return.
        char buffer[32] = "stale";
        table.GetText(index, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(table.GetValue(index), 0.0f);
        EXPECT_EQ(table.GetRaw(index), 0);
        EXPECT_EQ(table.GetDefault(index), 0.0f);
        EXPECT_FALSE(table.IsEnabled(index));
        EXPECT_EQ(table.GetData(index), nullptr);
        EXPECT_EQ(table.ParseText(index, "42"), 0.0f);
        EXPECT_EQ(table.GetParameter(index), nullptr);
        // Writes to an absent index must be dropped. Their only visible check is after the loop,
        // where the parameter at 3 still holds 7.
        table.SetValue(index, 99.0f);
        table.SetString(index, "name");
    }
    EXPECT_EQ(table.GetRaw(3), 7);
    EXPECT_EQ(table.GetValue(3), 7.0f);
}

TEST(ParameterTableTest, GetTextHonoursTheBufferSize)
{
    ParameterTable table(4);
    PARAMETER_GENERIC_INT32s p(1, &table, 0.0f, -100000, 100000);
    p.SetValue(-12345.0f);

    // Four bytes leave room for three characters and the NUL, so "-12345" is cut to "-12".
    char small[4] = {'a', 'b', 'c', 'd'};
    table.GetText(1, small, sizeof small);
    EXPECT_STREQ(small, "-12");

    // With a size of 0 there is no room even for the terminator, so the byte must stay as it was.
    char untouched = 'q';
    table.GetText(1, &untouched, 0);
    EXPECT_EQ(untouched, 'q');
    table.GetText(1, nullptr, 32);  // no crash
}

TEST(ParameterTableTest, RegistrationKeepsTheFirstParameterOfAnIndex)
{
    ParameterTable table(8);
    PARAMETER_SWITCH first(2, &table, 1.0f, 0, 1);
    {
        // Three refusals: index 2 is already taken, 8 is one past the last slot of a table of 8,
        // and -1 lies below the first. A refused parameter still exists as an object but has a
        // null m_table.
        PARAMETER_SWITCH second(2, &table, 0.0f, 0, 1);
        PARAMETER_SWITCH beyond(8, &table, 0.0f, 0, 1);
        PARAMETER_SWITCH negative(-1, &table, 0.0f, 0, 1);
        EXPECT_EQ(table.GetParameter(2), &first);
        EXPECT_EQ(second.m_table, nullptr);
        EXPECT_EQ(beyond.m_table, nullptr);
        EXPECT_EQ(negative.m_table, nullptr);
    }
    // The second one's destruction did not empty the first one's slot.
    EXPECT_EQ(table.GetParameter(2), &first);
    // The defaults differ on purpose: 1 belongs to the first parameter, while the refused one
    // would have answered 0.
    EXPECT_EQ(table.GetDefault(2), 1.0f);

    {
        // The counterpart of the refused ones: a parameter that did get its slot must empty it
        // when it goes out of scope, or the table would keep a dangling pointer.
        PARAMETER_SWITCH temporary(5, &table, 0.0f, 0, 1);
        EXPECT_EQ(table.GetParameter(5), &temporary);
    }
    EXPECT_EQ(table.GetParameter(5), nullptr);
}

TEST(ParameterTableTest, ParameterOutlivingItsTableIsSafeToDestroy)
{
    auto table = std::make_unique<ParameterTable>(4);
    auto p = std::make_unique<PARAMETER_GENERIC_BYTEu>(1, table.get(), 0.0f, 0, 255);
    // The table goes first while the parameter still points at it, so the table's destruction has
    // to clear m_table in the parameters it holds.
    table.reset();
    EXPECT_EQ(p->m_table, nullptr);
    p->SetEnabled(false);  // nothing to notify, nothing freed touched
    p.reset();
}

TEST(ParameterTest, ConstructionStartsAtTheDefault)
{
    ParameterTable table(4);
    // The default 0.25 lies below the minimum of 3 and is still kept unchanged: the range does not
    // clamp the default.
    PARAMETER_GENERIC_BYTEu p(0, &table, 0.25f, 3, 9);
    EXPECT_EQ(p.GetValue(), 0.25f);
    EXPECT_EQ(p.GetDefault(), 0.25f);
    // Construction does not derive the raw value from the default. With the scale of 128, 0.25
    // would give 32, but raw stays 0 until a value is set.
    EXPECT_EQ(p.GetRaw(), 0);
    EXPECT_EQ(p.m_scale, 128);
    EXPECT_EQ(p.m_enabled, 1);
    EXPECT_EQ(p.GetData(), nullptr);
    EXPECT_EQ(p.m_min, 3);
    EXPECT_EQ(p.m_max, 9);
    EXPECT_TRUE(table.IsEnabled(0));
}

TEST(ParameterTest, SwitchHasNoTextAndParsesToZero)
{
    PARAMETER_SWITCH p(0, nullptr, 0.0f, 0, 3);
    // A switch keeps the float it is given, but neither its raw value nor its text follows it.
    p.SetValue(2.0f);
    EXPECT_EQ(p.GetValue(), 2.0f);
    EXPECT_EQ(p.GetRaw(), 0);
    EXPECT_EQ(TextOf(p), "");
    EXPECT_EQ(p.ParseText("3"), 0.0f);
}

TEST(ParameterTest, ByteValueBecomesRoundedLowByte)
{
    struct Case {
        std::uint8_t scale;
        float value;
        std::int32_t raw;
        const char* text;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The raw value is value * scale, rounded and cut to one byte: 1.5 * 200 = 300, and 300 - 256
    // = 44; -2.6 rounds to -3, and 256 - 3 = 253. The huge inputs fit saturation to the 32-bit
    // limits, whose low bytes are 255 for the maximum and 0 for the minimum.
    const Case cases[] = {
        {200, 0.5f, 100, "100"},
        {200, 1.5f, 44, "44"},  // 300 keeps its low 8 bits
        {1, 2.5f, 2, "2"},      // an exact half goes toward zero
        {1, 2.51f, 3, "3"},
        {1, 0.49f, 0, "0"},
        {1, -2.5f, 254, "254"},  // -2, low byte
        {1, -2.6f, 253, "253"},
        {128, 1.0f, 128, "128"},
        {128, 255.0f / 128.0f, 255, "255"},
        {1, nan, 0, "0"},  // no value at all
        {1, 1e30f, 255, "255"},  // saturated before the low byte is taken: defined, not garbage
        {1, inf, 255, "255"},
        {1, -inf, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << int(c.scale) << " value " << c.value);
        PARAMETER_GENERIC_BYTEu p(0, nullptr, 0.0f, 0, 255);
        // The scale has to be in place before SetValue, since the raw value is worked out with it;
        // otherwise the constructor's 128 would apply.
        p.m_scale = c.scale;
        p.SetValue(c.value);
        EXPECT_EQ(p.GetRaw(), c.raw);
        EXPECT_EQ(TextOf(p), c.text);
        // NaN compares unequal to itself, so an equality check would fail even if it were stored
        // unchanged. For the other inputs GetValue returns the float as given, without the
        // rounding or saturation seen in raw.
        if (!std::isnan(c.value)) {
            EXPECT_EQ(p.GetValue(), c.value);
        }
    }
}

TEST(ParameterTest, ByteTextParsesToScaledClampedValue)
{
    struct Case {
        std::uint8_t scale;
        std::int32_t min, max;
        const char* text;
        float expected;
    };
    // The order is: read the leading decimal number, round it, clamp it to min and max, then
    // divide by the scale. "100" at scale 200 gives 100 / 200 = 0.5. "inf" gives the minimum 5 and
    // not the maximum 10, because the word counts as no number. With the range 10 to 5, the typed
    // 7 breaks both limits and the minimum decides.
    const Case cases[] = {
        {200, 0, 200, "100", 0.5f},
        {1, 5, 10, "abc", 5.0f},  // no number counts as 0, then clamped
        {1, 0, 0, "99", 0.0f},
        {1, 0, 255, "", 0.0f},
        {1, 0, 255, "  +12xyz", 12.0f},
        {1, 0, 255, "2.7", 3.0f},   // rounded, not cut
        {1, 0, 255, "2.5", 2.0f},   // halves toward zero, as every rounding of the toolkit
        {1, -10, 300, "99999999999999999999", 300.0f},   // saturates instead of wrapping
        {1, -10, 300, "-99999999999999999999", -10.0f},
        {1, -10, 300, "1e999", 300.0f},
        {1, 5, 10, "nan", 5.0f},  // not a number
        {1, 5, 10, "inf", 5.0f},
        {1, 0, 255, "0x20", 0.0f},  // decimal only, as typed
        {1, 0, 255, "-", 0.0f},
        {1, 0, 255, ".5", 0.0f},
        {1, 0, 255, ".51", 1.0f},
        {2, 0, 255, "3", 1.5f},
        {1, 10, 5, "7", 10.0f},  // a range read the wrong way round: below the minimum wins
        {1, 10, 5, "3", 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" scale " << int(c.scale));
        PARAMETER_GENERIC_BYTEu p(0, nullptr, 0.0f, c.min, c.max);
        p.m_scale = c.scale;
        EXPECT_EQ(p.ParseText(c.text), c.expected);
    }
    PARAMETER_GENERIC_BYTEu p(0, nullptr, 0.0f, 5, 10);
    p.m_scale = 1;
    // Null text is accepted and treated like text without a number: 0, then raised to the minimum
    // of 5.
    EXPECT_EQ(p.ParseText(nullptr), 5.0f);
}

TEST(ParameterTest, IntegerValueTruncatesAndSaturates)
{
    struct Case {
        float value;
        std::int32_t raw;
        const char* text;
    };
    const Case cases[] = {
        {-3.7f, -3, "-3"},
        {3.7f, 3, "3"},
        {0.0f, 0, "0"},
        {1e10f, std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {-1e10f, std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {std::numeric_limits<float>::quiet_NaN(), 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The range does not limit SetValue: 1e10 ends at the largest 32-bit integer, not at 1000.
        // Only parsed text is clamped to min and max. Unlike the byte parameter, this one cuts the
        // fraction off, so 3.7 gives 3.
        PARAMETER_GENERIC_INT32s p(0, nullptr, 0.0f, -1000, 1000);
        p.SetValue(c.value);
        EXPECT_EQ(p.GetRaw(), c.raw);
        EXPECT_EQ(TextOf(p), c.text);
    }
}

TEST(ParameterTest, IntegerTextWithAndWithoutFormat)
{
    // Each case holds two separate checks: value gives text, and typed gives parsed. The typed
    // string need not match the shown one.
    struct Case {
        const char* format;  // null: no display format
        float scale;
        std::int32_t min, max;
        float value;       // set before the text is read
        const char* text;  // expected value text
        const char* typed;
        float parsed;
    };
    // With a format, the shown number is value * scale, and reading divides by the scale again,
    // rounds and clamps: 150 * 0.01 shows "1.50", and "1.5" / 0.01 gives 150. "999" / 0.1 is 9990,
    // which the range cuts to 100. Without a format, 4294967296 saturates; wrapping to 32 bits
    // would have given 0.
    const Case cases[] = {
        {"%.2f", 0.01f, -32768, 32767, 150.0f, "1.50", "1.5", 150.0f},
        {"%.1f", 0.1f, -32768, 32767, 25.0f, "2.5", "2.5", 25.0f},
        {"%.1f", 0.1f, -32768, 32767, 13.0f, "1.3", "1.3", 13.0f},  // not 12.999999 cut to 12
        {"%.1f", 0.1f, -32768, 32767, -13.0f, "-1.3", "-1.30", -13.0f},
        {"%.1f", 0.1f, 0, 100, 0.0f, "0.0", "999", 100.0f},
        {"%.1f", 0.1f, 0, 100, 0.0f, "0.0", "-5", 0.0f},
        {"%.1f", 0.1f, 5, 10, 5.0f, "0.5", "abc", 5.0f},
        {"%.2f", 0.01f, -32768, 32767, 0.0f, "0.00", "1e30", 32767.0f},
        {"%.2f", 0.01f, -32768, 32767, 0.0f, "0.00", "-1e300", -32768.0f},
        {"%+.1f dB", 0.1f, -100, 100, -30.0f, "-3.0 dB", "-3.0 dB", -30.0f},
        {nullptr, 0.0f, 5, 10, 7.0f, "7", "abc", 5.0f},
        {nullptr, 0.0f, 0, 0, 0.0f, "0", "99", 0.0f},
        {nullptr, 0.0f, -100, 100, -42.0f, "-42", " -42 ", -42.0f},
        {nullptr, 0.0f, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0.0f,
         "0", "4294967296", 2147483647.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.format ? c.format : "no format") << " typed \"" << c.typed << "\"");
        PARAMETER_GENERIC_INT32s p(0, nullptr, 0.0f, c.min, c.max);
        // Cases without a format never pass their scale on, so the 0 there is only a filler and is
        // not used as a divisor.
        if (c.format != nullptr) {
            ASSERT_TRUE(p.SetDisplayFormat(c.scale, c.format));
        }
        p.SetValue(c.value);
        EXPECT_EQ(TextOf(p), c.text);
        EXPECT_EQ(p.ParseText(c.typed), c.parsed);
    }
}

TEST(ParameterTest, DisplayFormatMustHoldOneFloatingConversion)
{
    struct Case {
        const char* format;
        bool accepted;
    };
    // The format is handed one floating value, so anything that would consume something else is
    // refused: %s and %d take other types, %Lf takes a long double, a * takes an extra int and %n
    // writes through a pointer. "%%" prints a percent sign and takes no argument, so it may stand
    // beside the one conversion.
    const Case cases[] = {
        {"%.1f", true},   {"%.2f", true},       {"%+.1f dB", true}, {"%%%.1f", true},
        {"%8.3e", true},  {"%g", true},         {"%s", false},      {"%d", false},
        {"%.1f%.1f", false}, {"%Lf", false},    {"%*f", false},     {"%.*f", false},
        {"", false},      {"no conversion", false}, {"%", false},  {"%n%f", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format ? c.format : "null");
        PARAMETER_GENERIC_INT32s p(0, nullptr, 0.0f, -1000, 1000);
        p.SetValue(15.0f);
        EXPECT_EQ(p.SetDisplayFormat(0.1f, c.format), c.accepted);
        EXPECT_EQ(p.m_hasFormat, c.accepted ? 1 : 0);
        if (!c.accepted) {
            // A refused format must leave the plain display in force: 15 shows as "15", not as
            // "1.5" from the scale of 0.1 passed with it.
            EXPECT_EQ(TextOf(p), "15");
        }
    }
}

// Every raw value the pedal's signed parameters can take comes back unchanged from its own text.
TEST(ParameterTest, IntegerTextRoundTripsEveryRawValue)
{
    struct Format {
        const char* format;
        float scale;
    };
    const Format formats[] = {{nullptr, 0.0f}, {"%.1f", 0.1f}, {"%.2f", 0.01f}};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.format ? f.format : "no format");
        PARAMETER_GENERIC_INT32s p(0, nullptr, 0.0f, -32768, 32767);
        if (f.format != nullptr) {
            ASSERT_TRUE(p.SetDisplayFormat(f.scale, f.format));
        }
        // Counted afresh for each format and capped at 10, since a systematic error would
        // otherwise report up to 65536 failures.
        int failures = 0;
        for (std::int32_t raw = -32768; raw <= 32767 && failures < 10; ++raw) {
            p.SetValue(static_cast<float>(raw));
            char text[32];
            p.GetText(text, sizeof text);
            const float parsed = p.ParseText(text);
            // Exact comparison is sound here, because a float represents every integer in this
            // range exactly.
            if (parsed != static_cast<float>(raw)) {
                ADD_FAILURE() << raw << " shown as \"" << text << "\" parses to " << parsed;
                ++failures;
            }
        }
    }
}

TEST(ParameterTest, ByteTextRoundTripsEveryRawValue)
{
    for (const std::uint8_t scale : {1, 128, 200, 255}) {
        SCOPED_TRACE(int(scale));
        PARAMETER_GENERIC_BYTEu p(0, nullptr, 0.0f, 0, 255);
        p.m_scale = scale;
        for (std::int32_t raw = 0; raw <= 255; ++raw) {
            // The division may be inexact in float, so rounding in SetValue has to bring back the
            // integer. The assertion that follows settles this before the text is involved.
            p.SetValue(static_cast<float>(raw) / static_cast<float>(scale));
            ASSERT_EQ(p.GetRaw(), raw);
            char text[32];
            p.GetText(text, sizeof text);
            // ParseText returns the value after division by the scale, not the raw byte, so it
            // goes back through SetValue before raw is compared.
            p.SetValue(p.ParseText(text));
            ASSERT_EQ(p.GetRaw(), raw) << "text \"" << text << "\"";
        }
    }
}

TEST(ParameterTest, FixedStringCopiesUpToTheNulAndZeroFills)
{
    ParameterTable table(4);
    // The last argument is the length of the character buffer in bytes. The buffer has no extra
    // byte for a terminator.
    PARAMETER_FIXEDSTRING name(2, &table, 0.0f, 0, 0, 16);
    ASSERT_NE(name.GetData(), nullptr);
    // The table hands out the parameter's own buffer, not a copy.
    EXPECT_EQ(table.GetData(2), name.GetData());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(name.GetData()[i], 0);
    }

    // A full-length name fills the whole buffer; its text is the 16 bytes and a NUL.
    table.SetString(2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Compared by length, because a full buffer holds no NUL and a string comparison would run
    // past its end.
    EXPECT_EQ(std::memcmp(name.GetData(), "ABCDEFGHIJKLMNOP", 16), 0);
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    table.GetText(2, buffer, sizeof buffer);
    EXPECT_EQ(std::memcmp(buffer, "ABCDEFGHIJKLMNOP", 16), 0);
    EXPECT_EQ(buffer[16], '\0');
    // GetText writes the 16 characters and one NUL, and leaves the remainder of the caller's
    // buffer alone.
    EXPECT_EQ(buffer[17], 'x');

    // A shorter text is read only up to its NUL (the source here is exactly 4 bytes long, so the
    // sanitizer catches any read beyond) and the rest of the buffer is cleared.
    auto shortText = std::make_unique<char[]>(4);
    std::memcpy(shortText.get(), "Bob", 4);
    table.SetString(2, shortText.get());
    EXPECT_STREQ(name.GetData(), "Bob");
    // These bytes held letters of the longer name before, so they are zero only if SetString
    // clears the tail.
    for (int i = 3; i < 16; ++i) {
        EXPECT_EQ(name.GetData()[i], 0) << i;
    }

    // Typed text is stored the same way and the value it gives is 0.
    auto typed = std::make_unique<char[]>(6);
    std::memcpy(typed.get(), "Stage", 6);
    EXPECT_EQ(table.ParseText(2, typed.get()), 0.0f);
    EXPECT_STREQ(name.GetData(), "Stage");
    EXPECT_EQ(name.GetData()[5], 0);

    // A short output buffer gets what fits and a NUL.
    char small[4];
    table.GetText(2, small, sizeof small);
    EXPECT_STREQ(small, "Sta");

    // No text leaves the name alone.
    table.SetString(2, nullptr);
    EXPECT_STREQ(name.GetData(), "Stage");

    // The value is independent of the text.
    table.SetValue(2, 0.75f);
    EXPECT_EQ(table.GetValue(2), 0.75f);
    EXPECT_STREQ(name.GetData(), "Stage");
}

TEST(ParameterTest, EmptyFixedStringIsHarmless)
{
    // A buffer of length 0 has to swallow SetString without writing, and GetText must still
    // terminate the caller's buffer.
    PARAMETER_FIXEDSTRING p(0, nullptr, 0.0f, 0, 0, 0);
    p.SetString("anything");
    char buffer[8] = "stale";
    p.GetText(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

// GTK sets the process locale from the environment; a German one writes and reads "2,5".
class GermanLocale {
public:
    GermanLocale()
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        // Copied into a string at once, because the pointer setlocale returns may be invalidated
        // by the next call to it, and TrySet makes such calls.
        m_previous = previous ? previous : "C";
        m_active = TrySet();
#ifdef KALMOR_TEST_LOCALE_DIR
        if (!m_active) {
            // A German locale generated into the build tree when the system has none.
            setenv("LOCPATH", KALMOR_TEST_LOCALE_DIR, 1);
            m_active = TrySet();
        }
#endif
    }
    // The locale belongs to the whole process, so it is restored here for the tests that follow,
    // also when the test returns early.
    ~GermanLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool Active() const { return m_active; }

private:
    static bool TrySet()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro", "German"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                // That a locale name is accepted is not enough. The test depends on the decimal
                // comma, so this is what decides, and otherwise the next name is tried.
                if (std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                    return true;
                }
            }
        }
        return false;
    }

    std::string m_previous;
    bool m_active = false;
};

TEST(ParameterTest, NumbersIgnoreAGermanProcessLocale)
{
    // Must be a named object that lives to the end of the test: the comma locale holds only while
    // it exists.
    GermanLocale german;
    if (!german.Active()) {
        GTEST_SKIP() << "no German locale is installed and none could be generated (localedef), "
                        "so the locale independence of value texts cannot be shown here";
    }
    ASSERT_EQ(std::atof("2.5"), 2.0);  // the locale really changes what the C library reads

    PARAMETER_GENERIC_INT32s p(0, nullptr, 0.0f, -1000, 1000);
    ASSERT_TRUE(p.SetDisplayFormat(0.1f, "%.1f"));
    p.SetValue(25.0f);
    // Both directions must keep the point: a formatter that followed the locale would show "2,5",
    // and a reader that followed it would stop after the 2.
    EXPECT_EQ(TextOf(p), "2.5");
    EXPECT_EQ(p.ParseText("2.5"), 25.0f);
    EXPECT_EQ(p.ParseText("2,5"), 20.0f);  // the comma ends the number

    PARAMETER_GENERIC_BYTEu b(0, nullptr, 0.0f, 0, 255);
    b.m_scale = 1;
    // A reader that followed the locale would stop at the point and give 2; only the full 2.7
    // rounds to 3.
    EXPECT_EQ(b.ParseText("2.7"), 3.0f);
}

}  // namespace
