#pragma once

#include <cstdint>
#include <string>

#include "kalmor/Settings.h"
#include "tests/sim/SimulatedPedal.h"

// Whether the report starts with the command signature.
inline bool IsCommandReport(const sim::Report& bytes)
{
    const std::uint32_t signature = settings::kCommandSignature;
    return bytes[0] == static_cast<std::uint8_t>(signature) && bytes[1] == static_cast<std::uint8_t>(signature >> 8) &&
           bytes[2] == static_cast<std::uint8_t>(signature >> 16) &&
           bytes[3] == static_cast<std::uint8_t>(signature >> 24);
}

// A command report as "R group/command a0,a1,a2,a3" for a read, "W ..." for a write.
inline std::string DescribeCommand(const sim::Report& bytes)
{
    return std::string(bytes[4] ? "R " : "W ") + std::to_string(bytes[5]) + "/" + std::to_string(bytes[6]) + " " +
           std::to_string(bytes[8]) + "," + std::to_string(bytes[9]) + "," + std::to_string(bytes[10]) + "," +
           std::to_string(bytes[11]);
}
