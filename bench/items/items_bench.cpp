// Loading the compact item table of 100,000 items with the smaller item tables
// and completing every row, against reading the same files' bytes; and looking
// rows up by id once they are built.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "assets/items/item_catalog.h"
#include "assets/source/layered_assets.h"
#include "core/diag/log.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/fixtures/item_tables.h"
#include "testing/support/temp_dir.h"

namespace {

constexpr std::uint32_t kItems = 100000;
constexpr std::uint32_t kFirstId = 100000000;
constexpr std::uint32_t kIdStep = 1000;

const char* const kItemFiles[] = {
    "live/lumora-items.bin",     "live/item-source.tsv",       "live/item-extensions.tsv",
    "live/lumora-base-icons.tsv", "live/item-procs.tsv",       "live/equipment-rules.bin",
    "live/item-amounts.bin",     "live/cospre-bonuses.tsv",    "live/armor-set-items.tsv",
    "live/armor-set-bonuses.tsv", "live/armor-set-members.tsv",
};

std::uint32_t idOf(std::uint32_t i) { return kFirstId + i * kIdStep; }

// A table shaped like the game's: narrow columns for small attributes, wide
// ones for ids and prices, names with upgrade suffixes and a detail text.
qv::testing::DataFiles generateItemFiles() {
    using qv::testing::CompactItemTableWriter;
    CompactItemTableWriter items;
    for (int c = 0; c < 50; ++c) items.columns[c].width = c == 0 || c >= 40 ? 4 : (c < 10 ? 2 : 1);
    std::vector<qv::testing::EquipmentRuleRecord> rules;
    std::vector<qv::testing::ItemAmountRecord> amounts;
    qv::testing::TextRows icons;
    qv::testing::TextRows costumes;
    for (std::uint32_t i = 0; i < kItems; ++i) {
        CompactItemTableWriter::Values values{};
        values[0] = i % 5 == 0 ? 0 : 1000 + i % 900;
        values[1] = i % 50 == 0 ? 252 : i % 7;
        for (int c = 2; c < 50; ++c) values[c] = (i * 31 + c * 7) % (c < 10 ? 60000 : (c < 40 ? 250 : 1000000));
        const std::string name = "Item " + std::to_string(i) + (i % 3 == 0 ? " (+" + std::to_string(i % 11) + ")" : "");
        items.addItem(idOf(i), values, name, "An item of the benchmark table, number " + std::to_string(i));
        if (i % 2 == 0) rules.push_back({idOf(i), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}});
        if (i % 3 == 0) amounts.push_back({idOf(i), 1, 20, 300});
        if (i % 5 == 0) icons.push_back({std::to_string(idOf(i)), std::to_string(5000 + i % 100)});
        if (i % 50 == 0) costumes.push_back(qv::testing::cospreBonusRow(idOf(i), static_cast<int>(i % 17)));
    }
    qv::testing::DataFiles files = qv::testing::itemCatalogFiles();
    files["live/lumora-items.bin"] = items.bytes();
    files["live/equipment-rules.bin"] = qv::testing::equipmentRulesFile(rules);
    files["live/item-amounts.bin"] = qv::testing::itemAmountsFile(amounts);
    files["live/lumora-base-icons.tsv"] = qv::testing::tsvRows(icons);
    files["live/item-procs.tsv"] = "100000000\t3\t5\t10\tBurn\n";
    files["live/cospre-bonuses.tsv"] = qv::testing::tsvRows(costumes);
    qv::testing::ArmorSetRows sets;
    for (int set = 100; set < 140; ++set) sets.append(qv::testing::legacyArmorSetRows(set, idOf(set * 5)));
    qv::testing::putArmorSetFiles(files, qv::testing::kLegacyArmorSetPrefix, sets);
    return files;
}

// Serves files already in memory, so that a run measures the catalog's own
// work apart from the file reads.
class MemorySource final : public qv::core::AssetSource {
public:
    explicit MemorySource(qv::testing::DataFiles files) : files_(std::move(files)) {}
    std::string read(const std::string& path) const override {
        const auto found = files_.find(path);
        if (found == files_.end()) throw qv::core::AssetError("Asset bulunamadı: " + path);
        return found->second;
    }

private:
    qv::testing::DataFiles files_;
};

struct Fixture {
    qv::testing::TempDir dir;
    std::unique_ptr<pcshell::LayeredAssets> source;
    std::unique_ptr<MemorySource> memory;
    std::size_t bytes = 0;

