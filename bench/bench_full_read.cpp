// The full read of a connection against the simulated pedal, every report taking 1 ms of the
// process clock: the steps each reading for themselves against the steps sharing their reads, on
// the test page with the page's preset menus (tag 8 and the setlist rows 221-240). The time
// reported is the simulated time; the transactions are the command reports sent.
#include <cstdio>
#include <map>
#include <string>

#include "BenchRatio.h"
#include "pedal/KalmorProcess.h"
#include "platform/fake/FakeClock.h"
#include "tests/pedal/CommandReportText.h"
#include "tests/pedal/TestPedalPage.h"
#include "tests/sim/ScopedSimulatedPedalBus.h"

namespace {

constexpr std::uint32_t kReportMs = 1;
constexpr std::uint8_t kFactoryPresets = 10;
// The pedal's own two user presets (slots 0 and 7) and these four make six.
constexpr int kMoreUserSlots[] = {3, 21, 58, 99};

struct Pedal {
    const char* name;
    std::uint8_t setlists;
    std::uint8_t entries;
};

constexpr Pedal kPedals[] = {{"13x20", 13, 20}, {"100x50", 100, 50}};

struct Cost {
    long transactions = 0;
    std::uint32_t simulatedMs = 0;
};

std::map<std::string, Cost> g_costs;

Cost ConnectOnce(const Pedal& make, bool eachStepAfresh)
{
    platform::ScopedFakeClock clock{10000};
    sim::ScopedSimulatedPedalBus bus;
    sim::SimulatedPedal& pedal =
        bus->AddPedal(std::string("BENCH-0001"), true, sim::SimulatedPedal::Config{kFactoryPresets, make.setlists, make.entries});
    for (int slot : kMoreUserSlots) {
        char tag[4];
        char name[21];
        std::snprintf(tag, sizeof tag, "U%02d", slot);
        std::snprintf(name, sizeof name, "User preset %d", slot);
        pedal.SetUserPreset(slot, tag, name);
    }
    bus->SetReportTime(kReportMs);

    KalmorProcess model;
    TestPageManager manager{model};
    auto* page = new TestPedalPage();
    manager.AddChild(page);
    manager.m_process = &model;
    model.m_pageManager = &manager;
    model.m_page = page;
    model.Attach();
    model.m_readEachStepAfresh = eachStepAfresh;

    const std::uint32_t start = clock->NowMs();
    model.Connect();
    Cost cost;
    cost.simulatedMs = clock->NowMs() - start;
    for (const sim::SimulatedPedalBus::Entry& entry : bus->Transcript()) {
        if (entry.direction == sim::SimulatedPedalBus::Direction::kOut && IsCommandReport(entry.bytes)) {
            ++cost.transactions;
        }
    }
    return cost;
}

std::string NameOf(const Pedal& make, bool eachStepAfresh)
{
    return std::string("FullRead/") + make.name + (eachStepAfresh ? "/step_by_step" : "/shared_reads");
}

// The name google-benchmark reports a run under.
std::string RunName(const Pedal& make, bool eachStepAfresh)
{
    return NameOf(make, eachStepAfresh) + "/iterations:1/manual_time";
}

void Register()
{
    for (const Pedal& make : kPedals) {
        for (bool eachStepAfresh : {true, false}) {
            const std::string name = NameOf(make, eachStepAfresh);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [make, eachStepAfresh, name](benchmark::State& state) {
                                             Cost cost;
                                             for (auto _ : state) {
                                                 cost = ConnectOnce(make, eachStepAfresh);
                                                 state.SetIterationTime(cost.simulatedMs / 1000.0);
                                             }
                                             state.counters["transactions"] = static_cast<double>(cost.transactions);
                                             g_costs[name] = cost;
                                         })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Register();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The console reporter ends on a colour code without a line break.
    std::printf("\n");
    for (const Pedal& make : kPedals) {
        const Cost before = g_costs[NameOf(make, true)];
        const Cost after = g_costs[NameOf(make, false)];
        std::printf("full read, %u factory and 6 user presets, %u setlists of %u entries: step by step %ld transactions "
                    "in %.3f s, shared reads %ld transactions in %.3f s\n",
                    kFactoryPresets, make.setlists, make.entries, before.transactions, before.simulatedMs / 1000.0,
                    after.transactions, after.simulatedMs / 1000.0);
        if (before.transactions > 0) {
            const double ratio = static_cast<double>(after.transactions) / static_cast<double>(before.transactions);
            std::printf("ratio %s transactions = %.3f (target at most 0.50): %s\n", make.name, ratio,
                        ratio <= 0.5 ? "met" : "NOT MET");
        }
        reporter.PrintRatio(RunName(make, false), RunName(make, true), 0.5);
    }
    benchmark::Shutdown();
    return 0;
}
