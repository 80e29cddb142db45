/*
 * Pairs the embedded image bytes with the version from the build's settings; the span refers to
 * the static array without owning or copying it.
 */
#include "pedal/FirmwareImage.h"

#include <cstddef>

#include "kalmor/Settings.h"

// The build's image (cmake/FirmwareImage.cmake).
extern const unsigned char kFirmwareImageData[];
extern const std::size_t kFirmwareImageDataSize;

FirmwareImage EmbeddedFirmwareImage()
{
    FirmwareImage image;
    image.bytes = std::span<const std::uint8_t>(kFirmwareImageData, kFirmwareImageDataSize);
    image.major = settings::kFirmwareImageMajor;
    image.minor = settings::kFirmwareImageMinor;
    image.patch = settings::kFirmwareImagePatch;
    return image;
}
