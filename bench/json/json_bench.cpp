// Parses one generated ~4 MiB document with our reader and with RapidJSON's
// DOM parser in the same run, and prints the throughput ratio at the end.
// The parse is timed on its own, each tree released with the clock paused,
// and once more together with the release (RapidJSON frees its pool in a few
// calls, our values free their own storage one by one).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/best_times.h"
#include "core/json/reader.h"

namespace {

constexpr std::size_t kDocumentBytes = 4u << 20;
constexpr const char* kOursName = "JsonParse/ours";
constexpr const char* kRapidName = "JsonParse/rapidjson";
constexpr const char* kOursWholeName = "JsonParseAndRelease/ours";
constexpr const char* kRapidWholeName = "JsonParseAndRelease/rapidjson";
constexpr int kRepetitions = 8;

// A small deterministic generator keeps the document identical between runs.
class Lcg {
public:
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    std::uint32_t below(std::uint32_t n) { return next() % n; }

private:
    std::uint64_t state_ = 0x5EEDu;
};

const char* const kWords[] = {"kılıç", "zırh", "Tarnwick", "ejderha", "şövalye", "iksir", "gölge",
                              "arena", "quest", "dungeon", "sword", "shield", "büyü", "orman", "kale"};

void appendText(std::string& out, Lcg& random, int words) {
    out.push_back('"');
    for (int i = 0; i < words; ++i) {
        if (i > 0) out.push_back(' ');
        switch (random.below(16)) {
        case 0: out.append("\\\"alıntı\\\""); break;
        case 1: out.append("satır\\nsonu"); break;
        case 2: out.append("\\u00e7\\u011f\\u015f"); break;
        case 3: out.append("yol\\/yol\\\\"); break;
        default: out.append(kWords[random.below(sizeof kWords / sizeof kWords[0])]); break;
        }
    }
    out.push_back('"');
}

void appendRecord(std::string& out, Lcg& random, std::uint32_t id) {
    out.append("{\"id\":").append(std::to_string(id));
    out.append(",\"name\":");
    appendText(out, random, 1 + static_cast<int>(random.below(3)));
    out.append(",\"level\":").append(std::to_string(random.below(120)));
    out.append(",\"price\":").append(std::to_string(random.below(1000000))).append(".")
        .append(std::to_string(10 + random.below(90)));
    out.append(",\"weight\":-").append(std::to_string(random.below(100))).append(".")
        .append(std::to_string(random.below(1000))).append("e-").append(std::to_string(random.below(9)));
    out.append(",\"active\":").append(random.below(2) != 0 ? "true" : "false");
    out.append(",\"owner\":null");
    out.append(",\"position\":{\"x\":").append(std::to_string(random.below(4096)))
        .append(".5,\"y\":-").append(std::to_string(random.below(4096)))
        .append(".25,\"z\":").append(std::to_string(random.below(200))).append("}");
    out.append(",\"tags\":[");
    const std::uint32_t tags = random.below(5);
    for (std::uint32_t t = 0; t < tags; ++t) {
        if (t > 0) out.push_back(',');
        appendText(out, random, 1);
    }
    out.append("],\"stats\":[");
    for (int s = 0; s < 6; ++s) {
        if (s > 0) out.append(", ");
        out.append(std::to_string(random.below(100000)));
    }
    out.append("],\"description\":");
    appendText(out, random, 6 + static_cast<int>(random.below(20)));
    out.append("}");
}

const std::string& document() {
    static const std::string text = [] {
        std::string out;
        out.reserve(kDocumentBytes + 4096);
        Lcg random;
        out.append("{\"version\":3,\"records\":[\n");
        for (std::uint32_t id = 0; out.size() < kDocumentBytes; ++id) {
            if (id > 0) out.append(",\n");
            out.append("  ");
            appendRecord(out, random, id);
        }
        out.append("\n]}\n");
        return out;
    }();
    return text;
}

void ourReader(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto value = std::make_unique<qv::core::json::Value>(qv::core::json::parseText(text));
        benchmark::DoNotOptimize(value.get());
        state.PauseTiming();
        value.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void rapidJson(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto value = std::make_unique<rapidjson::Document>();
        value->Parse(text.data(), text.size());
        if (value->HasParseError()) {
            state.SkipWithError("RapidJSON refused the document");
            break;
        }
        benchmark::DoNotOptimize(value.get());
        state.PauseTiming();
        value.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void ourReaderAndRelease(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        qv::core::json::Value value = qv::core::json::parseText(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void rapidJsonAndRelease(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        rapidjson::Document value;
        value.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void printRatio(const qv::bench::BestTimes& times, const char* what, const char* oursName, const char* rapidName) {
    const double ours = times.best(oursName);
    const double rapid = times.best(rapidName);
    if (ours <= 0 || rapid <= 0) return;
    std::printf("%s of %zu bytes: throughput ours/RapidJSON = %.2fx (best of runs: %.2f ms vs %.2f ms)\n", what,
                document().size(), rapid / ours, ours, rapid);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark(kOursName, ourReader)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(kRapidName, rapidJson)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(kOursWholeName, ourReaderAndRelease)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(kRapidWholeName, rapidJsonAndRelease)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions);
    qv::bench::BestTimes times;
    if (!qv::bench::runInterleaved(argc, argv, times)) return 1;
    printRatio(times, "JSON parse", kOursName, kRapidName);
    printRatio(times, "JSON parse and release", kOursWholeName, kRapidWholeName);
    benchmark::Shutdown();
    return 0;
}
