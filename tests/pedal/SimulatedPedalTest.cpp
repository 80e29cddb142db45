/*
 * Drives a simulated pedal through the HID device layer and checks its replies and its inner
 * state. A command goes out through HidDevice::Transact, or as raw report bytes where it must be
 * malformed, and the tests then read status or look at the SimulatedPedal directly. Some reads
 * consume what they report, so the order of reads matters. Operations that take time finish when
 * the fake clock is advanced, not by waiting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "kalmor/Settings.h"
#include "pedal/HidCommandReport.h"
#include "pedal/HidDevice.h"
#include "platform/fake/FakeClock.h"
#include "tests/sim/ScopedSimulatedPedalBus.h"

// The simulated pedal is the fixture of every pedal-model test; these pin down that it answers as
// the protocol lays out, with numbers written out here rather than taken from the editor's tables.
namespace {

// Turns a failed transaction into nullopt, so a test can tell a refused read from a reply of
// zeros.
std::optional<HidReport> Read(HidDevice& device, std::uint8_t group, std::uint8_t command, HidCommandArgs args = {})
{
    HidReport reply{};
    if (!HidDevice::Transact(device, true, group, command, args, reply)) {
        return std::nullopt;
    }
    return reply;
}

// Joins bytes 0-3 of the 4/4 reply, lowest first. A failed read is recorded as a test failure and
// gives 0, so the caller carries on. Calling this has an effect on the pedal: it clears the
// one-shot bits it returns.
std::uint32_t Status(HidDevice& device)
{
    const std::optional<HidReport> reply = Read(device, 4, 4);
    EXPECT_TRUE(reply);
    return reply ? static_cast<std::uint32_t>((*reply)[0] | ((*reply)[1] << 8) | ((*reply)[2] << 16) |
                                              ((*reply)[3] << 24))
                 : 0u;
}

// Members are built in the order declared and destroyed in reverse, so the fake clock is in place
// before the bus, and the device handle goes before both. The pedal pointer comes from AddPedal
// and is not deleted here.
class SimulatedPedalTest : public testing::Test {
protected:
    void SetUp() override
    {
        pedal = &bus->AddPedal("A");
        // A fatal failure here keeps the test body from running, so the tests may take an open
        // device for granted.
        ASSERT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, device), 1);
    }

    std::optional<HidReport> Read(std::uint8_t group, std::uint8_t command, HidCommandArgs args = {})
    {
        // The :: is needed because this member hides the free function of the same name.
        return ::Read(device, group, command, args);
    }

    bool Write(std::uint8_t group, std::uint8_t command, HidCommandArgs args, HidReport payload = {})
    {
        // The result tells only that the transfer went through. The pedal accepts and ignores some
        // writes, so tests must look at its state as well.
        return HidDevice::Transact(device, false, group, command, args, payload);
    }

    std::uint32_t Status() { return ::Status(device); }

    platform::ScopedFakeClock clock{5000};
    sim::ScopedSimulatedPedalBus bus;
    sim::SimulatedPedal* pedal = nullptr;
    HidDevice device;
};

TEST(SimulatedPedalActionTest, ActionsOnThePedalRaiseTheirStatusBits)
{
    struct Case {
        const char* name;
        std::function<void(sim::SimulatedPedal&)> action;
        std::uint32_t first;   // status after the action
        std::uint32_t second;  // at the next read
    };
    // 0x40 is the resting status. A preset knob adds 0x08 and 0x04, giving 0x4C, while a global
    // one adds 0x08 alone. Steps (0x10) and program changes (0x20) are reported once: 0x50 falls
    // back to 0x40 at the next read. The 0x08 bit survives status reads.
    const Case cases[] = {
        {"knob of a preset", [](auto& p) { p.TurnKnob({6, 2, 5, 0}, 10); }, 0x4C, 0x4C},
        {"knob of the global block", [](auto& p) { p.TurnKnob({7, 3, 0, 0}, 2); }, 0x48, 0x48},
        {"preset stepped", [](auto& p) { p.StepPreset(true); }, 0x50, 0x40},
        {"footswitch A stepping up", [](auto& p) { p.PressFootswitch(0); }, 0x50, 0x40},
        {"program change", [](auto& p) { p.ReloadPreset(); }, 0x60, 0x40},
        {"locked", [](auto& p) { p.SetLocked(true); }, 0x140, 0x140},
        {"switched off, LEDs lit",
         [](auto& p) {
             p.SetOn(false);
             p.SetLeds(true, true);
         },
         0x03, 0x03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bus and pedal for each row keep one action's bits out of the next row's status.
        sim::ScopedSimulatedPedalBus bus;
        sim::SimulatedPedal& pedal = bus->AddPedal("B");
        HidDevice device;
        ASSERT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, device), 1);
        ASSERT_EQ(Status(device), 0x40u);
        c.action(pedal);
        EXPECT_EQ(Status(device), c.first);
        EXPECT_EQ(Status(device), c.second);
    }
}

TEST_F(SimulatedPedalTest, ChangedSetsNameTheTurnedParameterOnceThenClear)
{
    struct Case {
        sim::ParameterSlot slot;
        int word;  // -1: never signalled
        int bit;
    };
    // The bit counts through the sections of a block: 6/0/3 is bit 3 and 6/1/4 is bit 14, so
    // section 1 starts at 10. The LFO B row has variant 1 and still lands on its item number, 5.
    // Global item 31 fills the last bit of word 3, and item 32 has none.
    const Case cases[] = {
        {{5, 0, 0, 0}, 0, 0},  {{5, 4, 3, 0}, 0, 27}, {{6, 0, 3, 0}, 1, 3},   {{6, 1, 4, 0}, 1, 14},
        {{6, 4, 1, 0}, 1, 23}, {{6, 2, 17, 0}, 2, 17}, {{6, 2, 5, 1}, 2, 5},  {{6, 3, 10, 0}, 2, 29},
        {{7, 0, 0, 0}, 3, 0},  {{7, 31, 0, 0}, 3, 31}, {{7, 32, 0, 0}, -1, 0}, {{13, 2, 0, 0}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.slot.block) << "/" << int(c.slot.section) << "/"
                                        << int(c.slot.item) << "/" << int(c.slot.variant));
        ASSERT_TRUE(pedal->HasParameter(c.slot));
        pedal->TurnKnob(c.slot, pedal->Parameter(c.slot).value + 1);
        const std::optional<HidReport> sets = Read(5, 8);
        ASSERT_TRUE(sets);
        for (int w = 0; w < 4; ++w) {
            const std::uint32_t word = static_cast<std::uint32_t>((*sets)[4 * w] | ((*sets)[4 * w + 1] << 8) |
                                                                  ((*sets)[4 * w + 2] << 16) |
                                                                  ((*sets)[4 * w + 3] << 24));
            // With a word of -1 no index matches, so all four words are expected to be zero.
            EXPECT_EQ(word, w == c.word ? 1u << c.bit : 0u) << "word " << w;
        }
        // The first 5/8 read emptied the sets and also dropped status bit 0x08. The rows share one
        // pedal, so each relies on this clearing by the row before.
        EXPECT_EQ(Read(5, 8), HidReport{});
        EXPECT_EQ(Status() & 8u, 0u);
    }
}

TEST_F(SimulatedPedalTest, MalformedOrUnknownReadsStall)
{
    struct Case {
        const char* name;
        std::function<void(HidReport&)> change;
        bool answers;
    };
    // Each row spoils one byte of a valid 4/4 read: 0 belongs to the signature, 4 is the
    // direction, 5 the group, 6-7 the command and 8 the first argument. The untouched row shows
    // that the base command is answered.
    const Case cases[] = {
        {"well formed", [](HidReport&) {}, true},
        {"wrong signature", [](HidReport& r) { r[0] ^= 1; }, false},
        {"direction 2", [](HidReport& r) { r[4] = 2; }, false},
        {"command above 255", [](HidReport& r) { r[7] = 1; }, false},
        {"reserved byte set", [](HidReport& r) { r[15] = 1; }, false},
        {"argument the command does not use", [](HidReport& r) { r[8] = 1; }, false},
        {"unknown command", [](HidReport& r) { r[6] = 7; }, false},
        {"unknown group", [](HidReport& r) { r[5] = 6; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HidReport command = HidCommandReport::Make(true, 4, 4, {}).Encode();
        c.change(command);
        // Sending succeeds even for a malformed command; the refusal shows when the reply is
        // fetched.
        ASSERT_TRUE(device.SetReport(command.data(), command.size()));
        HidReport reply{};
        EXPECT_EQ(device.GetReport(reply.data(), reply.size()), c.answers);
    }

    struct Arguments {
        std::uint8_t group, command;
        HidCommandArgs args;
        bool answers;
    };
    // Bit 0x80 marks a user slot, so 0xE3 is 0x80 + 99. Most rows sit at a limit or one past it,
    // such as 39 and 40 for the factory presets.
    const Arguments arguments[] = {
        {5, 3, {39, 0, 0, 0}, true},    // the last of 40 factory presets
        {5, 3, {40, 0, 0, 0}, false},   // beyond the factory count
        {5, 3, {0xE3, 0, 0, 0}, true},  // user slot 99
        {5, 3, {0xE4, 0, 0, 0}, false},
        {5, 4, {0x80, 2, 0, 0}, false},  // name part 2
        {5, 12, {100, 0, 0, 0}, false},
        {5, 6, {2, 16, 1, 0}, true},  // LFO B item 16
        {5, 6, {2, 0, 1, 0}, false},  // LFO common items have no B
        {5, 7, {33, 0, 0, 0}, false},
        {7, 3, {3, 11, 0, 0}, true},
        {7, 3, {3, 12, 0, 0}, false},
        {7, 6, {4, 0, 0, 0}, false},
    };
    for (const Arguments& a : arguments) {
        EXPECT_EQ(Read(a.group, a.command, a.args).has_value(), a.answers)
            << int(a.group) << "/" << int(a.command) << " " << int(a.args[0]) << "," << int(a.args[1]);
    }
}

// These writes all report success, so the proof that they were ignored is the unchanged name,
// reset count, setlist entry and value.
TEST_F(SimulatedPedalTest, WritesItDoesNotTakeChangeNothing)
{
    HidReport name{};
    name.fill('Z');
    EXPECT_TRUE(Write(4, 2, {1, 0, 0, 0}, name));  // not the guard code
    EXPECT_TRUE(Write(4, 6, {1, 2, 3, 4}));        // a reset without the guard code
    EXPECT_TRUE(Write(7, 3, {0, 0, 0, 0}, {5}));   // the factory's setlist is not editable
    EXPECT_TRUE(Write(5, 6, {3, 0, 6, 0}, {1}));   // both layers at once
    EXPECT_EQ(pedal->Name(), "Kalmor");
    EXPECT_EQ(pedal->Resets(), 0);
    EXPECT_EQ(pedal->Setlists()[0].entries[0].preset, 0);
    EXPECT_EQ(pedal->Parameter({6, 3, 0, 0}).value, 100);

    // The guard code travels lowest byte first in the four arguments. The name write refused above
    // now succeeds with the same payload, so the code alone made the difference.
    const std::uint8_t guard[4] = {static_cast<std::uint8_t>(settings::kResetGuardCode),
                                   static_cast<std::uint8_t>(settings::kResetGuardCode >> 8),
                                   static_cast<std::uint8_t>(settings::kResetGuardCode >> 16),
                                   static_cast<std::uint8_t>(settings::kResetGuardCode >> 24)};
    EXPECT_TRUE(Write(4, 2, {guard[0], guard[1], guard[2], guard[3]}, name));
    EXPECT_EQ(pedal->Name(), std::string(16, 'Z'));
}

// The third argument is a set of bits: 1 picks LFO B, 2 addresses layer 1 and 4 addresses layer 2.
// Without a layer bit the base value is written.
TEST_F(SimulatedPedalTest, WritesAreClampedAndLayersAddressedByVariantBits)
{
    EXPECT_TRUE(Write(5, 6, {3, 1, 0, 0}, {0x10, 0x27}));  // 10000 into a -9..27 curve
    EXPECT_EQ(pedal->Parameter({6, 3, 1, 0}).value, 27);
    EXPECT_TRUE(Write(5, 6, {2, 5, 1 | 2, 0}, {42}));  // layer 1 of LFO B depth
    EXPECT_EQ(pedal->Parameter({6, 2, 5, 1}).layer1, 42);
    // 0xFFF6 is -10 as a signed word and is clamped to 0; read as unsigned it would be 65526 and
    // clamp to the upper end instead.
    EXPECT_TRUE(Write(5, 6, {2, 5, 1 | 2, 0}, {0xF6, 0xFF}));  // -10
    EXPECT_EQ(pedal->Parameter({6, 2, 5, 1}).layer1, 0);
    EXPECT_TRUE(Write(5, 6, {2, 5, 4, 0}, {33}));
    EXPECT_EQ(pedal->Parameter({6, 2, 5, 0}).layer2, 33);
    // The write above had no bit 1, so it reached LFO A, and B's second layer keeps its 100.
    EXPECT_EQ(pedal->Parameter({6, 2, 5, 1}).layer2, 100);
    EXPECT_TRUE(pedal->IsEdited());
}

TEST_F(SimulatedPedalTest, SelectionIsDoneAfterItsTimeOrRefusedWhileEdited)
{
    // 0x87 is user slot 7, 0x80 + 7. Bit 0x10 reports the selection as done and 0x20 as refused;
    // neither shows before the operation time has passed.
    EXPECT_TRUE(Write(5, 2, {}, {0x87}));
    EXPECT_EQ(Status() & 0x30u, 0u);  // still loading
    clock->Advance(sim::SimulatedPedal::kOperationMsDefault);
    EXPECT_EQ(Status() & 0x30u, 0x10u);
    EXPECT_EQ(pedal->CurrentPresetByte(), 0x87);

    // Turning a knob marks the preset as edited, which makes the next selection fail. The 0x34
    // mask takes in done, refused and edited, so 0x24 means refused with the edit kept.
    pedal->TurnKnob({5, 0, 0, 0}, 0);
    EXPECT_TRUE(Write(5, 2, {}, {3}));
    clock->Advance(sim::SimulatedPedal::kOperationMsDefault);
    EXPECT_EQ(Status() & 0x34u, 0x24u);  // refused, still edited
    EXPECT_EQ(pedal->CurrentPresetByte(), 0x87);

    // The edit is cleared first, so that the refusal that follows can come only from the number
    // 40.
    EXPECT_TRUE(Write(5, 9, {}));
    EXPECT_FALSE(pedal->IsEdited());
    EXPECT_TRUE(Write(5, 2, {}, {40}));  // a factory number the pedal does not have
    clock->Advance(sim::SimulatedPedal::kOperationMsDefault);
    EXPECT_EQ(Status() & 0x30u, 0x20u);
}

TEST_F(SimulatedPedalTest, StoreTakesBothPartsWithTheSameTail)
{
    // Part 0 holds the tag in bytes 0-2 and the first 13 name characters. Part 1 begins with the
    // last 7, and its remaining bytes must repeat part 0 at the same positions.
    const HidReport part0 = {'T', 'A', 'G', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm'};
    HidReport part1 = part0;
    std::copy_n("nopqrst", 7, part1.begin());
    part1[9] = '!';  // not the tail of part 0
    EXPECT_TRUE(Write(5, 10, {0, 5, 0, 0}, part0));
    EXPECT_TRUE(Write(5, 10, {1, 5, 0, 0}, part1));
    EXPECT_FALSE(pedal->UserPreset(5).inUse);

    part1[9] = part0[9];
    // Both parts are sent again after the mismatch. Storing to slot 5 also makes it the current
    // preset, hence 0x80 + 5 = 0x85.
    EXPECT_TRUE(Write(5, 10, {0, 5, 0, 0}, part0));
    EXPECT_TRUE(Write(5, 10, {1, 5, 0, 0}, part1));
    const sim::PresetState& stored = pedal->UserPreset(5);
    EXPECT_TRUE(stored.inUse);
    EXPECT_EQ(std::string(stored.name.begin(), stored.name.end()), "abcdefghijklmnopqrst");
    EXPECT_EQ(pedal->CurrentPresetByte(), 0x85);
    EXPECT_EQ(Status() & 0x80u, 0x80u);  // the preset list changed
}

}  // namespace
