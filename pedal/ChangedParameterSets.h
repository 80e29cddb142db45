#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "pedal/HidCommandReport.h"

// The reply of kPresetChangedSets: four words whose set bits each name one (block, section, item)
// whose address-table rows are to be read again.
struct ChangedParameterSets {
    std::array<std::uint32_t, 4> words{};

    static ChangedParameterSets Decode(const HidReport& reply);

    // Calls `changed` for every set bit, in the order of the layout: word 0's five effect slots,
    // word 1's gate, compressor and limiter, word 2's LFO and volume, then word 3; within each
    // group from the lowest bit up. Bits outside the layout (30 and 31 of word 0) are passed over.
    void ForEachChange(const std::function<void(std::uint8_t block, std::uint8_t section, std::uint8_t item)>& changed) const;
};
