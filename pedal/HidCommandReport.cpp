/*
 * Builds the command that opens a pedal transaction: Make fills the fields, and Encode places each
 * byte by hand, so host byte order and struct padding never reach the wire.
 */
#include "pedal/HidCommandReport.h"

#include "kalmor/Settings.h"

HidCommandReport HidCommandReport::Make(bool read, std::uint8_t group, std::uint8_t command, const HidCommandArgs& args)
{
    HidCommandReport report;
    report.signature = settings::kCommandSignature;
    report.direction = read ? kDirectionRead : kDirectionWrite;
    report.group = group;
    report.command = command;
    report.args = args;
    return report;
}

HidReport HidCommandReport::Encode() const
{
    HidReport bytes{};
    // Low byte first: 0x11223344 goes out as 44 33 22 11.
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(signature >> (8 * i));
    }
    bytes[4] = direction;
    bytes[5] = group;
    bytes[6] = static_cast<std::uint8_t>(command);
    bytes[7] = static_cast<std::uint8_t>(command >> 8);
    for (int i = 0; i < 4; ++i) {
        bytes[8 + i] = args[i];
        bytes[12 + i] = reserved[i];
    }
    return bytes;
}
