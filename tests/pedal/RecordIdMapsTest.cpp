/*
 * Checks the maps between parameter indices and preset-file record ids in both directions. Literal
 * tables fix the ids first, because a writer and reader that were wrong in the same way would
 * still invert each other. A sweep over every chunk kind then checks the inverse and the answers
 * just outside each range.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pedal/RecordIdMaps.h"

namespace {

TEST(RecordIdMapsTest, GlobalSettingsKeepTheirFileIds)
{
    struct Case {
        std::int32_t index;
        std::uint16_t id;
    };
    // Up to p103 the listed ids are the index minus 84; from p104 on they are shuffled, so those
    // are mostly spelled out one by one.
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
    // p85-p117 are 33 parameters, so 33 distinct ids with a minimum of 1 and a maximum of 33 leave
    // no gap and no duplicate.
    EXPECT_EQ(ids.size(), 33u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 33);
}

TEST(RecordIdMapsTest, EachRecordChunkMapsItsParametersToTheIdsOfTheFileFormat)
{
    struct Case {
        const char* tag;
        std::int32_t first;
        std::vector<std::uint16_t> ids;  // of p(first), p(first + 1), ...
    };
    // The lfoc ids do not rise with the index: p44 is 405 while p45 is 402. lfo0 and lfo1 share
    // 501-511, so an id names a parameter only together with its chunk.
    const Case cases[] = {
        {"gate", 34, {201, 202, 203, 204}},
        {"comp", 38, {301, 302, 303, 304, 305}},
        {"lfoc", 43, {401, 405, 402, 403, 407, 404, 406}},
        {"lfo0", 50, {501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511}},
        {"lfo1", 61, {501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511}},
        {"volm", 72, {601, 602, 603, 604, 605, 606, 607, 608, 609, 610, 611}},
        {"limt", 83, {701, 702}},
        {"pret", 10, {801, 802, 803, 804}},
    };
    std::vector<RecordChunkKind> kinds(EffectParameterChunks().begin(), EffectParameterChunks().end());
    // Must stop the test on a mismatch: the loop indexes cases by position, and seven kinds plus
    // the MIDI one match its eight rows.
    ASSERT_EQ(kinds.size(), 7u);
    kinds.push_back(MidiRecordChunk());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const Case& c = cases[k];
        const RecordChunkKind& kind = kinds[k];
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(std::string(kind.tag.begin(), kind.tag.end()), c.tag) << "chunks in file order";
        EXPECT_EQ(kind.first, c.first);
        EXPECT_EQ(kind.last, c.first + static_cast<std::int32_t>(c.ids.size()) - 1);
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            const std::int32_t p = c.first + static_cast<std::int32_t>(i);
            EXPECT_EQ(kind.toId(p), c.ids[i]) << "p" << p;
            EXPECT_EQ(kind.toParameter(c.ids[i]), p) << c.ids[i];
        }
    }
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
            // Ids must stay within the low 13 bits, because layer records mark themselves by
            // adding 0x2000 or 0x4000 to the base id.
            EXPECT_EQ(id & ~0x1FFF, 0) << p;
            EXPECT_EQ(kind.toParameter(id), p) << p;
        }
        // Zero means "no such record" or "no such parameter", which is why no real id may be 0.
        EXPECT_EQ(kind.toId(kind.first - 1), 0);
        EXPECT_EQ(kind.toId(kind.last + 1), 0);
        EXPECT_EQ(kind.toParameter(0), 0);
        EXPECT_EQ(kind.toParameter(0x1FFF), 0);
    }
}

}  // namespace
