#include "bench/support/best_times.h"

namespace qv::bench {

void BestTimes::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
        const double seconds = run.GetAdjustedRealTime();
        const auto [entry, inserted] = best_.emplace(run.run_name.function_name, seconds);
        if (!inserted && seconds < entry->second) entry->second = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
}

double BestTimes::best(const std::string& name) const {
    const auto found = best_.find(name);
    return found == best_.end() ? 0.0 : found->second;
}

bool runInterleaved(int argc, char** argv, BestTimes& reporter) {
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return true;
}

}  // namespace qv::bench
