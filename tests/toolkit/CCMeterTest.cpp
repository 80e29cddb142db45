#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ControlFixture.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCMeter.h"

namespace {

using controltest::ControlTest;
using controltest::Source;

constexpr std::int32_t kVerticalBack = 201;  // 6 x 100
constexpr std::int32_t kVerticalFill = 202;  // 6 x 100
constexpr std::int32_t kShortFill = 203;     // 6 x 40
constexpr std::int32_t kHorizontalBack = 204;  // 100 x 4
constexpr std::int32_t kHorizontalFill = 205;  // 100 x 4
constexpr std::uint8_t kBack = 1;
constexpr std::uint8_t kFill = 2;

class CCMeterTest : public ControlTest {
protected:
    std::vector<PackEntry> Images() const override
    {
        return {{kVerticalBack, 6, 100, kBack},  {kVerticalFill, 6, 100, kFill},     {kShortFill, 6, 40, kFill},
                {kHorizontalBack, 100, 4, kBack}, {kHorizontalFill, 100, 4, kFill}};
    }

    // The source of every row of the column x = 12 from the meter's top at y = 20.
    std::vector<Source> Column() const
    {
        std::vector<Source> column;
        for (std::int32_t y = 20; y < 120; ++y) {
            column.push_back(At(12, y));
        }
        return column;
    }
};

TEST_F(CCMeterTest, VerticalMeterFillsFromTheChosenEdgeWithTheChosenPart)
{
    // 100 rows, range 0..255, value 128: 50 rows filled, 50 left.
    struct Case {
        std::int32_t direction;
        std::int32_t firstFilledRow;  // on the page, from the meter's top
        std::int32_t firstSourceRow;  // of the fill image
    };
    const Case cases[] = {
        {0, 50, 50},  // grows from the bottom, showing the image's lower part
        {1, 0, 0},    // from the top, its upper part
        {2, 50, 0},   // from the bottom, its upper part
        {3, 0, 50},   // from the top, its lower part
    };
    for (const Case& c : cases) {
        auto* meter = Add(new CCMeter(285, {10, 20}, kVerticalBack, kVerticalFill, 0, 255, 128, false, nullptr, 0));
        ASSERT_EQ(meter->GetRect(), (CCRect{10, 20, 16, 120}));
        meter->SetFillDirection(c.direction);
        Repaint();
        const std::vector<Source> column = Column();
        for (std::int32_t row = 0; row < 100; ++row) {
            const bool filled = row >= c.firstFilledRow && row < c.firstFilledRow + 50;
            const Source expected = filled ? Source{kFill, 2, c.firstSourceRow + row - c.firstFilledRow}
                                           : Source{kBack, 2, row};
            ASSERT_EQ(column[static_cast<std::size_t>(row)], expected) << "direction " << c.direction << " row " << row;
        }
        delete meter;
    }
}

TEST_F(CCMeterTest, HorizontalMeterFillsFromLeftOrRightAndNeverItsLastColumn)
{
    struct Case {
        std::int32_t direction;
        std::int32_t value;  // of 0..100 over 100 columns
        std::int32_t firstFilled, filled;
    };
    const Case cases[] = {
        {0, 30, 0, 30},
        {1, 30, 70, 30},
        {0, 100, 0, 99},  // full: the last column stays empty
        {1, 100, 1, 99},
        {0, 0, 0, 0},
        {0, -20, 0, 0},
        {0, 250, 0, 99},  // far past the maximum
        {4, 50, 0, 0},    // no such direction: background only
    };
    for (const Case& c : cases) {
        auto* meter =
            Add(new CCMeter(285, {10, 20}, kHorizontalBack, kHorizontalFill, 0, 100, c.value, true, nullptr, 0));
        meter->SetFillDirection(c.direction);
        Repaint();
        for (std::int32_t x = 0; x < 100; ++x) {
            const bool filled = x >= c.firstFilled && x < c.firstFilled + c.filled;
            const Source expected = filled ? Source{kFill, x - c.firstFilled, 1} : Source{kBack, x, 1};
            ASSERT_EQ(At(10 + x, 21), expected) << "direction " << c.direction << " value " << c.value << " x " << x;
        }
        delete meter;
    }
}

TEST_F(CCMeterTest, FillStaysInsideItsImage)
{
    // A fill image shorter than the meter: only its own 40 rows are drawn.
    auto* meter = Add(new CCMeter(285, {10, 20}, kVerticalBack, kShortFill, 0, 100, 100, false, nullptr, 0));
    meter->SetFillDirection(1);
    Repaint();
    const std::vector<Source> column = Column();
    EXPECT_EQ(column[39], (Source{kFill, 2, 39}));
    EXPECT_EQ(column[40], (Source{kBack, 2, 40}));
    EXPECT_EQ(column[99], (Source{kBack, 2, 99}));

    // A value past the maximum fills nothing; nor does an empty range.
    meter->SetFillDirection(0);
    meter->m_value = 150;
    Repaint();
    EXPECT_EQ(Column()[99], (Source{kBack, 2, 99}));
    meter->SetRange(30, 30);
    meter->m_value = 30;
    Repaint();
    EXPECT_EQ(Column()[99], (Source{kBack, 2, 99}));
}

TEST_F(CCMeterTest, SizedByItsImagesAndGivesThemBack)
{
    auto* both = Add(new CCMeter(285, {5, 6}, kHorizontalBack, kVerticalFill, 0, 10, 0, true, nullptr, 0));
    auto* fillOnly = Add(new CCMeter(285, {5, 6}, 0, kVerticalFill, 0, 10, 0, false, nullptr, 0));
    auto* neither = Add(new CCMeter(285, {5, 6}, 0, 999, 0, 10, 0, false, nullptr, 0));
    EXPECT_EQ(both->GetRect(), (CCRect{5, 6, 105, 10}));
    EXPECT_EQ(fillOnly->GetRect(), (CCRect{5, 6, 11, 106}));
    EXPECT_TRUE(neither->GetRect().IsEmpty());
    EXPECT_EQ(GetBitmapManager()->TotalReferences(), 3);
    delete both;
    delete fillOnly;
    delete neither;
    EXPECT_EQ(GetBitmapManager()->TotalReferences(), 0);
}

TEST_F(CCMeterTest, TakesValuesWhileEnabledAndDisabledDrawsNothingAtAll)
{
    auto* meter = Add(new CCMeter(285, {10, 20}, kVerticalBack, kVerticalFill, 0, 200, 0, false, nullptr, 0));
    CCMsg normalised(kMsgSetValue, 285, 0.5f, true);
    EXPECT_TRUE(meter->OnMessage(&normalised));
    EXPECT_EQ(meter->GetValue(), 100);
    CCMsg whole(kMsgSetValue, 285, 40, true);  // no float value: the integer one
    EXPECT_TRUE(meter->OnMessage(&whole));
    EXPECT_EQ(meter->GetValue(), 40);

    meter->SetEnabled(false, 255);
    CCMsg ignored(kMsgSetValue, 285, 0.75f, true);
    ignored.m_keepDisabled = 1;
    EXPECT_FALSE(meter->OnMessage(&ignored));
    EXPECT_EQ(meter->GetValue(), 40);
    Repaint();
    EXPECT_EQ(Column(), std::vector<Source>(100));
}

}  // namespace
