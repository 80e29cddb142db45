/*
 * Checks how the model turns parameter indices and values into pedal commands, and how it builds
 * its parameter table and reads setlists. The fixture tests share one model, a simulated pedal and
 * a bus that records its traffic: they clear the record, make a call, then compare the recorded
 * commands or the pedal's own state. PedalSlotOf gives the expected slots for the test that walks
 * through the whole address range. The table test needs no bus and builds its own model, and the
 * last test checks the preset number conversions as plain functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "pedal/PresetNumber.h"
#include "tests/pedal/PedalModelFixture.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

namespace {

// Where the pedal keeps parameter p10 to p117, worked out from the protocol's layout rules rather
// than read from the editor's own table, so that a mistyped row of that table shows.
sim::ParameterSlot PedalSlotOf(std::int32_t p)
{
    const auto b = [](std::int32_t v) { return static_cast<std::uint8_t>(v); };
    constexpr std::uint8_t kLfoCommonItems[] = {0, 1, 2, 3, 17, 4, 15};         // p43-p49
    constexpr std::uint8_t kLateGlobalSections[] = {22, 19, 25, 27, 26, 21, 20, 23, 24};  // p104-p112
    // The tests run upward and each leans on the returns before it, so a branch names only the
    // upper end of its range. A branch moved up would also take the lower indices.
    if (p <= 13) {
        return {13, b(p - 10), 0, 0};
    }
    // Four items to a section: p21 gives 7 / 4 = 1 and 7 % 4 = 3, so section 1, item 3.
    if (p <= 33) {
        return {5, b((p - 14) / 4), b((p - 14) % 4), 0};
    }
    if (p <= 37) {
        return {6, 0, b(p - 34), 0};
    }
    if (p <= 42) {
        return {6, 1, b(p - 38), 0};
    }
    // These seven do not follow one another on the pedal: p46 is item 3, p47 is item 17 and p48 is
    // item 4, hence the lookup.
    if (p <= 49) {
        return {6, 2, kLfoCommonItems[p - 43], 0};
    }
    if (p <= 59) {
        return {6, 2, b(p - 45), 0};
    }
    // p59 ends at item 14 and item 15 already belongs to p49, so p60 goes on at item 16.
    if (p == 60) {
        return {6, 2, 16, 0};
    }
    // The same items 5 to 14 as p50 to p59, told apart only by variant 1: p61 is 61 - 56 = 5.
    if (p <= 70) {
        return {6, 2, b(p - 56), 1};
    }
    if (p == 71) {
        return {6, 2, 16, 1};
    }
    if (p <= 82) {
        return {6, 3, b(p - 72), 0};
    }
    if (p <= 84) {
        return {6, 4, b(p - 83), 0};
    }
    // This has to come before the general rule below, which would give p104 section 19, the one
    // that belongs to p105.
    if (p >= 104 && p <= 112) {
        return {7, kLateGlobalSections[p - 104], 0, 0};
    }
    // Serves p85 to p103 (sections 0 to 18) and p113 to p117 (28 to 32); the nine sections between
    // them are the shuffled ones above.
    return {7, b(p - 85), 0, 0};
}

class KalmorProcessParametersTest : public PedalModelFixture {
protected:
    // The payload of the last write as a signed 16-bit value, with its other bytes checked to be 0.
    std::int16_t LastWrittenValue()
    {
        // A write puts its payload on the bus last, so the newest entry is the one to decode. Call
        // this only after a write that went through.
        const sim::Report& payload = bus->Transcript().back().bytes;
        for (std::size_t i = 2; i < payload.size(); ++i) {
            EXPECT_EQ(payload[i], 0) << "payload byte " << i;
        }
        // Low byte first: FF FF joins to 65535, which the cast turns into -1.
        return static_cast<std::int16_t>(payload[0] | (payload[1] << 8));
    }
};

TEST_F(KalmorProcessParametersTest, WritesGoToTheBlockAndArgumentsOfTheirRow)
{
    struct Case {
        std::int32_t index;
        const char* command;
    };
    const Case cases[] = {
        {10, "W 5/13 0,0,0,0"},  {13, "W 5/13 3,0,0,0"},  {14, "W 5/5 0,0,0,0"},   {21, "W 5/5 1,3,0,0"},
        {33, "W 5/5 4,3,0,0"},   {34, "W 5/6 0,0,0,0"},   {42, "W 5/6 1,4,0,0"},   {43, "W 5/6 2,0,0,0"},
        {46, "W 5/6 2,3,0,0"},   {47, "W 5/6 2,17,0,0"},  {48, "W 5/6 2,4,0,0"},   {49, "W 5/6 2,15,0,0"},
        {50, "W 5/6 2,5,0,0"},   {59, "W 5/6 2,14,0,0"},  {60, "W 5/6 2,16,0,0"},  {61, "W 5/6 2,5,1,0"},
        {70, "W 5/6 2,14,1,0"},  {71, "W 5/6 2,16,1,0"},  {72, "W 5/6 3,0,0,0"},   {82, "W 5/6 3,10,0,0"},
        {83, "W 5/6 4,0,0,0"},   {84, "W 5/6 4,1,0,0"},   {85, "W 5/7 0,0,0,0"},   {103, "W 5/7 18,0,0,0"},
        {104, "W 5/7 22,0,0,0"}, {105, "W 5/7 19,0,0,0"}, {106, "W 5/7 25,0,0,0"}, {107, "W 5/7 27,0,0,0"},
        {108, "W 5/7 26,0,0,0"}, {109, "W 5/7 21,0,0,0"}, {110, "W 5/7 20,0,0,0"}, {111, "W 5/7 23,0,0,0"},
        {112, "W 5/7 24,0,0,0"}, {113, "W 5/7 28,0,0,0"}, {117, "W 5/7 32,0,0,0"},
        // Layer copies: variant bit 1 for layer 1, bit 2 for layer 2, keeping LFO B's bit 0.
        {118, "W 5/6 0,0,2,0"},  {160, "W 5/6 3,4,2,0"},  {211, "W 5/6 3,4,4,0"},  {145, "W 5/6 2,5,3,0"},
        {196, "W 5/6 2,5,5,0"},  {155, "W 5/6 2,16,3,0"}, {168, "W 5/6 4,1,2,0"},  {169, "W 5/6 0,0,4,0"},
        {219, "W 5/6 4,1,4,0"},
    };
    // The record is emptied for each row, so the count of one also shows that a write is not
    // repeated or followed by other traffic.
    for (const Case& c : cases) {
        bus->ClearTranscript();
        model.WriteParameter(c.index, 1.0f);
        const std::vector<std::string> commands = Commands();
        ASSERT_EQ(commands.size(), 1u) << c.index;
        EXPECT_EQ(commands[0], c.command) << c.index;
    }
}

TEST_F(KalmorProcessParametersTest, EveryAddressedIndexSetsThePedalParameterItNames)
{
    const std::span<const sim::ParameterRange> ranges = sim::ParameterRanges();
    for (std::int32_t index = kFirstAddressedParameter; index <= kLastLayerCopy; ++index) {
        ASSERT_NE(FindParameterAddress(index).index, 0) << index;
        // Takes a layer copy back to the parameter it copies: 118 - 84 and 169 - 135 are both p34.
        // The test for 169 comes first because those indices also pass the one for 118.
        const std::int32_t base = index >= 169 ? index - 135 : index >= 118 ? index - 84 : index;
        const sim::ParameterSlot slot = PedalSlotOf(base);
        const auto range = std::find_if(ranges.begin(), ranges.end(),
                                        [&](const sim::ParameterRange& r) { return r.slot == slot; });
        ASSERT_NE(range, ranges.end()) << "the pedal keeps no parameter for index " << index;
        // A value inside the range that differs from the present one.
        const sim::ParameterState before = pedal->Parameter(slot);
        const int layer = index > kLastAddressedParameter ? (index >= kFirstLayeredParameter + kLayer2Offset ? 2 : 1) : 0;
        const int present = layer == 0 ? before.value : layer == 1 ? before.layer1 : before.layer2;
        // Writing the value already held would let the last check pass even if the pedal had taken
        // nothing.
        const int value = present == range->maximum ? range->minimum : range->maximum;
        bus->ClearTranscript();
        model.WriteParameter(index, static_cast<float>(value));
        // The layer bit joins the slot's own variant instead of replacing it: index 196 is p61 on
        // layer 2, so 1 | 4 = 5.
        const std::uint8_t layerBit = layer == 0 ? 0 : layer == 1 ? 2 : 4;
        const std::vector<std::string> commands = Commands();
        ASSERT_EQ(commands.size(), 1u) << index;
        EXPECT_EQ(commands[0], "W 5/" + std::to_string(slot.block) + " " + std::to_string(slot.section) + "," +
                                   std::to_string(slot.item) + "," + std::to_string(slot.variant | layerBit) + ",0")
            << index;
        // Reading back the field of the same layer shows a write that reached the right slot but
        // the wrong layer.
        const sim::ParameterState after = pedal->Parameter(slot);
        EXPECT_EQ(layer == 0 ? after.value : layer == 1 ? after.layer1 : after.layer2, value) << index;
    }
    // Indices without an address send nothing.
    bus->ClearTranscript();
    // 2, 6, 8 and 9 are in the parameter table but have no place in the pedal's address rows; -1
    // and 4098 lie outside the table altogether.
    for (std::int32_t index : {-1, 0, 2, 6, 8, 9, 220, 282, 4098}) {
        model.WriteParameter(index, 1.0f);
    }
    EXPECT_TRUE(bus->Transcript().empty());
}

// The fraction is cut off toward zero, so -1.7 becomes -1 and not -2, and values past either end
// of the 16-bit range stop at that end instead of wrapping round.
TEST_F(KalmorProcessParametersTest, WrittenValueIsTruncatedAndSaturatedTo16Bits)
{
    struct Case {
        float value;
        std::int16_t sent;
    };
    const Case cases[] = {
        {-1.7f, -1},
        {2.9f, 2},
        {-0.4f, 0},
        {32767.0f, 32767},
        {40000.0f, 32767},
        {-40000.0f, -32768},
        {std::numeric_limits<float>::infinity(), 32767},
        {-std::numeric_limits<float>::infinity(), -32768},
    };
    for (const Case& c : cases) {
        bus->ClearTranscript();
        model.WriteParameter(85, c.value);
        // One command report and one payload report; LastWrittenValue needs the second.
        ASSERT_EQ(bus->Transcript().size(), 2u) << c.value;
        EXPECT_EQ(LastWrittenValue(), c.sent) << c.value;
    }
    bus->ClearTranscript();
    // NaN has no nearest end to stop at, so nothing may be sent for it.
    model.WriteParameter(85, std::nanf(""));
    EXPECT_TRUE(bus->Transcript().empty());
}

TEST_F(KalmorProcessParametersTest, NothingIsWrittenUnderTheEchoGuard)
{
    model.m_echoGuard = true;
    model.WriteParameter(85, 12.0f);
    EXPECT_TRUE(bus->Transcript().empty());
    // The same write goes through once the guard is down, which shows that the guard stopped the
    // first one and not a missing address.
    model.m_echoGuard = false;
    model.WriteParameter(85, 12.0f);
    EXPECT_EQ(pedal->Parameter({7, 0, 0, 0}).value, 12);
}

TEST(KalmorProcessCreateParametersTest, TableHoldsTheParameterListWithItsFormats)
{
    KalmorProcess model;
    model.Attach();
    ParameterTable* table = model.GetParameterTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCount(), 283);
    EXPECT_EQ(table->GetOwner(), &model);

    enum Kind { kNone, kSwitch, kByte, kInt };
    struct Case {
        std::int32_t index;
        Kind kind;
        float value;       // set before the text is read
        const char* text;  // the value text
    };
    // The text shows where each format puts the decimal point: 25 reads "2.5" with one decimal,
    // 150 reads "1.50" with two or "150" with none. Index 8 multiplies by its scale instead: 0.5 *
    // 200 = 100. For kNone rows the value and text are not used.
    const Case cases[] = {
        {0, kNone, 0, ""},         {1, kNone, 0, ""},          {3, kNone, 0, ""},          {7, kNone, 0, ""},
        {220, kNone, 0, ""},       {282, kNone, 0, ""},        {2, kSwitch, 3, ""},        {6, kByte, 1, "1"},
        {8, kByte, 0.5f, "100"},   {10, kInt, 150, "150"},     {24, kInt, 25, "2.5"},      {32, kInt, 25, "2.5"},
        {36, kInt, 150, "1.50"},   {41, kInt, 150, "1.50"},    {45, kInt, 25, "2.5"},      {75, kInt, 25, "2.5"},
        {79, kInt, 150, "1.50"},   {83, kInt, -300, "-30.0"},  {90, kInt, 25, "2.5"},      {117, kInt, -3, "-3"},
        {118, kInt, -60, "-60"},   {120, kInt, 150, "1.50"},   {159, kInt, 25, "2.5"},     {211, kInt, 150, "1.50"},
        {145, kInt, 25, "2.5"},    {196, kInt, 25, "2.5"},     {219, kInt, 7, "7"},        {137, kInt, 150, "150"},
        // Each format holds for the index and both its layer copies (p + 84, p + 135).
        {37, kInt, 150, "1.50"},   {121, kInt, 150, "1.50"},   {172, kInt, 150, "1.50"},
        {50, kInt, 25, "2.5"},     {134, kInt, 25, "2.5"},     {185, kInt, 25, "2.5"},
        {77, kInt, 150, "1.50"},   {161, kInt, 150, "1.50"},   {212, kInt, 150, "1.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        PARAMETER* parameter = table->GetParameter(c.index);
        switch (c.kind) {
        case kNone:
            EXPECT_EQ(parameter, nullptr);
            // Goes on with the next row of the loop, so an absent parameter does not reach the
            // non-null check below.
            continue;
        case kSwitch:
            EXPECT_NE(dynamic_cast<PARAMETER_SWITCH*>(parameter), nullptr);
            break;
        case kByte:
            EXPECT_NE(dynamic_cast<PARAMETER_GENERIC_BYTEu*>(parameter), nullptr);
            break;
        case kInt:
            EXPECT_NE(dynamic_cast<PARAMETER_GENERIC_INT32s*>(parameter), nullptr);
            break;
        }
        ASSERT_NE(parameter, nullptr);
        table->SetValue(c.index, c.value);
        char text[32];
        table->GetText(c.index, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    EXPECT_EQ(table->GetParameter(2)->m_max, 127);
    EXPECT_EQ(table->GetParameter(8)->m_scale, 200);
    EXPECT_EQ(table->GetParameter(6)->m_scale, 1);
    EXPECT_FLOAT_EQ(table->GetDefault(85), 40.0f);
    EXPECT_FLOAT_EQ(table->GetDefault(86), 0.0f);

    auto* name = dynamic_cast<PARAMETER_FIXEDSTRING*>(table->GetParameter(9));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->m_length, 16);
    // Compared as raw bytes, since a string comparison would stop at the first NUL and miss
    // anything after it.
    EXPECT_EQ(std::memcmp(table->GetData(9), std::string(16, '\0').data(), 16), 0);

    int count = 0;
    for (std::int32_t i = 0; i < table->GetCount(); ++i) {
        count += table->GetParameter(i) != nullptr;
    }
    // Indices 2, 6, 8 and 9, then p10 to p117, then two layer copies of the 51 parameters p34 to
    // p84: 214 in all.
    EXPECT_EQ(count, 4 + 108 + 2 * 51);
}

TEST_F(KalmorProcessParametersTest, SetlistsAreReadWholeWithTheActiveSetlistRange)
{
    sim::SetlistState& setlist = pedal->MutableSetlists()[2];
    setlist.entries[11] = {107, 42};
    // Exactly 32 characters, so the pedal's field holds no NUL; the model has to supply the end of
    // the string itself for the comparison below to work.
    const std::string name = "A name that takes all 32 bytes!!";
    std::copy(name.begin(), name.end(), setlist.name.begin());

    model.ReadSetlists();
    ASSERT_EQ(model.m_setlistCount, 4);
    ASSERT_EQ(model.m_setlistSize, 12);
    ASSERT_EQ(model.m_setlists.size(), 4u);
    EXPECT_FALSE(model.m_setlists[0].m_editable);
    EXPECT_TRUE(model.m_setlists[2].m_editable);
    EXPECT_STREQ(model.m_setlists[0].m_name.data(), "Factory Tour");
    EXPECT_EQ(std::string(model.m_setlists[2].m_name.data()), name);
    EXPECT_EQ(model.m_setlists[0].m_entries[5].preset, 5);
    EXPECT_EQ(model.m_setlists[2].m_entries[11].preset, 107);
    EXPECT_EQ(model.m_setlists[2].m_entries[11].program, 42);
    EXPECT_EQ(model.m_setlists[2].m_entries[0].preset, kPresetEmptyId);
    // The active setlist is chosen by index, so four setlists give a maximum of 3.
    EXPECT_EQ(Table().GetParameter(111)->m_max, 3);
    // count, size, then per setlist: editable, two name parts, and preset and program per entry
    EXPECT_EQ(Commands().size(), 2u + 4u * (3u + 2u * 12u));

    // A count that cannot be read leaves no setlists.
    bus->FailReports({1, 3, 5});
    // An attempt ends at its first failed report. Report 1 is the first attempt's command; 3 and 5
    // are the second reports of the next two attempts, so all three fail. The setlists read
    // earlier must go as well.
    model.ReadSetlists();
    EXPECT_EQ(model.m_setlistCount, 0);
    EXPECT_TRUE(model.m_setlists.empty());
}

// A number below 100 is sent as it is; from 100 on, the byte is the user slot with the top bit
// set: 107 is slot 7, so 0x87.
TEST(PresetNumberTest, NumbersAndWireBytesConvertBothWays)
{
    struct Out {
        std::uint32_t number;
        std::uint8_t byte;
    };
    for (const Out c : {Out{0, 0x00}, Out{39, 0x27}, Out{99, 0x63}, Out{100, 0x80}, Out{107, 0x87}, Out{199, 0xE3}}) {
        EXPECT_EQ(PresetToWireByte(c.number), c.byte) << c.number;
        EXPECT_EQ(PresetToReadByte(c.number), c.byte) << c.number;
        EXPECT_EQ(PresetFromWireByte(c.byte), c.number) << c.number;
    }
    struct In {
        std::uint8_t byte;
        std::uint32_t number;
    };
    // The low seven bits stop at 99 and the top bit then adds 100: 0xE4 holds 0x64 = 100, cut to
    // 99, which gives 199.
    for (const In c : {In{0x7F, 99}, In{0x64, 99}, In{0xFF, 199}, In{0xE4, 199}, In{0x80, 100}}) {
        EXPECT_EQ(PresetFromWireByte(c.byte), c.number) << int(c.byte);
    }
}

}  // namespace
