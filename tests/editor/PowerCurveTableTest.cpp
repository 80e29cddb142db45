/*
 * Builds power curve tables through BuildPowerCurveTable and checks their values, shape and
 * limits. Table turns the raw bytes back into integers, and the tests compare those with worked
 * numbers, with a floating-point formula or with the table of another code. Negative codes bend
 * the curve below the straight line of code 0, positive codes above it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "editor/PowerCurveTable.h"

namespace {

// Entries wider than 8 bits are read low byte first: entry 64 of code 0 takes bytes 128 and 129,
// 0x00 and 0x80, giving 32768.
std::array<std::uint32_t, kPowerCurvePoints> Table(std::int8_t code, std::uint8_t bits)
{
    std::array<std::uint8_t, kPowerCurvePoints * 2> bytes{};
    BuildPowerCurveTable(code, bytes.data(), bits);
    const std::size_t width = bits > 8 ? 2 : 1;
    std::array<std::uint32_t, kPowerCurvePoints> values{};
    for (std::size_t i = 0; i < kPowerCurvePoints; ++i) {
        values[i] = bytes[i * width] | (width == 2 ? bytes[i * width + 1] << 8 : 0);
    }
    return values;
}

TEST(PowerCurveTable, EntriesFollowThePowerOfTheCode)
{
    struct Case {
        std::int8_t code;
        std::size_t index;
        std::uint32_t value;
    };
    // With x = index / 128, code -2 is 65536 * x^2, so index 64 gives 16384. Code 2 mirrors it:
    // 65535 - 16384 = 49151. Full scale stops at 65535 because 65536 does not fit in 16 bits.
    const Case cases[] = {
        {0, 1, 512},       {0, 64, 32768},  {0, 127, 65024}, {0, 128, 65535},
        {-2, 64, 16384},   {2, 64, 49151},  {2, 1, 1019},    {-1, 64, 24576},  // mean of 32768 and 16384
        {-14, 1, 1},       // a zero is stored as 1
        {-14, 64, 256},    {14, 127, 65535}, {-3, 64, 12288},  {3, 64, 53247},
        {-14, 0, 0},       {14, 0, 0},       {14, 128, 65535},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Table(c.code, 16)[c.index], c.value) << "code " << int(c.code) << " at " << c.index;
    }
}

TEST(PowerCurveTable, EveryCodeRisesFromZeroToFullScale)
{
    for (int code = -17; code <= 17; ++code) {
        const auto table = Table(static_cast<std::int8_t>(code), 16);
        EXPECT_EQ(table[0], 0u) << code;
        EXPECT_EQ(table[128], 65535u) << code;
        for (std::size_t i = 1; i < kPowerCurvePoints; ++i) {
            ASSERT_GE(table[i], table[i - 1]) << "code " << code << " at " << i;
            ASSERT_GE(table[i], 1u) << "code " << code << " at " << i;
        }
        const bool below = table[64] < 32768;
        EXPECT_EQ(below, code < 0) << code;
    }
}

TEST(PowerCurveTable, HighestPowersStayExact)
{
    // Code 17 takes the mean of x^9 and x^10; 127^10 does not fit in 64 bits.
    const auto table = Table(-17, 16);
    for (const std::size_t i : {64u, 100u, 120u, 127u}) {
        const double x = static_cast<double>(i) / 128.0;
        const double expected = (65536.0 * std::pow(x, 9) + 65536.0 * std::pow(x, 10)) / 2.0;
        EXPECT_NEAR(static_cast<double>(table[i]), expected, 1.5) << i;
    }
    // Positive codes are the negative ones turned end for end, so entry 1 of code 17 is 65535 less
    // entry 127 of code -17.
    EXPECT_EQ(Table(17, 16)[128 - 127], 65535u - table[127]);
}

TEST(PowerCurveTable, CodesAndBitsAreClamped)
{
    EXPECT_EQ(Table(-100, 16), Table(-17, 16));
    EXPECT_EQ(Table(100, 16), Table(17, 16));
    EXPECT_EQ(Table(0, 40), Table(0, 16));
    // Eight bits: one byte an entry.
    const auto eight = Table(0, 8);
    EXPECT_EQ(eight[64], 128u);
    EXPECT_EQ(eight[128], 255u);
    // No bits at all counts as one.
    const auto one = Table(0, 0);
    EXPECT_EQ(one[0], 0u);
    EXPECT_EQ(one[64], 1u);
    EXPECT_EQ(one[128], 1u);
}

}  // namespace
