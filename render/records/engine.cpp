#include "render/records/engine.h"

#include <chrono>

#include "render/worldlock/world_mutex.h"

namespace qv::render {
namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Engine::ZoneSnapshot Engine::ZoneLoadJob::takeSnapshot() {
    ZoneSnapshot snapshot;
    snapshot.scene = std::move(scene);
    snapshot.ownPlayer = std::move(ownPlayer);
    snapshot.identity = std::move(identity);
    snapshot.zoneName = std::move(zoneName);
    if (geometry[0]) snapshot.geometry = std::move(*geometry[0]);
    return snapshot;
}

Engine::Engine(AppRecord* record) : app(record), createdAt(steadySeconds()) {
    ownPlayer = copyGlobalLivePlayer();
    worldEntry = ownPlayer.worldEntry;
    zoneSettled.store(true);
    appliedEntryCount = ownPlayer.entryCount;
    {
        std::lock_guard<std::mutex> guard(native::worldMutex());
        resetSharedWorldState(false);
    }
    if (worldEntry != 0) {
        position[0] = ownPlayer.attributes[LivePlayer::kPositionX];
        position[1] = ownPlayer.attributes[LivePlayer::kPositionHeight];
        position[2] = ownPlayer.attributes[LivePlayer::kPositionZ];
        mapPanel = 0;
    }
}

Engine::~Engine() {
    for (const auto& job : {zoneJob, runningJob, finishingJob}) {
        if (job) job->cancel.exchange(1);
    }
    if (zoneThread.joinable() && zoneThread.get_id() != std::this_thread::get_id()) zoneThread.join();
    if (zoneThread.joinable()) zoneThread.detach();
}

}  // namespace qv::render
