#include <gtest/gtest.h>

#include <set>

#include "pedal/RecordIdMaps.h"

namespace {

TEST(RecordIdMapsTest, GlobalSettingsKeepTheirFileIds)
{
    struct Case {
        std::int32_t index;
        std::uint16_t id;
    };
    const Case cases[] = {
        {85, 1},   {86, 2},   {103, 19}, {104, 22}, {105, 20}, {106, 26}, {107, 27}, {108, 28},
        {109, 23}, {110, 21}, {111, 24}, {112, 25}, {113, 29}, {117, 33},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordIdOfGlobal(c.index), c.id) << c.index;
        EXPECT_EQ(ParameterOfGlobalRecord(c.id), c.index) << c.id;
    }
    // Every id 1-33 once.
    std::set<std::uint16_t> ids;
    for (std::int32_t p = 85; p <= 117; ++p) {
        ids.insert(RecordIdOfGlobal(p));
    }
    EXPECT_EQ(ids.size(), 33u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 33);
}

TEST(RecordIdMapsTest, EveryMapIsTheInverseOfItsWriterAndGivesNothingOutside)
{
    std::vector<RecordChunkKind> kinds(EffectParameterChunks().begin(), EffectParameterChunks().end());
    kinds.push_back(MidiRecordChunk());
    kinds.push_back(GlobalRecordChunk());
    for (const RecordChunkKind& kind : kinds) {
        SCOPED_TRACE(std::string(kind.tag.begin(), kind.tag.end()));
        for (std::int32_t p = kind.first; p <= kind.last; ++p) {
            const std::uint16_t id = kind.toId(p);
            EXPECT_NE(id, 0) << p;
            EXPECT_EQ(id & ~0x1FFF, 0) << p;
            EXPECT_EQ(kind.toParameter(id), p) << p;
        }
        EXPECT_EQ(kind.toId(kind.first - 1), 0);
        EXPECT_EQ(kind.toId(kind.last + 1), 0);
        EXPECT_EQ(kind.toParameter(0), 0);
        EXPECT_EQ(kind.toParameter(0x1FFF), 0);
    }
}

}  // namespace
