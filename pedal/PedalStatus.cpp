/*
 * Unpacks a status reply at fixed byte offsets, up to byte 13, taking the flags as a little-endian
 * number and leaving bytes 4 to 7 unread.
 */
#include "pedal/PedalStatus.h"

PedalStatus PedalStatus::Decode(const HidReport& reply)
{
    PedalStatus status;
    status.flags = static_cast<std::uint32_t>(reply[0]) | (static_cast<std::uint32_t>(reply[1]) << 8) |
                   (static_cast<std::uint32_t>(reply[2]) << 16) | (static_cast<std::uint32_t>(reply[3]) << 24);
    status.readings[0] = reply[8];
    status.readings[1] = reply[9];
    status.readings[2] = reply[10];
    // The cast restores the sign: 0xFB becomes -5, not 251.
    status.level1 = static_cast<std::int8_t>(reply[11]);
    status.level2 = static_cast<std::int8_t>(reply[12]);
    status.controllerPosition = reply[13];
    return status;
}
