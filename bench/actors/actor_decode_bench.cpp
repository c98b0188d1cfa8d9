// Player decoding on the generated world, written into a data folder and
// read through the engine's loader:
//   - decoding one player (24-joint race body, eight equipment parts, two
//     plugs, a tinted and patterned cape), with an empty look cache, against
//     reading the same files whole through the loader (goal: at most 3x);
//   - a prepared-look hit against that full decode (goal: at most 0.05x);
//   - the peak resident memory while 200 decoded players of 20 looks are
//     held, above the run's baseline, against their vertex data plus the
//     pixels of the 20 looks counted once (goal: at most 2x).
// The closing lines print the three ratios, of the best times per iteration
// over interleaved repetitions (the machine is shared).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/source/pc_asset_manager.h"
#include "bench/support/best_times.h"
#include "bench/support/process_memory.h"
#include "render/actors/player_decode.h"
#include "render/loading/android_asset_source.h"
#include "testing/gamedata/data_root.h"
#include "testing/gamedata/mini_world.h"
#include "testing/support/temp_dir.h"

namespace {

using qv::render::PlayerDecodeRequest;
using qv::render::PlayerLook;
using qv::render::PlayerRenderer;

struct World {
    World() : world(qv::testing::miniWorld()) {
        for (const auto& [path, bytes] : qv::testing::worldFiles(world)) dir.write(path, bytes);
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {dir.path().string()};
        loader = androidAssetSource(std::move(manager), "", {});
        // The files one decode asks for, in order, as a recording loader sees
        // them (the optional ones that are not there included).
        std::vector<std::string>* recorded = &reads;
        const m3::AssetLoader inner = loader;
        PlayerDecodeRequest request = requestFor(look(1, 0));
        request.loader = [recorded, inner](const std::string& path) {
            recorded->push_back(path);
            return inner(path);
        };
        qv::render::decodePlayer(request);
    }

    // A player of `race` in the whole outfit with its patterned cape; the
    // variant changes the cape's tint.
    PlayerLook look(int race, int variant) const {
        PlayerLook player;
        player.attributes = {};
        player.attributes[0] = float(race * 10 + variant);
        player.attributes[1] = float(race);
        player.attributes[2] = 1;
        player.attributes[3] = 1;
        player.attributes[9] = float(world.actors.capeCode);
        player.attributes[10] = float(world.actors.capeTint[0] + variant);
        player.attributes[11] = float(world.actors.capeTint[1]);
        player.attributes[12] = float(world.actors.capeTint[2]);
        player.attributes[18] = 1;
        player.items = world.actors.outfit;
        player.lookId = 0;
        return player;
    }

    PlayerDecodeRequest requestFor(const PlayerLook& player, std::shared_ptr<PlayerRenderer::LookCache> looks =
                                                                 std::make_shared<PlayerRenderer::LookCache>()) const {
        PlayerDecodeRequest request;
        request.loader = loader;
        request.look = player;
        request.root = dir.path().string();
        request.looks = std::move(looks);
        return request;
    }

