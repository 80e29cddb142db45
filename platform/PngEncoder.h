#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// An opaque picture in memory: rows top-down, `rowBytes` apart, each pixel four bytes R, G, B and
// one that is not read (the layout of the editor's offscreen page).
struct RgbxPicture {
    const std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t rowBytes = 0;
};

// Turns a picture into the bytes of a PNG file (8-bit RGB, no alpha). Needs no display.
class PngEncoder {
public:
    virtual ~PngEncoder() = default;
    // False, with `png` empty, for a picture without pixels, with rows shorter than its width or
    // too large to encode.
    virtual bool Encode(const RgbxPicture& picture, std::vector<std::uint8_t>& png) = 0;
};

}  // namespace platform
