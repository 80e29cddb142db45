/*
 * Keeps the time of each benchmark that ran while the usual console report goes on, then divides
 * one stored time by another, so ratios can be asked for only after the runs.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Runs the registered benchmarks and prints, for each pair, our time divided by cairo's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.iterations > 0) {
                // The time is per iteration and in the benchmark's own unit, so a pair must share
                // one unit. A later run of the same name replaces the earlier.
                m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // False when the ratio is above the target.
    bool PrintRatio(const std::string& ours, const std::string& theirs, double target) const
    {
        const auto a = m_seconds.find(ours);
        const auto b = m_seconds.find(theirs);
        // A benchmark left out by a command line filter has no entry here, and a zero time cannot
        // divide.
        if (a == m_seconds.end() || b == m_seconds.end() || b->second <= 0.0) {
            std::printf("ratio %s / %s: not measured\n", ours.c_str(), theirs.c_str());
            return false;
        }
        const double ratio = a->second / b->second;
        std::printf("ratio %s / %s = %.2f (target at most %.2f): %s\n", ours.c_str(), theirs.c_str(), ratio, target,
                    ratio <= target ? "met" : "NOT MET");
        return ratio <= target;
    }

private:
    std::map<std::string, double> m_seconds;
};
