#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Every report of the pedal link is 16 bytes with report id 0.
inline constexpr std::size_t kHidReportLength = 16;
inline constexpr std::uint8_t kHidReportId = 0;

using HidReport = std::array<std::uint8_t, kHidReportLength>;
using HidCommandArgs = std::array<std::uint8_t, 4>;

// The output report that opens every pedal command (little-endian on the wire).
struct HidCommandReport {
    static constexpr std::uint8_t kDirectionWrite = 0;
    static constexpr std::uint8_t kDirectionRead = 1;

    std::uint32_t signature = 0;
    std::uint8_t direction = kDirectionWrite;
    std::uint8_t group = 0;
    std::uint16_t command = 0;
    HidCommandArgs args{};
    std::array<std::uint8_t, 4> reserved{};

    // A command with the build's command signature.
    static HidCommandReport Make(bool read, std::uint8_t group, std::uint8_t command, const HidCommandArgs& args);

    HidReport Encode() const;
};
