// NPC decoding on the decode pool: 32 generated NPC models, each a
// five-joint body of two box parts with two plugs, read from memory and
// decoded as 32 tasks on a pool of 1 and on a pool of 4 workers (goal: 4
// workers give at least 2.5x the throughput of 1). The closing line prints
// the ratio of the best times per batch over interleaved repetitions (the
// machine is shared).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "bench/support/best_times.h"
#include "render/actors/decode_pool.h"
#include "render/actors/npc_decode.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/npc_models.h"

namespace {

constexpr int kModels = 32;

std::vector<qv::render::NpcDecodeRequest> makeRequests() {
    qv::testing::NpcModelSet set = qv::testing::npcModelSet(kModels, 20260101);
    const m3::AssetLoader loader = qv::testing::memoryLoader(std::move(set.files));
    std::vector<qv::render::NpcDecodeRequest> requests;
    for (const qv::testing::NpcModelSpec& model : set.models) {
        qv::render::NpcDecodeRequest request{loader, model.model, {}};
        for (const qv::render::NpcPlugEntry& plug : model.plugs) request.plugs.push_back({plug.path, plug.bone, plug.tag});
        requests.push_back(std::move(request));
    }
    return requests;
}

const std::vector<qv::render::NpcDecodeRequest>& requests() {
    static const std::vector<qv::render::NpcDecodeRequest> shared = makeRequests();
    return shared;
}

void decodeAll(qv::render::DecodePool& pool) {
    std::vector<std::future<qv::render::NpcRenderer::Model>> results;
    results.reserve(requests().size());
    for (const qv::render::NpcDecodeRequest& request : requests()) {
        results.push_back(qv::render::startNpcDecode(pool, request));
    }
    for (auto& result : results) benchmark::DoNotOptimize(result.get());
}

void decodeBatch(benchmark::State& state) {
    qv::render::DecodePool pool(unsigned(state.range(0)));
    decodeAll(pool);  // every file read once before timing
    for (auto _ : state) decodeAll(pool);
    state.SetItemsProcessed(state.iterations() * kModels);
}

}  // namespace

BENCHMARK(decodeBatch)->Name("npc/decode_32/workers_1")->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(decodeBatch)->Name("npc/decode_32/workers_4")->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qv::bench::BestTimes reporter;
    if (!qv::bench::runInterleaved(argc, argv, reporter)) return 1;
    const double four = reporter.best("npc/decode_32/workers_4");
    std::printf("throughput with 4 workers / with 1 worker = %.2f (goal >= 2.5)\n",
                four > 0 ? reporter.best("npc/decode_32/workers_1") / four : 0.0);
    benchmark::Shutdown();
    return 0;
}
