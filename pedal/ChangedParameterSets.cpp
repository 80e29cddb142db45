#include "pedal/ChangedParameterSets.h"

namespace {

// One run of bits of a word: bit b names (block, section, b - firstBit), or for the global block
// (section = b - firstBit, item 0).
struct ChangeGroup {
    std::uint8_t word;
    std::uint8_t firstBit;
    std::uint8_t bitCount;
    std::uint8_t block;
    std::uint8_t section;
    bool bitIsSection;
};

constexpr ChangeGroup kChangeGroups[] = {
    {0, 0, 6, 5, 0, false},    // effect slot 0: gate
    {0, 6, 6, 5, 1, false},    // 1: compressor
    {0, 12, 6, 5, 2, false},   // 2: LFO
    {0, 18, 6, 5, 3, false},   // 3: volume
    {0, 24, 6, 5, 4, false},   // 4: limiter
    {1, 0, 10, 6, 0, false},   // gate
    {1, 10, 12, 6, 1, false},  // compressor
    {1, 22, 10, 6, 4, false},  // limiter
    {2, 0, 19, 6, 2, false},   // LFO
    {2, 19, 13, 6, 3, false},  // volume
    {3, 0, 32, 7, 0, true},    // global settings 0-31
};

}  // namespace

ChangedParameterSets ChangedParameterSets::Decode(const HidReport& reply)
{
    ChangedParameterSets sets;
    for (std::size_t w = 0; w < sets.words.size(); ++w) {
        sets.words[w] = static_cast<std::uint32_t>(reply[4 * w]) | (static_cast<std::uint32_t>(reply[4 * w + 1]) << 8) |
                        (static_cast<std::uint32_t>(reply[4 * w + 2]) << 16) |
                        (static_cast<std::uint32_t>(reply[4 * w + 3]) << 24);
    }
    return sets;
}

void ChangedParameterSets::ForEachChange(
    const std::function<void(std::uint8_t block, std::uint8_t section, std::uint8_t item)>& changed) const
{
    for (const ChangeGroup& group : kChangeGroups) {
        for (std::uint8_t i = 0; i < group.bitCount; ++i) {
            if ((words[group.word] >> (group.firstBit + i)) & 1u) {
                if (group.bitIsSection) {
                    changed(group.block, i, 0);
                } else {
                    changed(group.block, group.section, i);
                }
            }
        }
    }
}
