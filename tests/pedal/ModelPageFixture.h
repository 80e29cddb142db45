#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kalmor/Settings.h"
#include "pedal/KalmorProcess.h"
#include "platform/fake/FakeAlertHost.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFileDialogHost.h"
#include "tests/pedal/CommandReportText.h"
#include "tests/pedal/TestPedalPage.h"
#include "tests/sim/ScopedSimulatedPedalBus.h"
#include "toolkit/ParameterTable.h"

// A pedal model with the test page in a page manager that routes the page's changes to it, one
// simulated pedal on the bus, and headless alerts and dialogs.
class ModelPageFixture : public testing::Test {
public:
    void SetUp() override
    {
        pedal = &bus->AddPedal(std::string("A"), true, pedalConfig);
        manager.m_process = &model;
        model.m_pageManager = &manager;
        page = new TestPedalPage();
        manager.AddChild(page);
        model.m_page = page;
        model.m_offerFirmwareUpdate = [this] { ++firmwareOffers; };
        model.Attach();
    }

    // Connects with a full read and forgets what that took.
    void ConnectQuietly()
    {
        model.Connect();
        ASSERT_TRUE(model.m_connected);
        Forget();
    }

    void Forget()
    {
        bus->ClearTranscript();
        page->m_calls.clear();
        page->m_fileValues.clear();
        manager.m_routed.clear();
    }

    // Reads the pedal's status past the model, so that the bits it latched are gone unseen.
    void ConsumePedalStatus()
    {
        HidReport reply{};
        HidDevice::Transact(model.m_device, true, kSysStatus.group, kSysStatus.number, {}, reply);
        bus->ClearTranscript();
    }

    // Puts the pedal on a preset as its own footswitch would, and the model after it.
    void PedalOn(std::uint8_t wireByte)
    {
        HidReport select{};
        select[0] = wireByte;
        HidDevice::Transact(model.m_device, false, kPresetCurrent.group, kPresetCurrent.number, {}, select);
        model.ReadFromPedal(false);
        ConsumePedalStatus();
        Forget();
    }

    // The editor's tick, every kTickMs of virtual time until `ms` have passed.
    static constexpr std::uint32_t kTickMs = 40;
    void TickFor(std::uint32_t ms)
    {
        for (std::uint32_t t = 0; t < ms; t += kTickMs) {
            clock->Advance(kTickMs);
            model.Tick();
        }
    }

    // How often the page was called so.
    int Count(const std::string& call) const
    {
        return static_cast<int>(std::count(page->m_calls.begin(), page->m_calls.end(), call));
    }

    ParameterTable& Table() { return *model.GetParameterTable(); }

    // Every command the model sent (failed attempts too), as "R 4/4 0,0,0,0" for a read and
    // "W 5/2 0,0,0,0 =87" for a write whose payload followed, in hexadecimal up to its last
    // non-zero byte.
    std::vector<std::string> Commands()
    {
        std::vector<std::string> commands;
        const auto& transcript = bus->Transcript();
        for (std::size_t i = 0; i < transcript.size(); ++i) {
            const auto& entry = transcript[i];
            if (entry.direction != sim::SimulatedPedalBus::Direction::kOut || !IsCommandReport(entry.bytes)) {
                continue;
            }
            std::string text = DescribeCommand(entry.bytes);
            if (entry.bytes[4] == 0 && entry.delivered && i + 1 < transcript.size() &&
                transcript[i + 1].direction == sim::SimulatedPedalBus::Direction::kOut &&
                !IsCommandReport(transcript[i + 1].bytes)) {
                text += " =" + Hex(transcript[i + 1].bytes);
            }
            commands.push_back(text);
        }
        return commands;
    }

    // The commands with the runs of a full or partial read folded: every setlist read counts as
    // "setlists", every parameter-row read as "rows", and a run of one kind becomes "kind xN"; a
    // run of more than three tag, name and in-use reads (a menu fill) becomes "preset texts xN".
    std::vector<std::string> Summary()
    {
        auto kindOf = [](const std::string& command) -> std::string {
            if (command.rfind("R 7/", 0) == 0) {
                return "setlists";
            }
            for (const char* row : {"R 5/5 ", "R 5/6 ", "R 5/7 ", "R 5/13 "}) {
                if (command.rfind(row, 0) == 0) {
                    return "rows";
                }
            }
            for (const char* text : {"R 5/3 ", "R 5/4 ", "R 5/12 "}) {
                if (command.rfind(text, 0) == 0) {
                    return "preset texts";
                }
            }
            return command;
        };
        const std::vector<std::string> commands = Commands();
        std::vector<std::string> folded;
        for (std::size_t i = 0; i < commands.size();) {
            const std::string kind = kindOf(commands[i]);
            std::size_t end = i + 1;
            while (end < commands.size() && kindOf(commands[end]) == kind) {
                ++end;
            }
            const std::size_t run = end - i;
            if (kind == "setlists" || kind == "rows" || (kind == "preset texts" && run > 3)) {
                folded.push_back(kind + " x" + std::to_string(run));
            } else {
                folded.insert(folded.end(), commands.begin() + static_cast<long>(i), commands.begin() + static_cast<long>(end));
            }
            i = end;
        }
        return folded;
    }

    // The writes among the commands.
    std::vector<std::string> Writes()
    {
        std::vector<std::string> writes;
        for (const std::string& command : Commands()) {
            if (command[0] == 'W') {
                writes.push_back(command);
            }
        }
        return writes;
    }

    // Every alert shown, as "Title: message".
    std::vector<std::string> Alerts()
    {
        std::vector<std::string> shown;
        for (const auto& call : alerts.Calls()) {
            shown.push_back(call.title + ": " + call.message);
        }
        return shown;
    }

    static std::string Hex(const sim::Report& bytes)
    {
        std::size_t end = bytes.size();
        while (end > 1 && bytes[end - 1] == 0) {
            --end;
        }
        std::string text;
        for (std::size_t i = 0; i < end; ++i) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
            text += digits;
        }
        return text;
    }

    // The pedal SetUp plugs in.
    sim::SimulatedPedal::Config pedalConfig;
    platform::ScopedFakeClock clock{10000};
    sim::ScopedSimulatedPedalBus bus;
    platform::FakeAlertHost alerts;
    platform::FakeFileDialogHost dialogs;
    sim::SimulatedPedal* pedal = nullptr;
    // The model outlives the page tree, whose objects forget their listener entries in it.
    KalmorProcess model;
    TestPageManager manager{model};
    TestPedalPage* page = nullptr;
    int firmwareOffers = 0;
};