    qv::testing::MiniWorld world;
    qv::testing::TempDir dir;
    m3::AssetLoader loader;
    std::vector<std::string> reads;
};

World& world() {
    static World built;
    return built;
}

void readFiles(benchmark::State& state) {
    const World& w = world();
    for (auto _ : state) {
        for (const std::string& path : w.reads) {
            try {
                benchmark::DoNotOptimize(w.loader(path));
            } catch (const std::exception&) {
            }
        }
    }
    state.counters["files"] = double(w.reads.size());
}

void fullDecode(benchmark::State& state) {
    const World& w = world();
    const PlayerLook player = w.look(1, 0);
    for (auto _ : state) benchmark::DoNotOptimize(qv::render::decodePlayer(w.requestFor(player)));
}

void preparedHit(benchmark::State& state) {
    const World& w = world();
    const PlayerLook player = w.look(1, 0);
    const auto looks = std::make_shared<PlayerRenderer::LookCache>();
    qv::render::decodePlayer(w.requestFor(player, looks));
    for (auto _ : state) {
        PlayerRenderer::Instance hit = qv::render::decodePlayer(w.requestFor(player, looks));
        if (!hit.fromPreparedLook) state.SkipWithError("no prepared look");
        benchmark::DoNotOptimize(hit);
    }
}

template <typename T>
std::uint64_t bytesOf(const std::vector<T>& list) {
    return std::uint64_t(list.size()) * sizeof(T);
}

std::uint64_t vertexBytes(const m3::Part& part) {
    std::uint64_t bytes = bytesOf(part.vertices) + bytesOf(part.indices) + bytesOf(part.uvIndices) + bytesOf(part.uvs) +
                          bytesOf(part.output) + bytesOf(part.skinnedPositions) + bytesOf(part.skinnedNormals) +
                          bytesOf(part.hullVertices);
    for (const m3::SkinVertex& vertex : part.vertices) bytes += bytesOf(vertex.joints) + bytesOf(vertex.weights);
    if (part.lods) {
        for (const m3::Part& lod : *part.lods) bytes += vertexBytes(lod);
    }
    return bytes;
}

double peakRatio = 0;

// 200 players of 20 looks (four races, five cape tints) decoded through one
// renderer's look cache and held; texture pixels are shared, vertex data is
// each player's own.
void peakMemory(benchmark::State& state) {
    const World& w = world();
    for (auto _ : state) {
        qv::bench::resetPeakResident();
        const std::uint64_t baseline = qv::bench::residentBytes();
        const auto looks = std::make_shared<PlayerRenderer::LookCache>();
        std::vector<PlayerRenderer::Instance> held;
        held.reserve(200);
        for (int i = 0; i < 200; ++i) {
            const int look = i % 20;
            held.push_back(qv::render::decodePlayer(w.requestFor(w.look(1 + look % 4, look / 4), looks)));
        }
        const std::uint64_t peak = qv::bench::peakResidentBytes();
        std::uint64_t vertices = 0;
        std::set<const void*> buffers;
        std::uint64_t pixels = 0;
        const auto countPixels = [&](const qv::render::TextureImage& image) {
            if (image.sharedPixels) {
                if (buffers.insert(image.sharedPixels.get()).second) pixels += image.sharedPixels->size();
            } else {
                pixels += image.pixels.size();
            }
        };
        for (const PlayerRenderer::Instance& instance : held) {
            for (const m3::Part& part : instance.body.parts) {
                vertices += vertexBytes(part);
                countPixels(part.texture);
            }
            vertices += bytesOf(instance.cape.triangles) + bytesOf(instance.cape.restTriangles);
            countPixels(instance.cape.texture);
        }
        const double ratio = double(peak > baseline ? peak - baseline : 0) / double(vertices + pixels);
        state.counters["vertex_MiB"] = double(vertices) / (1 << 20);
        state.counters["pixel_MiB"] = double(pixels) / (1 << 20);
        state.counters["peak_above_baseline_MiB"] = double(peak - baseline) / (1 << 20);
        state.counters["ratio"] = ratio;
        peakRatio = ratio;
    }
}

}  // namespace

BENCHMARK(readFiles)->Name("player/read_files_whole")->Unit(benchmark::kMicrosecond);
BENCHMARK(fullDecode)->Name("player/decode")->Unit(benchmark::kMicrosecond);
BENCHMARK(preparedHit)->Name("player/prepared_hit")->Unit(benchmark::kMicrosecond);
BENCHMARK(peakMemory)->Name("players/peak_memory")->Iterations(1)->Unit(benchmark::kMillisecond);

double ratio(const qv::bench::BestTimes& times, const std::string& ours, const std::string& reference) {
    const double below = times.best(reference);
    return below > 0 ? times.best(ours) / below : 0.0;
}

int main(int argc, char** argv) {
    qv::bench::BestTimes reporter;
    if (!qv::bench::runInterleaved(argc, argv, reporter)) return 1;
    std::printf("decode / read its files whole = %.2f (goal <= 3)\n",
                ratio(reporter, "player/decode", "player/read_files_whole"));
    std::printf("prepared-look hit / decode = %.4f (goal <= 0.05)\n",
                ratio(reporter, "player/prepared_hit", "player/decode"));
    std::printf("peak memory above baseline / (vertex data + pixels of the looks) = %.2f (goal <= 2)\n", peakRatio);
    benchmark::Shutdown();
    return 0;
}
