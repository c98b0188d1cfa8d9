// What one snapshot publication costs for a full character (90 items, 100
// players, 200 NPC records) against one plain copy of the same Snapshot, with
// a clean NPC scene (the value map is reused) and a changed one (rebuilt).
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "core/snapshot/item.h"
#include "core/snapshot/player.h"
#include "core/snapshot/snapshot.h"
#include "world/session/world_session.h"

namespace {

using qv::core::Snapshot;
using qv::core::WorldSession;

constexpr int kPlayers = 100;
constexpr int kNpcRecords = 200;
constexpr int kNpcFloats = 14;

Snapshot fullCharacter() {
    Snapshot character;
    character.id = 4711;
    character.name = "Kaan";
    character.zone = 21;
    character.hp = 900;
    character.maxHp = 900;
    for (std::size_t slot = 0; slot < qv::core::kSnapshotItemSlots; ++slot) {
        auto item = std::make_shared<qv::core::Item>();
        item->id = 150000000 + slot;
        item->count = 1;
        item->serialText = "serial-" + std::to_string(slot);
        character.items[slot] = std::move(item);
    }
    return character;
}

struct World {
    World() : session(nullptr, "kaan42", qv::core::net::Characters{}) {
        session.setLiveSnapshot(fullCharacter());
        session.markGameStarted();
        std::lock_guard lock(session.state.mutex);
        for (int i = 0; i < kPlayers; ++i) {
            auto player = std::make_shared<qv::core::Player>();
            player->id = 100 + i;
            player->name = "Oyuncu" + std::to_string(i);
            session.players.upsert(std::move(player));
        }
        for (int i = 0; i < kNpcRecords; ++i) {
            qv::core::NpcScene::Record record(kNpcFloats, 0.0f);
            record[0] = static_cast<float>(10000 + i);
            record[1] = 551.0f;
            record[13] = static_cast<float>(i);
            session.npcs.add(std::move(record));
        }
    }
    WorldSession session;
};

void BM_PlainSnapshotCopy(benchmark::State& state) {
    World world;
    const std::shared_ptr<const Snapshot> published = world.session.publishCurrent();
    for (auto _ : state) {
        auto copy = std::make_shared<Snapshot>(*published);
        benchmark::DoNotOptimize(copy);
    }
}

void BM_PublishCleanNpcScene(benchmark::State& state) {
    World world;
    world.session.publishCurrent();
    for (auto _ : state) benchmark::DoNotOptimize(world.session.publishCurrent());
}

void BM_PublishChangedNpcScene(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        {
            std::lock_guard lock(world.session.state.mutex);
            world.session.npcs.markChanged();
        }
        benchmark::DoNotOptimize(world.session.publishCurrent());
    }
}

}  // namespace

BENCHMARK(BM_PlainSnapshotCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PublishCleanNpcScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PublishChangedNpcScene)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
