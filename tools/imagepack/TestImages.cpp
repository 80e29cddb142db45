/*
 * Computes a fixed set of images from per-pixel formulas, so repeated runs give identical samples.
 * MakeTestImages supplies ids, names, sizes and a callback; Make walks the pixels from the top row
 * down and collects what the callback stores.
 */
#include "tools/imagepack/TestImages.h"

#include <functional>

namespace {

using Sample = std::function<void(std::int32_t x, std::int32_t y, std::uint8_t* rgba)>;

RgbImage Make(std::int32_t width, std::int32_t height, bool alpha, const Sample& sample)
{
    RgbImage image{width, height, alpha, {}};
    const int channels = alpha ? 4 : 3;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Starts as opaque black. The callback gets four bytes even for RGB images, where the
            // insert below leaves the fourth out.
            std::uint8_t rgba[4] = {0, 0, 0, 255};
            sample(x, y, rgba);
            image.samples.insert(image.samples.end(), rgba, rgba + channels);
        }
    }
    return image;
}

}  // namespace

std::vector<TestImage> MakeTestImages()
{
    std::vector<TestImage> images;
    // Width 13 makes rows of 39 bytes, which need one byte of padding. The samples stay in range:
    // red reaches 12 * 19 = 228, green 6 * 36 = 216, and blue falls to 255 - 84 - 30 = 141.
    images.push_back({kTestImageGradient, "gradient", Make(13, 7, false, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
                          p[0] = std::uint8_t(x * 19);
                          p[1] = std::uint8_t(y * 36);
                          p[2] = std::uint8_t(255 - x * 7 - y * 5);
                      })});
    // Alpha runs from 0 at x = 0 to 15 * 17 = 255 at x = 15, so premultiplication is exercised at
    // both ends and between.
    images.push_back({kTestImageAlphaRamp, "alpha-ramp", Make(16, 9, true, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
                          p[0] = 255;
                          p[1] = std::uint8_t(y * 28);
                          p[2] = 40;
                          p[3] = std::uint8_t(x * 17);
                      })});
    // Four frames of 32 x 32, each its own colour with a lighter column at the frame's number.
    images.push_back({kTestImageStrip, "strip", Make(128, 32, false, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
                          const std::int32_t frame = x / 32;
                          // The marks stand at columns 4, 10, 16 and 22 of their frames, in rows 5
                          // to 27. In frame 3 that is x = 96 + 22 = 118.
                          const bool mark = x % 32 == 4 + frame * 6 && y > 4 && y < 28;
                          p[0] = std::uint8_t(frame == 0 || frame == 3 ? 200 : 30);
                          p[1] = std::uint8_t(frame == 1 || frame == 3 ? 200 : 30);
                          p[2] = std::uint8_t(frame == 2 ? 200 : 30);
                          if (mark) {
                              p[0] = p[1] = p[2] = 250;
                          }
                      })});
    // The colour is not zero on purpose of contrast: with alpha 0, PackImageFromRgb turns 90 into
    // 0.
    images.push_back({kTestImageClearPixel, "clear-pixel", Make(1, 1, true, [](std::int32_t, std::int32_t, std::uint8_t* p) {
                          p[0] = 90;
                          p[1] = 90;
                          p[2] = 90;
                          p[3] = 0;
                      })});
    images.push_back({kPageBackgroundImage, "page-background", Make(640, 650, false, [](std::int32_t, std::int32_t y, std::uint8_t* p) {
                          // Falls by one every 13 rows, from 72 at the top to 72 - 49 = 23 in row
                          // 649.
                          const std::uint8_t shade = std::uint8_t(72 - y / 13);
                          p[0] = shade;
                          p[1] = std::uint8_t(shade + 6);
                          p[2] = std::uint8_t(shade + 4);
                      })});
    return images;
}
