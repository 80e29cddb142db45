/*
 * Checks the buffer that holds a window's pixels and the way a flush leads to a redraw. Store
 * clips a rectangle of the page against both page and buffer, converts R, G, B, X to B, G, R, 0xFF
 * and returns the rectangle it wrote. FlushRect on the fake window stores the pixels on the
 * calling thread; the redraw then happens at once on the main thread or is posted for it. The Page
 * helper puts each pixel's position into its colour, so a misplaced pixel can be recognised.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/FrontBuffer.h"
#include "platform/fake/FakeWindowTarget.h"

namespace {

using platform::PageImage;
using platform::PixelRect;

// A top-down R, G, B, X page whose pixel (x, y) reads (x, y, 200, 7).
struct Page {
    Page(std::int32_t w, std::int32_t h) : bytes(static_cast<std::size_t>(w) * h * 4)
    {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * w + x) * 4];
                // Column and row fit in a byte without wrapping for the page sizes used here, at
                // most 32.
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = 200;
                p[3] = 7;
            }
        }
        // Points into this object's own bytes, so the image is valid only as long as the Page; a
        // copied Page would still point at the original's bytes.
        image = {bytes.data(), w, h, static_cast<std::size_t>(w) * 4};
    }
    std::vector<std::uint8_t> bytes;
    PageImage image;
};

TEST(FrontBufferTest, StoreConvertsAndClipsToPageAndBuffer)
{
    const struct {
        const char* what;
        PixelRect source;
        std::int32_t x, y;
        // What remains after both clips, in buffer coordinates. A source starting at -3 loses
        // three columns, so destination 5 becomes 8; a destination of -4 drops the first four
        // columns, so a six-wide source fills only columns 0 and 1.
        PixelRect written;
    } cases[] = {
        {"inside both", {2, 3, 6, 5}, 2, 3, {2, 3, 6, 5}},
        {"moved", {0, 0, 2, 2}, 10, 11, {10, 11, 12, 13}},
        {"source past the page", {28, 28, 40, 40}, 0, 0, {0, 0, 4, 4}},
        {"source left of the page", {-3, 0, 2, 1}, 5, 5, {8, 5, 10, 6}},
        {"destination left of the buffer", {0, 0, 6, 2}, -4, 0, {0, 0, 2, 2}},
        {"destination past the buffer", {0, 0, 6, 6}, 18, 19, {18, 19, 20, 20}},
        {"nothing left", {0, 0, 6, 6}, 20, 0, {}},
        {"empty source", {3, 3, 3, 9}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        Page page(32, 32);
        // A fresh buffer per case, so that pixels outside the written rectangle must still be the
        // initial white.
        platform::FrontBuffer buffer(20, 20);
        const PixelRect written = buffer.Store(page.image, c.source, c.x, c.y);
        EXPECT_EQ(written, c.written) << c.what;
        buffer.Read([&](const std::uint8_t* p, std::size_t stride, std::int32_t w, std::int32_t h) {
            for (std::int32_t y = 0; y < h; ++y) {
                for (std::int32_t x = 0; x < w; ++x) {
                    const std::uint8_t* at = p + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
                    // Right and bottom are exclusive, so an empty rectangle contains no pixel.
                    const bool inside = x >= written.left && x < written.right && y >= written.top && y < written.bottom;
                    // Page pixel that lands here: moved back by the destination offset.
                    const std::int32_t px = x - c.x + c.source.left;
                    const std::int32_t py = y - c.y + c.source.top;
                    // Blue comes first in the buffer: the constant 200 leads, then row, then
                    // column. The page's fourth byte, 7, must not come through and becomes 0xFF.
                    const std::array<std::uint8_t, 4> want =
                        inside ? std::array<std::uint8_t, 4>{200, static_cast<std::uint8_t>(py), static_cast<std::uint8_t>(px), 0xFF}
                               : std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF};
                    const std::array<std::uint8_t, 4> got{at[0], at[1], at[2], at[3]};
                    ASSERT_EQ(got, want) << c.what << " at " << x << "," << y;
                }
            }
        });
    }
}

TEST(FrontBufferTest, FlushOnMainThreadRedrawsAtOnce)
{
    Page page(8, 8);
    platform::FakeWindowTarget window(8, 8);
    window.FlushRect(page.image, {1, 1, 3, 4}, 1, 1);
    EXPECT_EQ(window.Redrawn(), (std::vector<PixelRect>{{1, 1, 3, 4}}));
    EXPECT_TRUE(window.Posted().empty());
    // Column 2, row 3 reads as blue 200, green 3, red 2.
    EXPECT_EQ(window.PixelAt(2, 3), (std::array<std::uint8_t, 4>{200, 3, 2, 0xFF}));
}

TEST(FrontBufferTest, FlushFromAnotherThreadPostsTheRectangleWithoutWaiting)
{
    Page page(8, 8);
    platform::FakeWindowTarget window(8, 8);
    std::thread worker([&] { window.FlushRect(page.image, {4, 4, 8, 8}, 4, 4); });
    // Joining first shows that the flush returns without the main loop running, and makes the
    // reads below free of races.
    worker.join();

    // The pixels are there already; only the redraw waits for the main loop.
    EXPECT_EQ(window.PixelAt(5, 6), (std::array<std::uint8_t, 4>{200, 6, 5, 0xFF}));
    EXPECT_TRUE(window.Redrawn().empty());
    EXPECT_EQ(window.Posted(), (std::vector<PixelRect>{{4, 4, 8, 8}}));
    // Stands in for the main loop: the posted rectangle is redrawn and leaves the queue.
    window.RunPosted();
    EXPECT_EQ(window.Redrawn(), (std::vector<PixelRect>{{4, 4, 8, 8}}));
    EXPECT_TRUE(window.Posted().empty());
}

TEST(FrontBufferTest, FlushThatWritesNothingAsksForNoRedraw)
{
    Page page(8, 8);
    platform::FakeWindowTarget window(8, 8);
    // Column 8 is the first one past an 8-wide buffer, so clipping leaves nothing.
    window.FlushRect(page.image, {0, 0, 4, 4}, 8, 0);
    // A page without pixels writes nothing either.
    window.FlushRect(PageImage{}, {0, 0, 4, 4}, 0, 0);
    EXPECT_TRUE(window.Redrawn().empty());
}

}  // namespace
