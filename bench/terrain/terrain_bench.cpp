// The two reads of a zone's ground with speed goals, each against the bare
// read of the same file through the engine's loader (a data folder on disk):
//   - the height section of a 513-sample GTD into a TerrainData (heights,
//     tile words, bounds; no mesh) against the loader call plus one pass
//     summing the bytes (goal: at most 5x);
//   - m3::readStaticShadowCache of a valid 4096 x 4096 ".shadow2" against the
//     loader call plus one OpenSSL SHA-256 of its mask (goal: at most 1.3x).
// The closing lines print both ratios from the best run of each.

#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include <cstdio>
#include <memory>

#include "assets/source/pc_asset_manager.h"
#include "bench/support/best_times.h"
#include "render/formats/static_shadow_cache.h"
#include "render/formats/terrain.h"
#include "render/loading/android_asset_source.h"
#include "testing/gamedata/seeded_random.h"
#include "testing/gamedata/terrain_files.h"
#include "testing/support/temp_dir.h"

namespace {

constexpr const char* kGtd = "zones/bench.gtd";
constexpr const char* kCache = "zones/bench.shadow2";
constexpr float kExtent = 2048.0f;

struct Ground {
    Ground() {
        qv::testing::SeededRandom random(513);
        qv::testing::GtdSpec gtd = qv::testing::flatGtd(513);
        for (float& height : gtd.heights) height = random.between(-50.0f, 400.0f);
        for (std::uint32_t& word : gtd.tileWords) word = random.next();
        dir.write(kGtd, qv::testing::writeGtd(gtd));
        graph.sources["zones/bench.gtd"].fill(3);
        const qv::testing::StaticShadowSpec cache = qv::testing::staticShadowSpec("bench", kExtent, graph.digest());
        maskOffset = 140 + cache.identity.size();
        dir.write(kCache, qv::testing::writeStaticShadow(cache));
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {dir.path().string()};
        loader = androidAssetSource(std::move(manager), "", {});
    }

    qv::testing::TempDir dir;
    m3::ShadowSourceGraph graph;
    std::size_t maskOffset = 0;
    m3::AssetLoader loader;
};

Ground& ground() {
    static Ground made;
    return made;
}

void heights(benchmark::State& state) {
    const Ground& g = ground();
    for (auto _ : state) {
        m3::ByteReader reader(g.loader(kGtd), kGtd);
        m3::TerrainData terrain;
        m3::readTerrainHeights(terrain, reader);
        benchmark::DoNotOptimize(terrain.heights.data());
    }
}

void heightsRaw(benchmark::State& state) {
    const Ground& g = ground();
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = g.loader(kGtd);
        std::uint64_t sum = 0;
        for (std::uint8_t byte : bytes) sum += byte;
        benchmark::DoNotOptimize(sum);
    }
}

void staticShadow(benchmark::State& state) {
    const Ground& g = ground();
    const std::array<std::uint8_t, 32> digest = g.graph.digest();
    for (auto _ : state) {
        m3::StaticShadowCache cache = m3::readStaticShadowCache(g.loader(kCache), kExtent, "bench", digest);
        if (!cache.valid) state.SkipWithError("cache refused");
        benchmark::DoNotOptimize(cache.mask.data());
    }
}

void staticShadowRaw(benchmark::State& state) {
    const Ground& g = ground();
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = g.loader(kCache);
        std::array<std::uint8_t, 32> digest{};
        SHA256(bytes.data() + g.maskOffset, bytes.size() - g.maskOffset, digest.data());
        benchmark::DoNotOptimize(digest.data());
    }
}

}  // namespace

BENCHMARK(heights)->Name("gtd513_heights")->Unit(benchmark::kMillisecond);
BENCHMARK(heightsRaw)->Name("gtd513_raw")->Unit(benchmark::kMillisecond);
BENCHMARK(staticShadow)->Name("shadow2_read")->Unit(benchmark::kMillisecond);
BENCHMARK(staticShadowRaw)->Name("shadow2_raw")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ground();  // the files exist before the first measurement
    qv::bench::BestTimes times;
    if (!qv::bench::runInterleaved(argc, argv, times)) return 1;
    const auto ratio = [&](const char* ours, const char* raw, const char* what, double goal) {
        if (times.best(raw) <= 0.0) return;
        std::printf("%s = %.2f (goal <= %g; best %.3f ms vs %.3f ms)\n", what, times.best(ours) / times.best(raw), goal,
                    times.best(ours), times.best(raw));
    };
    ratio("gtd513_heights", "gtd513_raw", "GTD 513 height section / raw read", 5.0);
    ratio("shadow2_read", "shadow2_raw", "static shadow cache read / raw read + SHA-256", 1.3);
    benchmark::Shutdown();
    return 0;
}
