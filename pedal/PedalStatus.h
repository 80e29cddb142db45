#pragma once

#include <cstdint>

#include "pedal/HidCommandReport.h"

// The reply of kSysStatus.
struct PedalStatus {
    static constexpr std::uint32_t kLed0 = 1u << 0;
    static constexpr std::uint32_t kLed1 = 1u << 1;
    static constexpr std::uint32_t kEdited = 1u << 2;
    static constexpr std::uint32_t kParametersChanged = 1u << 3;  // read ChangedParameterSets
    static constexpr std::uint32_t kPresetLoaded = 1u << 4;       // read the preset again; waits: done
    static constexpr std::uint32_t kPresetReload = 1u << 5;       // read the preset again; waits: failed
    static constexpr std::uint32_t kOn = 1u << 6;
    static constexpr std::uint32_t kMenusChanged = 1u << 7;  // rebuild the preset menus
    static constexpr std::uint32_t kLocked = 1u << 8;

    std::uint32_t flags = 0;
    std::uint8_t readings[3] = {0, 0, 0};  // bytes 8 to 10, for the page's meters
    std::int8_t level1 = 0;
    std::int8_t level2 = 0;
    std::uint8_t controllerPosition = 255;  // 255: none

    static PedalStatus Decode(const HidReport& reply);
    bool Has(std::uint32_t bit) const { return (flags & bit) != 0; }
    // What the page's level displays receive: level × 64 − 4672.
    static std::int16_t LevelForPage(std::int8_t level) { return static_cast<std::int16_t>(level * 64 - 4672); }
};
