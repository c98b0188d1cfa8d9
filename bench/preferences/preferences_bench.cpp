// A hot typed read of the settings store (hudScale on a loaded section of 100
// keys, as drawing code does every frame) against one find of the same key
// in a std::map<std::string, PreferenceValue> under a std::mutex, measured in
// the same run; the ratio is printed at the end (goal: at most 4x).
#include "bench/support/best_times.h"
#include "core/diag/log.h"
#include "prefs/pc_store/pc_preferences.h"
#include "testing/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace {

using qv::ui::PreferenceValue;

constexpr const char* kTypedReadName = "PreferenceRead/hudScale";
constexpr const char* kMapFindName = "PreferenceRead/mapFindUnderMutex";
constexpr const char* kSection = "media-graphics";
constexpr int kKeys = 100;
constexpr int kRepetitions = 5;

// The section's keys: hud-scale among 99 others of every kind.
std::map<std::string, PreferenceValue> sectionValues() {
    std::map<std::string, PreferenceValue> values;
    for (int i = 0; values.size() < kKeys - 1; ++i) {
        const std::string key = "setting-" + std::to_string(i);
        switch (i % 4) {
        case 0: values.emplace(key, std::int32_t{i}); break;
        case 1: values.emplace(key, static_cast<float>(i) / 7.0f); break;
        case 2: values.emplace(key, i % 8 == 2); break;
        default: values.emplace(key, "text " + std::to_string(i)); break;
        }
    }
    values.emplace("hud-scale", std::int32_t{110});
    return values;
}

void typedRead(benchmark::State& state) {
    const qv::testing::TempDir dir;
    pcshell::PcPreferences store(dir.path().string());
    for (const auto& [key, value] : sectionValues()) store.set(kSection, key, value);
    if (store.hudScale() != 110) state.SkipWithError("hud-scale not stored");
    for (auto _ : state) benchmark::DoNotOptimize(store.hudScale());
}

void mapFindUnderMutex(benchmark::State& state) {
    const std::map<std::string, PreferenceValue> values = sectionValues();
    std::mutex mutex;
    const std::string key = "hud-scale";
    for (auto _ : state) {
        std::lock_guard lock(mutex);
        const auto found = values.find(key);
        benchmark::DoNotOptimize(found);
    }
}

}  // namespace

int main(int argc, char** argv) {
    pc::setDebuggerOutput(false);
    benchmark::RegisterBenchmark(kTypedReadName, typedRead)->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(kMapFindName, mapFindUnderMutex)->Repetitions(kRepetitions);
    qv::bench::BestTimes times;
    if (!qv::bench::runInterleaved(argc, argv, times)) return 1;
    const double typed = times.best(kTypedReadName);
    const double map = times.best(kMapFindName);
    if (typed > 0 && map > 0) {
        std::printf("hudScale / map find under a mutex = %.2fx (best of runs: %.1f ns vs %.1f ns)\n", typed / map,
                    typed, map);
    }
    benchmark::Shutdown();
    return 0;
}
