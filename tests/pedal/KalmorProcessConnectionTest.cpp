/*
 * Runs the pedal model against a simulated pedal, bus and clock, and checks when it looks for a
 * pedal, what it reads on connecting and how long it waits for an answer. Ticks move the clock in
 * 40 ms steps, and a tick more than 1000 ms after the last rescan starts a new one, so rescans
 * fall 1040 ms apart. The results are judged from the page's calls, the bus transcript and the
 * writes sent to the pedal. Several tests empty these records first, so that their counts hold for
 * the step under test alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "tests/pedal/ModelPageFixture.h"
#include "toolkit/CCModalPanel.h"
#include "pedal/PedalStatus.h"
#include "toolkit/PARAMETER.h"

namespace {

using KalmorProcessConnectionTest = ModelPageFixture;

TEST_F(KalmorProcessConnectionTest, FirstRescanComesOnlyAfterASecondThenConnectsAndOffersFirmwareOnce)
{
    // Construction was at 10000: the tick at 11000 is not past the second yet.
    TickFor(1000);
    EXPECT_EQ(bus->Starts(), 0);
    EXPECT_FALSE(model.m_connected);
    EXPECT_TRUE(page->m_calls.empty());

    TickFor(kTickMs);
    EXPECT_EQ(bus->Starts(), 1);
    EXPECT_TRUE(model.m_connected);
    ASSERT_GE(page->m_calls.size(), 2u);
    EXPECT_EQ(page->m_calls[0], "SetConnected(1)");
    EXPECT_EQ(page->m_calls[1], "ShowDeviceInfo(connected=1 loading=0)");
    // The pedal menu showing the new pedal does not connect it a second time.
    EXPECT_EQ(Count("SetConnected(1)"), 1);
    EXPECT_EQ(firmwareOffers, 1);
    EXPECT_FALSE(model.m_firmwareCheckDue);

    // The same pedal at the next rescans: no second full read, no second offer.
    Forget();
    // The model connected at 11040, so this stretch ends at 14040 and covers the rescans at 12080
    // and 13120. At 40 ms a tick, the poll count below comes to 75.
    TickFor(3000);
    EXPECT_EQ(Count("SetConnected(1)"), 0);
    EXPECT_EQ(firmwareOffers, 1);
    EXPECT_EQ(Count("SetLocked(0)"), 3000 / static_cast<int>(kTickMs));  // one poll a tick
}

TEST_F(KalmorProcessConnectionTest, WithoutAPedalReconnectsEverySecond)
{
    bus->Unplug(*pedal);
    // The stretch ends at 13500, short of a fourth rescan at 14160.
    TickFor(3500);
    // Rescans at 11040, 12080 and 13120: each one a reconnection that shows no pedal.
    EXPECT_EQ(page->m_calls,
              (std::vector<std::string>{"SetConnected(0)", "SetConnected(0)", "SetConnected(0)"}));
    EXPECT_TRUE(bus->Transcript().empty());
    EXPECT_EQ(firmwareOffers, 0);
}

TEST_F(KalmorProcessConnectionTest, UnpluggedPedalShowsDisconnectedAndReplugReadsItAgain)
{
    TickFor(1040);
    ASSERT_TRUE(model.m_connected);
    Forget();

    bus->Unplug(*pedal);
    // The connection came at 11040, so another 1040 ms lands exactly on the rescan at 12080 that
    // finds the pedal gone.
    TickFor(1040);
    EXPECT_FALSE(model.m_connected);
    EXPECT_EQ(Count("SetConnected(0)"), 1);
    // Polls stop once the rescan has seen the pedal go; those before it fail quietly.
    bus->ClearTranscript();
    page->m_calls.clear();
    // Ten ticks, up to 12480, stay clear of the rescan at 13120, so an empty transcript here
    // speaks for the ticks between rescans.
    TickFor(400);
    EXPECT_TRUE(bus->Transcript().empty());
    EXPECT_TRUE(page->m_calls.empty());

    bus->Plug(*pedal);
    TickFor(1040);
    EXPECT_TRUE(model.m_connected);
    EXPECT_EQ(Count("SetConnected(1)"), 1);
    EXPECT_EQ(Count("ShowDeviceInfo(connected=1 loading=0)"), 1);
    // One offer belongs to the first connection and one to the replug: a new connection makes the
    // firmware check due again.
    EXPECT_EQ(firmwareOffers, 2);
}

TEST_F(KalmorProcessConnectionTest, TickAndReconnectHoldThePageManagerLock)
{
    std::vector<std::string> unlockedCalls;
    page->m_during = [&](const std::string& call) {
        bool free = false;
        // The probe needs its own thread: trying a mutex from the thread that holds it is
        // undefined for a plain mutex and would succeed for a recursive one. Joining before the
        // flag is read keeps that read free of a race.
        std::thread other([&] {
            free = manager.m_mutex.try_lock();
            if (free) {
                manager.m_mutex.unlock();
            }
        });
        other.join();
        if (free) {
            unlockedCalls.push_back(call);
        }
    };
    // This takes in the connection at 11040 and four plain ticks after it, so both paths are
    // probed. The minimum number of calls below keeps the test from passing because nothing was
    // called.
    TickFor(1200);
    ASSERT_TRUE(model.m_connected);
    EXPECT_GT(page->m_calls.size(), 10u);
    // The message after the macro is evaluated only on failure, so front() is not reached while
    // the vector is empty.
    EXPECT_TRUE(unlockedCalls.empty()) << unlockedCalls.front();
}

TEST_F(KalmorProcessConnectionTest, PanelCloseRequestIsServedByTheNextTick)
{
    manager.ShowModal(new CCModalPanel(CCRect{100, 100, 300, 300}, 1, nullptr, 0));
    ASSERT_NE(manager.m_modalPanel, nullptr);
    // The request just leaves a mark: the panel must still be there when the call returns, and the
    // tick takes it down.
    model.RequestPanelClose();
    EXPECT_NE(manager.m_modalPanel, nullptr);
    model.Tick();
    EXPECT_EQ(manager.m_modalPanel, nullptr);
    EXPECT_FALSE(model.m_closePanelPending);
}

TEST_F(KalmorProcessConnectionTest, FullReadTakesIdentityAndWritesNothingBack)
{
    // Twelve bytes give 24 upper-case hex digits. The 0x00 and 0x01 bytes check that leading zeros
    // are kept.
    pedal->SetDeviceId({0x01, 0xAB, 0x00, 0xFF, 0x10, 0x20, 0x30, 0x40, 0x5A, 0x6B, 0x7C, 0x8D});
    pedal->SetVersion({3, 1, 4, 1, 5, 9});
    pedal->SetName("Stage Left");
    // The pedal is on factory preset 2 with edits it has not stored.
    pedal->StepPreset(true);
    pedal->StepPreset(true);
    pedal->TurnKnob({6, 1, 2, 0}, 12);
    ASSERT_TRUE(pedal->IsEdited());
    // Its second setlist is active.
    pedal->SetParameter({7, 23, 0, 0}, {2, 0, 0, false});
    // Index 1 is the second setlist. Its first entry should turn up as 107 in control 221 and 5 in
    // control 241.
    pedal->MutableSetlists()[1].entries[0] = {107, 5};

    model.Connect();
    EXPECT_TRUE(model.m_connected);
    EXPECT_STREQ(model.m_deviceId.data(), "01AB00FF102030405A6B7C8D");
    EXPECT_EQ(model.m_version, (std::array<std::uint8_t, 6>{3, 1, 4, 1, 5, 9}));
    EXPECT_EQ(model.m_factoryPresetCount, 40);
    EXPECT_STREQ(Table().GetData(9), "Stage Left");
    EXPECT_EQ(model.m_currentPreset, 2u);
    EXPECT_EQ(page->Control(8)->GetValue(), 2);
    EXPECT_EQ(page->Control(40)->GetValue(), 12);
    EXPECT_STREQ(model.m_presetName.data(), "Factory 02");
    EXPECT_STREQ(model.m_presetTag.data(), "F02");  // the write-protect bit is dropped
    // Connect is called directly and no tick has run, so the check is still due. In the first test
    // a tick had already made the offer and cleared the flag.
    EXPECT_TRUE(model.m_firmwareCheckDue);
    EXPECT_EQ(page->m_calls.front(), "SetConnected(1)");
    EXPECT_EQ(page->Control(111)->GetValue(), 2);
    EXPECT_EQ(page->Control(221)->GetValue(), 107);  // the active setlist is shown
    EXPECT_EQ(page->Control(241)->GetValue(), 5);
    EXPECT_STREQ(page->SetlistName()->Text(), "Setlist 2");

    // Showing what was read sends none of it back: the edits stay, the setlist position too.
    EXPECT_TRUE(Writes().empty()) << Writes().front();
    EXPECT_TRUE(pedal->IsEdited());
    EXPECT_EQ(pedal->SetlistPositionResets(), 0);
}

TEST_F(KalmorProcessConnectionTest, FactoryPresetCountAboveAHundredIsTakenAsAHundred)
{
    // With the first pedal gone, the one that reports 150 factory presets is the one that gets
    // connected.
    bus->Unplug(*pedal);
    sim::SimulatedPedal::Config config;
    config.factoryPresets = 150;
    bus->AddPedal(std::string("B"), true, config);
    model.Connect();
    ASSERT_TRUE(model.m_connected);
    EXPECT_EQ(model.m_factoryPresetCount, 100);
}

TEST_F(KalmorProcessConnectionTest, FailedPresetReadKeepsTheLastKnownPreset)
{
    ConnectQuietly();
    HidReport select{};
    // The high bit marks a user slot and the rest is its number, which the model counts from 100:
    // 0x87 is slot 7 and becomes 107.
    select[0] = 0x87;
    // Sent past the model, so the model can learn of the new preset only through the read that
    // follows.
    HidDevice::Transact(model.m_device, false, kPresetCurrent.group, kPresetCurrent.number, {}, select);
    model.ReadFromPedal(false);
    ASSERT_EQ(model.m_currentPreset, 107u);

    bus->FailReports({1, 2, 3});  // the three attempts of the preset read
    model.ReadFromPedal(false);
    EXPECT_EQ(model.m_currentPreset, 107u);
    EXPECT_EQ(page->Control(8)->GetValue(), 107);
    EXPECT_FLOAT_EQ(Table().GetValue(8), 107.0f);
}

TEST_F(KalmorProcessConnectionTest, DisconnectedReadOnlyShowsTheDeviceInfo)
{
    model.ReadFromPedal(true);
    EXPECT_TRUE(bus->Transcript().empty());
    EXPECT_EQ(page->m_calls, (std::vector<std::string>{"ShowDeviceInfo(connected=0 loading=0)"}));
}

TEST_F(KalmorProcessConnectionTest, WaitForPedalEndsOnDoneOnRefusalOrAfterASecond)
{
    ConnectQuietly();
    struct Case {
        const char* name;
        std::uint32_t latched;  // status bits the pedal reports at the first read
        bool connected;
        bool result;
        std::uint32_t elapsedMs;
    };
    // The first answer is expected after 5 ms, and giving up after 1005 ms, one such interval past
    // the full second. In the last case the done bit is set but must not count, because the model
    // is not connected.
    const Case cases[] = {
        {"done", PedalStatus::kPresetLoaded, true, true, 5},
        {"refused", PedalStatus::kPresetReload, true, false, 5},
        {"both: refusal wins", PedalStatus::kPresetLoaded | PedalStatus::kPresetReload, true, false, 5},
        {"never done", 0, true, false, 1005},
        {"no pedal", PedalStatus::kPresetLoaded, false, false, 1005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.m_connected = c.connected;
        pedal->LatchStatusBits(c.latched);
        const std::uint32_t start = clock->NowMs();
        EXPECT_EQ(model.WaitForPedal(), c.result);
        EXPECT_EQ(clock->NowMs() - start, c.elapsedMs);
        // Restores the connection and uses up leftover status bits, so that one case cannot decide
        // the next.
        model.m_connected = true;
        ConsumePedalStatus();
    }
}

}  // namespace
