#pragma once

#include <array>
#include <cstdint>
#include <span>

// Where the pedal keeps a parameter: the block is the command number in group 5; section, item
// and variant are argument bytes 0 to 2 of the block's read and write commands.
struct ParameterAddress {
    std::int32_t index;
    std::uint8_t block;
    std::uint8_t section;  // effect slot, effect or global setting
    std::uint8_t item;     // the parameter within the section
    std::uint8_t variant;  // 0, or 1 for LFO B
};

inline constexpr std::int32_t kParameterTableSize = 283;
inline constexpr std::int32_t kFirstAddressedParameter = 10;
inline constexpr std::int32_t kLastAddressedParameter = 117;
// p34 to p84 have two layer copies each, at p + 84 (118-168) and p + 135 (169-219).
inline constexpr std::int32_t kFirstLayeredParameter = 34;
inline constexpr std::int32_t kLastLayeredParameter = 84;
inline constexpr std::int32_t kLayer1Offset = 84;
inline constexpr std::int32_t kLayer2Offset = 135;
inline constexpr std::int32_t kLastLayerCopy = kLastLayeredParameter + kLayer2Offset;
// Variant bits of a write to a layer copy.
inline constexpr std::uint8_t kVariantLayer1 = 2;
inline constexpr std::uint8_t kVariantLayer2 = 4;
// p73 and p113 are shown by 37-item curve menus whose item 9 is "Linear": the editor's value is the
// pedal's + 9.
inline constexpr std::int32_t kCurveMenuOffset = 9;

constexpr bool HasCurveOffset(std::int32_t index)
{
    return index == 73 || index == 113;
}

constexpr bool IsLayered(std::int32_t index)
{
    return index >= kFirstLayeredParameter && index <= kLastLayeredParameter;
}

// A no-address row, which no index in use reaches, then one row per parameter p10 to p117 in
// index order.
inline constexpr std::array<ParameterAddress, 109> kParameterAddressTable = {{
    {0, 255, 255, 255, 255},
    {10, 13, 0, 0, 0},
    {11, 13, 1, 0, 0},
    {12, 13, 2, 0, 0},
    {13, 13, 3, 0, 0},
    {14, 5, 0, 0, 0},
    {15, 5, 0, 1, 0},
    {16, 5, 0, 2, 0},
    {17, 5, 0, 3, 0},
    {18, 5, 1, 0, 0},
    {19, 5, 1, 1, 0},
    {20, 5, 1, 2, 0},
    {21, 5, 1, 3, 0},
    {22, 5, 2, 0, 0},
    {23, 5, 2, 1, 0},
    {24, 5, 2, 2, 0},
    {25, 5, 2, 3, 0},
    {26, 5, 3, 0, 0},
    {27, 5, 3, 1, 0},
    {28, 5, 3, 2, 0},
    {29, 5, 3, 3, 0},
    {30, 5, 4, 0, 0},
    {31, 5, 4, 1, 0},
    {32, 5, 4, 2, 0},
    {33, 5, 4, 3, 0},
    {34, 6, 0, 0, 0},
    {35, 6, 0, 1, 0},
    {36, 6, 0, 2, 0},
    {37, 6, 0, 3, 0},
    {38, 6, 1, 0, 0},
    {39, 6, 1, 1, 0},
    {40, 6, 1, 2, 0},
    {41, 6, 1, 3, 0},
    {42, 6, 1, 4, 0},
    {43, 6, 2, 0, 0},
    {44, 6, 2, 1, 0},
    {45, 6, 2, 2, 0},
    {46, 6, 2, 3, 0},
    {47, 6, 2, 17, 0},
    {48, 6, 2, 4, 0},
    {49, 6, 2, 15, 0},
    {50, 6, 2, 5, 0},
    {51, 6, 2, 6, 0},
    {52, 6, 2, 7, 0},
    {53, 6, 2, 8, 0},
    {54, 6, 2, 9, 0},
    {55, 6, 2, 10, 0},
    {56, 6, 2, 11, 0},
    {57, 6, 2, 12, 0},
    {58, 6, 2, 13, 0},
    {59, 6, 2, 14, 0},
    {60, 6, 2, 16, 0},
    {61, 6, 2, 5, 1},
    {62, 6, 2, 6, 1},
    {63, 6, 2, 7, 1},
    {64, 6, 2, 8, 1},
    {65, 6, 2, 9, 1},
    {66, 6, 2, 10, 1},
    {67, 6, 2, 11, 1},
    {68, 6, 2, 12, 1},
    {69, 6, 2, 13, 1},
    {70, 6, 2, 14, 1},
    {71, 6, 2, 16, 1},
    {72, 6, 3, 0, 0},
    {73, 6, 3, 1, 0},
    {74, 6, 3, 2, 0},
    {75, 6, 3, 3, 0},
    {76, 6, 3, 4, 0},
    {77, 6, 3, 5, 0},
    {78, 6, 3, 6, 0},
    {79, 6, 3, 7, 0},
    {80, 6, 3, 8, 0},
    {81, 6, 3, 9, 0},
    {82, 6, 3, 10, 0},
    {83, 6, 4, 0, 0},
    {84, 6, 4, 1, 0},
    {85, 7, 0, 0, 0},
    {86, 7, 1, 0, 0},
    {87, 7, 2, 0, 0},
    {88, 7, 3, 0, 0},
    {89, 7, 4, 0, 0},
    {90, 7, 5, 0, 0},
    {91, 7, 6, 0, 0},
    {92, 7, 7, 0, 0},
    {93, 7, 8, 0, 0},
    {94, 7, 9, 0, 0},
    {95, 7, 10, 0, 0},
    {96, 7, 11, 0, 0},
    {97, 7, 12, 0, 0},
    {98, 7, 13, 0, 0},
    {99, 7, 14, 0, 0},
    {100, 7, 15, 0, 0},
    {101, 7, 16, 0, 0},
    {102, 7, 17, 0, 0},
    {103, 7, 18, 0, 0},
    {104, 7, 22, 0, 0},
    {105, 7, 19, 0, 0},
    {106, 7, 25, 0, 0},
    {107, 7, 27, 0, 0},
    {108, 7, 26, 0, 0},
    {109, 7, 21, 0, 0},
    {110, 7, 20, 0, 0},
    {111, 7, 23, 0, 0},
    {112, 7, 24, 0, 0},
    {113, 7, 28, 0, 0},
    {114, 7, 29, 0, 0},
    {115, 7, 30, 0, 0},
    {116, 7, 31, 0, 0},
    {117, 7, 32, 0, 0},}};

// The 108 rows of p10 to p117.
inline constexpr std::span<const ParameterAddress> ParameterAddressRows()
{
    return std::span<const ParameterAddress>(kParameterAddressTable).subspan(1);
}

// The row of an index 10 to 117, or of the base of a layer copy (118 to 219); the no-address row
// for any other index.
const ParameterAddress& FindParameterAddress(std::int32_t index);
