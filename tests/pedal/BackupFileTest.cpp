/*
 * Checks how setlist records of a backup turn into setlist, entry and value, and back. The first
 * test feeds the decoder payloads built by the tests' own layout, so an error shared by the
 * program's encoder and decoder cannot hide; the second sends whole setlists through both and
 * compares the result in order.
 */
#include <gtest/gtest.h>

#include "pedal/BackupFile.h"
#include "tests/pedal/BackupFileLayout.h"

namespace {

TEST(BackupFileTest, SetlistRecordsAreReadByTheirWholeSixteenBitId)
{
    struct Case {
        int id;
        std::optional<SetlistFileValue> read;
    };
    // An id is 1000 + 1000 * setlist + 20 * entry, plus 1 for the preset: 2041 is setlist 1, entry
    // 2, preset. Offsets 2 to 19 within an entry mean nothing, so 1002 and 1019 give no value. Cut
    // to 13 bits, 9001 would become 809 and be lost.
    const Case cases[] = {
        {2041, SetlistFileValue{1, 2, true, 77}},
        {2040, SetlistFileValue{1, 2, false, 77}},
        {1000, SetlistFileValue{0, 0, false, 77}},
        {1981, SetlistFileValue{0, 49, true, 77}},
        // Beyond 13 bits, from setlist 7 on.
        {9001, SetlistFileValue{8, 0, true, 77}},
        {64981, SetlistFileValue{63, 49, true, 77}},
        {65000, SetlistFileValue{64, 0, false, 77}},
        {1, std::nullopt},
        {2, std::nullopt},
        {999, std::nullopt},
        {1002, std::nullopt},
        {1019, std::nullopt},
        {65535, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<SetlistFileValue> values;
        ASSERT_TRUE(DecodeSetlistRecords(layout::RecordBytes({{c.id, 77}}), values));
        if (c.read) {
            EXPECT_EQ(values, std::vector<SetlistFileValue>{*c.read});
        } else {
            // An unknown id is skipped without failing the whole payload.
            EXPECT_TRUE(values.empty());
        }
    }

    // A trailing part of a record is ignored; a payload larger than any setlist chunk is refused.
    std::vector<std::uint8_t> payload = layout::RecordBytes({{2041, -3}});
    payload.push_back(0x11);
    std::vector<SetlistFileValue> values;
    ASSERT_TRUE(DecodeSetlistRecords(payload, values));
    EXPECT_EQ(values, (std::vector<SetlistFileValue>{{1, 2, true, -3}}));
    EXPECT_TRUE(DecodeSetlistRecords(std::vector<std::uint8_t>(kMaxSetlistPayload, 0), values));
    // One record of four bytes over the limit is enough for a refusal.
    EXPECT_FALSE(DecodeSetlistRecords(std::vector<std::uint8_t>(kMaxSetlistPayload + 4, 0), values));
}

TEST(BackupFileTest, AsManySetlistsAsTheIdsHoldGoThereAndBack)
{
    struct Case {
        std::uint8_t count;
        std::uint8_t size;
        bool held;
    };
    // 65 x 1 and 1 x 51 each break just one limit, so both are checked separately. 64 x 50 ends at
    // id 64981, which still fits sixteen bits.
    const Case cases[] = {{64, 50, true}, {3, 20, true}, {0, 0, true}, {65, 1, false}, {1, 51, false}, {255, 255, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.size));
        std::vector<SetlistRecord> setlists(c.count);
        for (std::size_t s = 0; s < setlists.size(); ++s) {
            for (std::size_t e = 0; e < c.size; ++e) {
                // The two formulas differ so that a swapped program and preset show up: setlist 1,
                // entry 2 holds 7 and 9.
                setlists[s].m_entries.push_back({static_cast<std::uint8_t>((s + 3 * e) % 200),
                                                 static_cast<std::uint8_t>((s * 7 + e) % 129)});
            }
        }
        RecordChunk chunk;
        ASSERT_EQ(EncodeSetlistRecords(chunk, setlists, c.count, c.size), c.held);
        if (!c.held) {
            EXPECT_TRUE(chunk.records.empty());
            continue;
        }
        // Two records come on top of the two per entry: 3 x 20 makes 122 records, 488 bytes.
        EXPECT_EQ(chunk.records.size(), 2u + 2u * c.count * c.size);
        EXPECT_EQ(chunk.header.size, 4 * chunk.records.size());
        std::vector<std::uint8_t> payload;
        chunk.AppendTo(payload);
        // AppendTo writes the chunk header too, but the decoder takes the payload alone.
        payload.erase(payload.begin(), payload.begin() + kFileChunkHeaderSize);
        std::vector<SetlistFileValue> values;
        ASSERT_TRUE(DecodeSetlistRecords(payload, values));
        std::vector<SetlistFileValue> expected;
        for (std::uint8_t s = 0; s < c.count; ++s) {
            for (std::uint8_t e = 0; e < c.size; ++e) {
                const SetlistRecord::Entry& entry = setlists[s].m_entries[e];
                // Program comes before preset, as their ids ascend; the two extra records must
                // yield no values.
                expected.push_back({s, e, false, entry.program});
                expected.push_back({s, e, true, entry.preset});
            }
        }
        EXPECT_EQ(values, expected);
    }
}

}  // namespace
