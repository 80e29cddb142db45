#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kalmor/Settings.h"
#include "pedal/KalmorProcess.h"
#include "platform/fake/FakeClock.h"
#include "tests/sim/ScopedSimulatedPedalBus.h"

// A pedal model with its parameter table, using one simulated pedal that it is connected to.
class PedalModelFixture : public testing::Test {
protected:
    void SetUp() override
    {
        pedal = &bus->AddPedal("A");
        model.Attach();
        ASSERT_EQ(HidDevice::Scan(settings::kPedalVendorId, kPedalProductId, model.m_device), 1);
        model.m_connected = true;
        bus->ClearTranscript();
    }

    ParameterTable& Table() { return *model.GetParameterTable(); }

    // The command reports the model sent, each as "group/command a0,a1,a2,a3".
    std::vector<std::string> Commands()
    {
        std::vector<std::string> commands;
        for (const sim::SimulatedPedalBus::Entry& entry : bus->Transcript()) {
            if (entry.direction == sim::SimulatedPedalBus::Direction::kOut && IsCommand(entry.bytes)) {
                commands.push_back(Describe(entry.bytes));
            }
        }
        return commands;
    }

    static bool IsCommand(const sim::Report& bytes)
    {
        const std::uint32_t signature = settings::kCommandSignature;
        return bytes[0] == static_cast<std::uint8_t>(signature) && bytes[1] == static_cast<std::uint8_t>(signature >> 8) &&
               bytes[2] == static_cast<std::uint8_t>(signature >> 16) &&
               bytes[3] == static_cast<std::uint8_t>(signature >> 24);
    }

    static std::string Describe(const sim::Report& bytes)
    {
        return std::string(bytes[4] ? "R " : "W ") + std::to_string(bytes[5]) + "/" + std::to_string(bytes[6]) + " " +
               std::to_string(bytes[8]) + "," + std::to_string(bytes[9]) + "," + std::to_string(bytes[10]) + "," +
               std::to_string(bytes[11]);
    }

    platform::ScopedFakeClock clock{10000};
    sim::ScopedSimulatedPedalBus bus;
    sim::SimulatedPedal* pedal = nullptr;
    KalmorProcess model;
};
