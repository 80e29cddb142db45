/*
 * Feeds hand-written 16-byte replies to ParameterValueBlock and PedalStatus and checks the decoded
 * fields, so literal bytes pin the byte order, the sign handling and the level conversion.
 */
#include <gtest/gtest.h>

#include "pedal/ParameterValueBlock.h"
#include "pedal/PedalStatus.h"

namespace {

TEST(ParameterValueBlockTest, RepliesDecodeLittleEndianAndSigned)
{
    // 0xF7, 0xFF is 0xFFF7, or -9, and 0x1B is 27; the word 0x8001 has bit 0 set, and the two
    // layers take the extremes of a signed 16-bit value.
    const HidReport reply = {0xF7, 0xFF, 0xF7, 0xFF, 0x1B, 0x00, 0x01, 0x80, 0x00, 0x80, 0xFF, 0x7F, 9, 9, 9, 9};
    const ParameterValueBlock block = ParameterValueBlock::Decode(reply);
    EXPECT_EQ(block.value, -9);
    EXPECT_EQ(block.minimum, -9);
    EXPECT_EQ(block.maximum, 27);
    EXPECT_TRUE(block.IsLayered());
    EXPECT_EQ(block.layer1, -32768);
    EXPECT_EQ(block.layer2, 32767);
    const HidReport clear = {0, 0, 0, 0, 0, 0, 0xFE, 0xFF};
    EXPECT_FALSE(ParameterValueBlock::Decode(clear).IsLayered());  // only bit 0 counts
}

TEST(PedalStatusTest, StatusDecodesFlagsReadingsAndSignedLevels)
{
    // 0x48, 0x01 reads as 0x0148; level byte 0xFF must become -1, not 255, so that -1 x 64 - 4672
    // gives -4736.
    const HidReport reply = {0x48, 0x01, 0, 0, 9, 9, 9, 9, 10, 20, 30, 0xFF, 0x49, 255, 0, 0};
    const PedalStatus status = PedalStatus::Decode(reply);
    EXPECT_EQ(status.flags, 0x148u);
    EXPECT_TRUE(status.Has(PedalStatus::kLocked));
    EXPECT_TRUE(status.Has(PedalStatus::kOn));
    EXPECT_TRUE(status.Has(PedalStatus::kParametersChanged));
    EXPECT_FALSE(status.Has(PedalStatus::kEdited));
    EXPECT_EQ(status.readings[0], 10);
    EXPECT_EQ(status.readings[2], 30);
    EXPECT_EQ(status.level1, -1);
    EXPECT_EQ(PedalStatus::LevelForPage(status.level1), -4736);
    EXPECT_EQ(PedalStatus::LevelForPage(status.level2), 0);  // 73 x 64 - 4672
    EXPECT_EQ(PedalStatus::LevelForPage(-128), -12864);
    EXPECT_EQ(status.controllerPosition, 255);
}

}  // namespace
