/*
 * Checks that drawing a rectangular piece of an image is cut to the image's bounds and leaves the
 * rest of the page untouched. Each case repaints the page white, draws one piece and reads back a
 * single page row, whose pixels encode the image column and row they came from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ControlFixture.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/ImagePieces.h"

namespace {

using controltest::ControlTest;
using controltest::Source;

constexpr std::int32_t kImage = 701;  // 20 x 10
constexpr std::uint8_t kTag = 1;

class ImagePiecesTest : public ControlTest {
protected:
    std::vector<PackEntry> Images() const override { return {{kImage, 20, 10, kTag}}; }
    void SetUp() override
    {
        ControlTest::SetUp();
        // The base SetUp has to run first, since it writes the pack and starts the toolkit that
        // this lookup depends on.
        m_image = GetBitmapManager()->GetBitmap(kImage, true);
        ASSERT_NE(m_image, nullptr);
    }
    void TearDown() override
    {
        // Released before the base TearDown shuts the toolkit down.
        GetBitmapManager()->Release(m_image);
        ControlTest::TearDown();
    }
    std::vector<Source> Drawn(const CCPoint& at, const CCPoint& source, const CCSize& size)
    {
        Repaint();
        DrawImagePiece(m_context.get(), m_image, at, source, size);
        return Row(52, 40, 70);
    }
    // Builds the expected row: blank pixels, then count consecutive image columns, then blanks up
    // to 30, the width Drawn reads from x = 40 to 69. A default Source stands for white.
    static std::vector<Source> Columns(std::int32_t blankBefore, std::int32_t first, std::int32_t count, std::int32_t y)
    {
        std::vector<Source> row(static_cast<std::size_t>(blankBefore));
        for (std::int32_t i = 0; i < count; ++i) {
            row.push_back({kTag, first + i, y});
        }
        row.resize(30);
        return row;
    }

    CCBitmap* m_image = nullptr;
};

TEST_F(ImagePiecesTest, PieceIsCutToTheImageAndAnEmptyPieceDrawsNothing)
{
    struct Case {
        const char* name;
        CCPoint source;
        CCSize size;
        std::vector<Source> row;  // page row 52 from x = 40, the piece drawn at (40, 50)
    };
    // Page row 52 is the piece's third row, so a source starting at row 2 shows image row 4.
    // Cutting on the left does not shift the piece: from -3 with width 6, three pixels stay blank
    // and columns 0 to 2 follow.
    const Case cases[] = {
        {"inside", {2, 2}, {5, 4}, Columns(0, 2, 5, 4)},
        {"no width", {0, 0}, {0, 10}, Columns(0, 0, 0, 0)},
        {"negative width", {0, 0}, {-5, 10}, Columns(0, 0, 0, 0)},
        {"no height", {0, 0}, {10, 0}, Columns(0, 0, 0, 0)},
        {"past the right edge", {15, 0}, {12, 10}, Columns(0, 15, 5, 2)},
        {"before the left edge", {-3, 0}, {6, 10}, Columns(3, 0, 3, 2)},
        {"wholly outside", {25, 0}, {6, 10}, Columns(0, 0, 0, 0)},
        {"taller than the image", {0, 8}, {4, 10}, Columns(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Drawn({40, 50}, c.source, c.size), c.row) << c.name;
    }
    // Row 52 alone cannot tell a cut piece from one not drawn at all, so this checks that image
    // rows 8 and 9 did land on page rows 50 and 51.
    Repaint();
    DrawImagePiece(m_context.get(), m_image, {40, 50}, {0, 8}, {4, 10});
    EXPECT_EQ(At(40, 50), (Source{kTag, 0, 8}));
    EXPECT_EQ(At(40, 51), (Source{kTag, 0, 9}));
    EXPECT_EQ(At(40, 52), Source{}) << "rows past the image's bottom stay clear";
}

}  // namespace
