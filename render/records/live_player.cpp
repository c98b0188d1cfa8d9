#include "render/records/live_player.h"

#include <mutex>

#include "render/worldlock/world_mutex.h"

namespace qv::render {

std::atomic<bool> zoneSettled{true};
std::atomic<int> loadingProgress{0};
std::atomic<int> textureFilterLevel{2};

LivePlayer& globalLivePlayer() {
    static LivePlayer player;
    return player;
}

SharedWorldState& sharedWorldState() {
    static SharedWorldState state;
    return state;
}

std::string& bridgeErrorText() {
    static std::string text;
    return text;
}

LivePlayer copyGlobalLivePlayer() {
    std::lock_guard<std::mutex> guard(native::worldMutex());
    return globalLivePlayer();
}

void resetSharedWorldState(bool keepSession) {
    SharedWorldState& state = sharedWorldState();
    state.commands.clear();
    state.pending.clear();
    state.status.clear();
    ++state.statusChanges;
    for (double& t : state.timings) t = 0.0;
    state.entryApplied.store(false);
    state.zoneReady.store(false);
    if (!keepSession) state.sessionCount = 0;
}

void resetWorldEntry(std::int32_t zone, float x, float y, float z, std::int32_t mode, bool keep) {
    std::lock_guard<std::mutex> guard(native::worldMutex());
    SharedWorldState& state = sharedWorldState();
    LivePlayer& player = globalLivePlayer();
    state.commands.clear();
    state.pending.clear();
    state.status.clear();
    ++state.statusChanges;
    for (double& t : state.timings) t = 0.0;
    if (player.zone() != zone) ++player.zoneChanges;
    player.attributes[LivePlayer::kZone] = static_cast<float>(zone);
    player.attributes[LivePlayer::kPositionX] = x;
    player.attributes[LivePlayer::kPositionZ] = z;
    player.attributes[LivePlayer::kPositionHeight] = y;
    player.attributes[LivePlayer::kMode] = static_cast<float>(mode);
    player.emblem.reset();
    player.look.reset();
    player.source.reset();
    player.records.clear();
    player.textureSlots.clear();
    player.lookId = -1;
    player.lastId = -1;
    player.value = 0;
    player.attributes[0] = 1.0f;
    player.partTextures.clear();
    player.partModels.clear();
    player.effects.clear();
    if (!keep) player.keepSession = 0;
    ++player.entryCount;
    player.worldEntry = 1;
    player.entryFresh = 1;
    state.entryApplied.store(false);
}

}  // namespace qv::render
