/*
 * Maps a parameter index to its row in the address table, folding layer copies onto their base
 * parameter; the compile-time order check is what allows direct indexing instead of a search.
 */
#include "pedal/ParameterAddress.h"

namespace {

constexpr bool RowsInIndexOrder()
{
    for (std::size_t i = 1; i < kParameterAddressTable.size(); ++i) {
        if (kParameterAddressTable[i].index != kFirstAddressedParameter + static_cast<std::int32_t>(i) - 1) {
            return false;
        }
    }
    return true;
}

static_assert(RowsInIndexOrder(), "one row per parameter p10 to p117, in index order");

}  // namespace

const ParameterAddress& FindParameterAddress(std::int32_t index)
{
    std::int32_t base = index;
    if (index >= kFirstLayeredParameter + kLayer2Offset && index <= kLastLayerCopy) {
        // Index 203 lies in 169 to 219, so its base is 68; index 118 takes the other branch and
        // gives 34.
        base = index - kLayer2Offset;
    } else if (index >= kFirstLayeredParameter + kLayer1Offset && index <= kLastLayeredParameter + kLayer1Offset) {
        base = index - kLayer1Offset;
    }
    if (base < kFirstAddressedParameter || base > kLastAddressedParameter) {
        return kParameterAddressTable[0];
    }
    // The + 1 steps over the no-address row: p10 is at position 1.
    return kParameterAddressTable[static_cast<std::size_t>(base - kFirstAddressedParameter + 1)];
}
