#include "render/records/live_player.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "render/loading/world_values.h"
#include "render/worldlock/world_mutex.h"

namespace qv::render {
namespace {

constexpr std::size_t kMaxActors = 4096;
constexpr std::size_t kPlainFloats = 17;
// Per-actor float counts of a list with ids, tried in this order.
constexpr std::size_t kFloatsWithIds[] = {23, 22, 21, 20, 18};
constexpr std::size_t kCopiedFloats = 20;
constexpr std::size_t kColourFloat = 20;
constexpr std::size_t kShadeFloat = 21;
constexpr std::size_t kFlagFloat = 22;

// A float that must carry a whole number in first..last.
bool wholeIn(float value, double first, double last) {
    return std::isfinite(value) && std::floor(value) == value && value >= first && value <= last;
}

}  // namespace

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

void resetBridgeState(bool keepSome) {
    // The queues and published results live with the frame's publications
    // until the bridge families that fill them have their own state.
    resetSharedWorldState(keepSome);
}

void resetSession(std::int32_t zone, float x, float z, float y, std::int32_t ownId, bool keepSome) {
    std::lock_guard<std::mutex> guard(native::worldMutex());
    resetBridgeState(keepSome);
    bridgeErrorText().clear();
    LivePlayer& record = globalLivePlayer();
    if (record.zone() != zone) ++record.zoneMoves;
    record.zoneId = static_cast<std::uint32_t>(zone);
    record.x = x;
    record.z = z;
    record.y = y;
    record.ownActorId = static_cast<std::uint32_t>(ownId);
    record.lineupCharacters.reset();
    record.clanFlags.reset();
    record.capes.reset();
    record.actorRecords.clear();
    record.actorRevision = -1;
    record.actorLooks.clear();
    record.actorListTag = -1;
    record.tripleMaps[0].clear();
    record.tripleMaps[1].clear();
    record.pairMap.clear();
    record.valueA = 0;
    record.worldMode = 1;
    if (!keepSome) record.appearanceMode = 0;
    ++record.sessionCount;
    record.playerPresent = 1;
    record.sessionActive = 1;
    worldReady.store(false, std::memory_order_release);
}

void setPlayerRecordState(float x, float z, float y, std::int32_t ownId, std::int32_t life,
                          const std::int32_t states[5], bool following) {
    std::lock_guard<std::mutex> guard(native::worldMutex());
    LivePlayer& record = globalLivePlayer();
    for (int i = 0; i < 5; ++i) record.state[i] = static_cast<std::uint32_t>(states[i]);
    record.x = x;
    record.z = z;
    record.y = y;
    record.ownActorId = static_cast<std::uint32_t>(ownId);
    record.life = life;
    record.trackedId = following && life > 0 ? ownId : -1;
}

std::optional<std::vector<ActorLook>> buildActorLooks(const float* values, std::size_t valueCount,
                                                      const std::int64_t* equipment, std::size_t equipmentCount,
                                                      const std::int32_t* ids, std::size_t idCount) {
    const bool withIds = ids != nullptr;
    if (!withIds && idCount != 0) return std::nullopt;
    if (idCount > kMaxActors) return std::nullopt;
    std::size_t perActor = kPlainFloats;
    if (withIds) {
        for (std::size_t candidate : kFloatsWithIds) {
            if (valueCount == idCount * candidate) {
                perActor = candidate;
                break;
            }
        }
    }
    if (valueCount % perActor != 0) return std::nullopt;
    const std::size_t actors = valueCount / perActor;
    if (actors > kMaxActors) return std::nullopt;
    if (withIds && idCount != actors) return std::nullopt;
    std::size_t slots = 0;
    if (actors == 0) {
        if (equipmentCount != 0) return std::nullopt;
    } else if (equipmentCount == actors * 14) {
        slots = 14;
    } else if (equipmentCount == actors * ActorLook::kMaxEquipment) {
        slots = ActorLook::kMaxEquipment;
    } else {
        return std::nullopt;
    }

    std::vector<ActorLook> looks(actors);
    for (std::size_t a = 0; a < actors; ++a) {
        ActorLook& look = looks[a];
        const float* floats = values + a * perActor;
        for (std::size_t i = 0; i < std::min(perActor, kCopiedFloats); ++i) look.values[i] = floats[i];
        if (perActor > kColourFloat) {
            if (!wholeIn(floats[kColourFloat], 0.0, 0xFFFFFF)) return std::nullopt;
            look.colour = static_cast<std::uint32_t>(floats[kColourFloat]);
        }
        if (perActor > kShadeFloat) {
            if (!wholeIn(floats[kShadeFloat], 0.0, 255.0)) return std::nullopt;
            look.shade = static_cast<std::uint8_t>(floats[kShadeFloat]);
        }
        if (perActor > kFlagFloat) {
            if (!wholeIn(floats[kFlagFloat], 0.0, 1.0)) return std::nullopt;
            look.flag = static_cast<std::uint8_t>(floats[kFlagFloat]);
        }
        look.equipmentCount = static_cast<std::uint8_t>(slots);
        for (std::size_t i = 0; i < slots; ++i) {
            look.equipment[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(equipment[a * slots + i]));
        }
        if (withIds) look.id = ids[a];
    }
    return looks;
}

}  // namespace qv::render
