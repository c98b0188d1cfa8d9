#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace qv::bench {

// Keeps the console output and remembers, per benchmark, the best time per
// iteration over all repetitions: the machine is shared, and the best run is
// the one least disturbed by other work.
class BestTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Seconds per iteration of the named benchmark, 0 when it did not run.
    double best(const std::string& name) const;

private:
    std::map<std::string, double> best_;
};

// Runs the registered benchmarks with their repetitions interleaved, so that
// the benchmarks compared meet the same load. False on an unknown argument.
bool runInterleaved(int argc, char** argv, BestTimes& reporter);

}  // namespace qv::bench
