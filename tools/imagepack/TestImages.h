#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/imagepack/PackImage.h"

// The small set of images the pack tool's tests pack and load back: a 24-bit image whose rows need
// padding, a 32-bit image with an alpha ramp, a strip of four frames, a single transparent pixel
// and an image of the page's size.
struct TestImage {
    std::uint32_t id = 0;
    std::string name;
    RgbImage image;
};

inline constexpr std::uint32_t kTestImageGradient = 60001;
inline constexpr std::uint32_t kTestImageAlphaRamp = 60002;
inline constexpr std::uint32_t kTestImageStrip = 60003;
inline constexpr std::uint32_t kTestImageClearPixel = 60004;
// 640 x 650 under the page background's id: a dark fill, lighter towards the top.
inline constexpr std::uint32_t kPageBackgroundImage = 200;

std::vector<TestImage> MakeTestImages();