    Fixture() {
        auto files = generateItemFiles();
        qv::testing::writeDataFiles(dir, files);
        for (const auto& [path, content] : files) bytes += content.size();
        source = std::make_unique<pcshell::LayeredAssets>(std::vector<std::string>{dir.path().string()});
        memory = std::make_unique<MemorySource>(std::move(files));
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

double bestReadSeconds = 1e9;
double bestRawReadSeconds = 1e9;
double bestLoadSeconds = 1e9;
double bestMemoryLoadSeconds = 1e9;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double loadAndComplete(const qv::core::AssetSource& source) {
    const auto start = std::chrono::steady_clock::now();
    qv::core::ItemCatalog catalog(source);
    for (std::uint32_t i = 0; i < kItems; ++i) benchmark::DoNotOptimize(catalog.find(idOf(i)));
    return secondsSince(start);
}

void BM_ReadItemFileBytes(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t total = 0;
        for (const char* path : kItemFiles) total += f.source->read(path).size();
        benchmark::DoNotOptimize(total);
        const double seconds = secondsSince(start);
        bestReadSeconds = std::min(bestReadSeconds, seconds);
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

// The floor: one open, fstat and read per file into a buffer of its size.
std::string readWhole(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) std::abort();
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0) std::abort();
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return bytes;
}

void BM_ReadItemFilesRaw(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t total = 0;
        for (const char* path : kItemFiles) total += readWhole((f.dir.path() / path).string()).size();
        benchmark::DoNotOptimize(total);
        const double seconds = secondsSince(start);
        bestRawReadSeconds = std::min(bestRawReadSeconds, seconds);
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes));
}

void BM_LoadCatalogAndCompleteEveryRow(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const double seconds = loadAndComplete(*f.source);
        bestLoadSeconds = std::min(bestLoadSeconds, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = kItems;
    if (bestReadSeconds < 1e9) state.counters["x_read"] = bestLoadSeconds / bestReadSeconds;
}

// The same with the files' bytes already in memory: the catalog's own work.
void BM_LoadFromMemoryAndCompleteEveryRow(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const double seconds = loadAndComplete(*f.memory);
        bestMemoryLoadSeconds = std::min(bestMemoryLoadSeconds, seconds);
        state.SetIterationTime(seconds);
    }
}

// Lookups of items whose rows are built (the steady state of the UI).
void BM_FindBuiltRow(benchmark::State& state) {
    Fixture& f = fixture();
    static qv::core::ItemCatalog catalog(*f.source);
    constexpr std::uint32_t kHot = qv::core::ItemCatalog::kMaxBuiltRows;
    for (std::uint32_t i = 0; i < kHot; ++i) catalog.find(idOf(i));
    std::uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalog.find(idOf(i)));
        i = i + 1 == kHot ? 0 : i + 1;
    }
    state.counters["lookups/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A row decoded straight from the compact table (index search, cells and
// both texts) for ids in a scattered order: what a lookup of an item whose
// row is not built costs before the catalog completes it.
void BM_CompactIndexLookup(benchmark::State& state) {
    Fixture& f = fixture();
    static qv::core::CompactItemTable table(f.source->read("live/lumora-items.bin"));
    qv::core::ItemRow row;
    std::uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.find(idOf(i), row));
        i = (i + 7919) % kItems;
    }
    state.counters["lookups/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ReadItemFileBytes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadItemFilesRaw)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCatalogAndCompleteEveryRow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromMemoryAndCompleteEveryRow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBuiltRow);
BENCHMARK(BM_CompactIndexLookup);

}  // namespace

int main(int argc, char** argv) {
    pc::setDebuggerOutput(false);  // the generated data has no PC armor sets, which is logged
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bestReadSeconds < 1e9 && bestRawReadSeconds < 1e9 && bestLoadSeconds < 1e9) {
        std::printf("item catalog load + completion of %u rows: %.2f ms (best run)\n", kItems, bestLoadSeconds * 1e3);
        std::printf("reading the same %zu bytes through the directory source: %.2f ms -> ratio %.2fx\n",
                    fixture().bytes, bestReadSeconds * 1e3, bestLoadSeconds / bestReadSeconds);
        std::printf("reading them with one read() per file: %.2f ms -> ratio %.2fx\n", bestRawReadSeconds * 1e3,
                    bestLoadSeconds / bestRawReadSeconds);
    }
    if (bestMemoryLoadSeconds < 1e9 && bestRawReadSeconds < 1e9) {
        std::printf("the catalog's own work (bytes served from memory): %.2f ms; with one read() per file: ratio %.2fx\n",
                    bestMemoryLoadSeconds * 1e3, (bestMemoryLoadSeconds + bestRawReadSeconds) / bestRawReadSeconds);
    }
    return 0;
}
