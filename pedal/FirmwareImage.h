#pragma once

#include <cstdint>
#include <span>

// The product id under which a pedal in its firmware-update mode appears on the bus.
inline constexpr std::uint16_t kFirmwareModeProductId = 0x8003;

// major x 65536 + minor x 256 + patch, the order in which versions compare.
constexpr std::uint32_t FirmwareVersionNumber(std::uint8_t major, std::uint8_t minor, std::uint8_t patch)
{
    return (std::uint32_t{major} << 16) | (std::uint32_t{minor} << 8) | patch;
}

// A firmware image for the pedal and its version. Its bytes are opaque: they are written out
// as they are, for the updater.
struct FirmwareImage {
    std::span<const std::uint8_t> bytes;
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t patch = 0;

    bool Empty() const { return bytes.empty(); }
    std::uint32_t VersionNumber() const { return FirmwareVersionNumber(major, minor, patch); }
};

// The image the build embedded; empty when it was given none.
FirmwareImage EmbeddedFirmwareImage();
