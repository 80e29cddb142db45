/*
 * Checks how HidDevice::Transact talks to the pedal: the command report it sends, the reply or
 * payload that follows, the retries after lost reports and the failure it returns when they run
 * out. The fixture connects one pedal on a simulated bus and then empties the transcript, so a
 * test sees the reports of its own transactions from entry 0 on. Lost reports are simulated by
 * telling the bus in advance which of the coming reports fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kalmor/Settings.h"
#include "pedal/HidDevice.h"
#include "platform/fake/FakeClock.h"
#include "tests/sim/ScopedSimulatedPedalBus.h"

namespace {

using sim::SimulatedPedalBus;

// The transcript as letters: C command report, I input report, P payload report; lower case when
// the report failed.
std::string Sequence(const std::vector<SimulatedPedalBus::Entry>& transcript)
{
    std::string text;
    for (const SimulatedPedalBus::Entry& entry : transcript) {
        char letter = 'I';
        if (entry.direction == SimulatedPedalBus::Direction::kOut) {
            const bool command = entry.bytes[0] == static_cast<std::uint8_t>(settings::kCommandSignature);
            letter = command ? 'C' : 'P';
        }
        text += entry.delivered ? letter : static_cast<char>(letter - 'A' + 'a');
    }
    return text;
}

class HidDeviceTransactTest : public testing::Test {
protected:
    void SetUp() override
    {
        pedal = &bus->AddPedal("A");
        pedal->SetName("Stage Left");
        ASSERT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, device), 1);
        bus->ClearTranscript();
    }

    sim::ScopedSimulatedPedalBus bus;
    sim::SimulatedPedal* pedal = nullptr;
    HidDevice device;
};

// A lost report costs the whole attempt: the next attempt begins again with the command, and after
// three the transaction fails. With reports 1 and 3 failing, a read gives "cCiCI": the command is
// lost, the second command arrives but its reply is lost, and the third attempt goes through.
TEST_F(HidDeviceTransactTest, FailurePatternsGiveTheExactReportSequence)
{
    struct Case {
        const char* name;
        bool read;
        std::vector<int> failing;  // which reports from now fail (1 = the first)
        bool ok;
        const char* sequence;
    };
    const Case cases[] = {
        {"read", true, {}, true, "CI"},
        {"read, reply lost once", true, {2}, true, "CiCI"},
        {"read, command lost once", true, {1}, true, "cCI"},
        {"read, command and reply lost", true, {1, 3}, true, "cCiCI"},
        {"read, every command lost", true, {1, 2, 3}, false, "ccc"},
        {"read, every reply lost", true, {2, 4, 6}, false, "CiCiCi"},
        {"write", false, {}, true, "CP"},
        {"write, first payload lost", false, {2}, true, "CpCP"},
        {"write, command lost once", false, {1}, true, "cCP"},
        {"write, every payload lost", false, {2, 4, 6}, false, "CpCpCp"},
        {"write, every command lost", false, {1, 2, 3}, false, "ccc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A write case that succeeds renames the pedal, so the name is put back before each case.
        pedal->SetName("Stage Left");
        bus->ClearTranscript();
        for (int n : c.failing) {
            bus->FailReport(n);
        }
        HidReport payload{};
        if (c.read) {
            // A filler unlike the name shows whether a failed read has written to the buffer.
            payload.fill(0xA5);
        } else {
            payload = {'N', 'e', 'w', ' ', 'N', 'a', 'm', 'e'};
        }
        const HidReport before = payload;
        EXPECT_EQ(HidDevice::Transact(device, c.read, 4, 2, {}, payload), c.ok);
        EXPECT_EQ(Sequence(bus->Transcript()), c.sequence);
        if (c.read) {
            if (c.ok) {
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.data()), 10), "Stage Left");
            } else {
                EXPECT_EQ(payload, before);  // the caller's buffer is untouched
            }
        } else {
            EXPECT_EQ(pedal->Name(), c.ok ? "New Name" : "Stage Left");
        }
        // Every attempt sends the same command report.
        for (const SimulatedPedalBus::Entry& entry : bus->Transcript()) {
            // Payload reports go out as well and must be passed over: "New Name" has 'N', which is
            // 78, at byte 4, where a command has 0 or 1.
            if (entry.direction == SimulatedPedalBus::Direction::kOut && entry.bytes[4] <= 1 &&
                entry.bytes[5] == 4) {
                EXPECT_EQ(entry.bytes, bus->Transcript().front().bytes);
            }
        }
    }
}

TEST_F(HidDeviceTransactTest, CommandReportCarriesSignatureDirectionGroupCommandAndArguments)
{
    HidReport payload{};
    ASSERT_TRUE(HidDevice::Transact(device, true, 5, 6, {2, 5, 1, 0}, payload));
    const std::uint32_t signature = settings::kCommandSignature;
    const HidReport expected = {static_cast<std::uint8_t>(signature),
                                static_cast<std::uint8_t>(signature >> 8),
                                static_cast<std::uint8_t>(signature >> 16),
                                static_cast<std::uint8_t>(signature >> 24),
                                1, 5, 6, 0, 2, 5, 1, 0, 0, 0, 0, 0};
    ASSERT_FALSE(bus->Transcript().empty());
    EXPECT_EQ(bus->Transcript().front().bytes, expected);

    ASSERT_TRUE(HidDevice::Transact(device, false, 7, 5, {}, payload));
    // Entries 0 and 1 are the command and the reply of the read above, so entry 2 is this write's
    // command.
    EXPECT_EQ(bus->Transcript()[2].bytes[4], 0);  // write
    EXPECT_EQ(pedal->SetlistPositionResets(), 1);
}

// The command reports arrive, but each reply fails, so the attempts are lost at their second
// report and the buffer keeps its filler.
TEST_F(HidDeviceTransactTest, ReadThePedalDoesNotKnowFailsAfterThreeAttempts)
{
    HidReport payload{};
    payload.fill(0x11);
    EXPECT_FALSE(HidDevice::Transact(device, true, 5, 99, {}, payload));
    EXPECT_EQ(Sequence(bus->Transcript()), "CiCiCi");
    EXPECT_EQ(payload[0], 0x11);
}

// An empty handle gives up before it sends a report, while a handle whose pedal has gone still
// makes its three attempts.
TEST_F(HidDeviceTransactTest, HandleWithoutDeviceFailsAtOnce)
{
    HidDevice empty;
    HidReport payload{};
    EXPECT_FALSE(HidDevice::Transact(empty, true, 4, 4, {}, payload));
    EXPECT_FALSE(empty.SetReport(payload.data(), payload.size()));
    EXPECT_TRUE(bus->Transcript().empty());

    // An unplugged pedal's handle stays until the next scan; its reports fail.
    bus->Unplug(*pedal);
    EXPECT_FALSE(HidDevice::Transact(device, true, 4, 4, {}, payload));
    EXPECT_EQ(Sequence(bus->Transcript()), "ccc");
}

TEST_F(HidDeviceTransactTest, DelayedReplyTakesItsTimeOnTheClock)
{
    platform::ScopedFakeClock clock(1000);
    pedal->SetReplyDelay(250);
    HidReport payload{};
    ASSERT_TRUE(HidDevice::Transact(device, true, 4, 2, {}, payload));
    // The clock starts at 1000 and moves by the reply delay of 250.
    EXPECT_EQ(clock->NowMs(), 1250u);
    EXPECT_EQ(payload[0], 'S');
}

}  // namespace
