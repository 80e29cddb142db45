#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kalmor/Settings.h"
#include "pedal/KalmorProcess.h"
#include "platform/fake/FakeClock.h"
#include "tests/pedal/CommandReportText.h"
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
            if (entry.direction == sim::SimulatedPedalBus::Direction::kOut && IsCommandReport(entry.bytes)) {
                commands.push_back(DescribeCommand(entry.bytes));
            }
        }
        return commands;
    }

    platform::ScopedFakeClock clock{10000};
    sim::ScopedSimulatedPedalBus bus;
    sim::SimulatedPedal* pedal = nullptr;
    KalmorProcess model;
};
