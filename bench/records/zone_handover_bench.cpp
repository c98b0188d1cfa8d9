// Handing a zone over from the zone worker to the frame: moving a ZoneScene,
// and an Engine::ZoneSnapshot of the same records, filled with about 100 MB of
// vertices, pixels and object records, against copying the same record. A
// move must cost a tiny fraction of the copy; a deep copy hidden in one
// hand-written move shows up as a ratio near 1.
#include <benchmark/benchmark.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "bench/records/ratio_reporter.h"
#include "render/records/engine.h"

namespace {

using qv::render::Engine;
using qv::render::ZoneScene;

// The records of one zone, wherever they are held.
template <typename Record>
void fill(Record& scene, qv::render::WorldObjects& objects) {
    qv::render::TerrainData& terrain = scene.terrain;
    terrain.size = 513;
    terrain.heights.assign(513 * 513, 1.0f);
    terrain.vertices.resize(513 * 513);                 // about 8 MB
    terrain.indices.assign(512 * 512 * 6, 7);           // about 6 MB
    terrain.colorPixels.assign(4096u * 4096u * 4, 3);   // 64 MB
    terrain.atlasPixels.assign(2048u * 2048u * 4, 5);   // 16 MB
    for (int i = 0; i < 16; ++i) {
        qv::render::TextureImage image;
        image.width = image.height = 128;
        image.pixels.assign(128 * 128 * 4, static_cast<std::uint8_t>(i));
        objects.textures.push_back(std::move(image));
    }
    objects.shapeMatrices.resize(20000);
    objects.shapeInfos.resize(20000);
    scene.collision.triangles.resize(50000);
    scene.collision.cells.resize(50000);
    scene.environment.water.resize(1000);
}


template <typename Record>
void handOver(benchmark::State& state, bool move) {
    Record source;
    if constexpr (std::is_same_v<Record, ZoneScene>) {
        fill(source, source.objects);
    } else {
        fill(source, source.worldObjects);
        source.geometry.pageSet.pages[1] = 2;
    }
    for (auto _ : state) {
        if (move) {
            Record taken(std::move(source));
            benchmark::DoNotOptimize(taken);
            state.PauseTiming();
            source = std::move(taken);  // back for the next round
            state.ResumeTiming();
        } else {
            Record copy(source);
            benchmark::DoNotOptimize(copy);
            state.PauseTiming();
            { Record drop(std::move(copy)); }
            state.ResumeTiming();
        }
    }
}

void ZoneSceneMove(benchmark::State& state) { handOver<ZoneScene>(state, true); }
void ZoneSceneCopy(benchmark::State& state) { handOver<ZoneScene>(state, false); }
void ZoneSnapshotMove(benchmark::State& state) { handOver<Engine::ZoneSnapshot>(state, true); }
void ZoneSnapshotCopy(benchmark::State& state) { handOver<Engine::ZoneSnapshot>(state, false); }

BENCHMARK(ZoneSceneMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZoneSceneCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZoneSnapshotMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZoneSnapshotCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return qv::bench::runWithRatios(argc, argv, {{"ZoneScene move / copy", "ZoneSceneMove", "ZoneSceneCopy", 0.01},
                                           {"ZoneSnapshot move / copy", "ZoneSnapshotMove", "ZoneSnapshotCopy", 0.01}});
}
