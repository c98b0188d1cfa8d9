#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qv::bench {

// The console report followed by the ratios the goals are stated in: for each
// (name, numerator, denominator, goal), the numerator's real time over the
// denominator's. A goal of 0 marks a ratio reported for information only.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string name;
        std::string numerator;
        std::string denominator;
        double goal;
    };

    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : ratios_) {
            const double below = times_[ratio.denominator];
            if (below > 0.0) {
                const double value = times_[ratio.numerator] / below;
                if (ratio.goal > 0.0) {
                    std::printf("%s = %.6f (goal <= %g)\n", ratio.name.c_str(), value, ratio.goal);
                } else {
                    std::printf("%s = %.6f (no goal)\n", ratio.name.c_str(), value);
                }
            }
        }
    }

private:
    std::vector<Ratio> ratios_;
    std::map<std::string, double> times_;
};

inline int runWithRatios(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace qv::bench
