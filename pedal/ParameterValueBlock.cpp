/*
 * Converts between the pedal's little-endian 16-bit words and signed parameter values, in both
 * directions.
 */
#include "pedal/ParameterValueBlock.h"

namespace {

std::uint16_t Word(const HidReport& reply, std::size_t at)
{
    // Bytes 0x9C, 0xFF give 0xFF9C, which Decode's signed cast turns into -100.
    return static_cast<std::uint16_t>(reply[at] | (reply[at + 1] << 8));
}

}  // namespace

ParameterValueBlock ParameterValueBlock::Decode(const HidReport& reply)
{
    ParameterValueBlock block;
    block.value = static_cast<std::int16_t>(Word(reply, 0));
    block.minimum = static_cast<std::int16_t>(Word(reply, 2));
    block.maximum = static_cast<std::int16_t>(Word(reply, 4));
    block.flags = Word(reply, 6);
    block.layer1 = static_cast<std::int16_t>(Word(reply, 8));
    block.layer2 = static_cast<std::int16_t>(Word(reply, 10));
    return block;
}

HidReport EncodeParameterValue(std::int16_t value)
{
    HidReport payload{};
    // Shifting the unsigned bits keeps the sign pattern: -100 goes out as 0x9C, 0xFF.
    const auto bits = static_cast<std::uint16_t>(value);
    payload[0] = static_cast<std::uint8_t>(bits);
    payload[1] = static_cast<std::uint8_t>(bits >> 8);
    return payload;
}
