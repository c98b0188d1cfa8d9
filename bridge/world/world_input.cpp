#include "bridge/world/world_input.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "render/loading/world_values.h"
#include "render/records/live_player.h"
#include "render/worldlock/world_mutex.h"

namespace qv::native {
namespace {

using render::globalLivePlayer;

// Swaps a table in under the lock; the previous one dies after the unlock (its
// last owner may also be the engine's copy, which lets go at its next copy).
template <class Table>
void swapTable(std::shared_ptr<const Table> render::LivePlayer::*member, std::shared_ptr<const Table> table) {
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        std::swap(globalLivePlayer().*member, table);
    }
}

void playerState(jfloat x, jfloat z, jfloat y, jint ownId, jint life, const std::int32_t (&states)[5], bool following) {
    render::setPlayerRecordState(x, z, y, ownId, life, states, following);
}

}  // namespace

void setLineupCharacters(std::shared_ptr<const core::LineupCharacterTable> table) {
    swapTable(&render::LivePlayer::lineupCharacters, std::move(table));
}

void setClanFlagPixels(std::shared_ptr<const core::ClanFlagTable> table) {
    swapTable(&render::LivePlayer::clanFlags, std::move(table));
}

void setCapeTable(std::shared_ptr<const core::CapeTable> table) {
    swapTable(&render::LivePlayer::capes, std::move(table));
}

void setPlayerAppearanceMode(std::int32_t mode) {
    std::lock_guard<std::mutex> guard(worldMutex());
    globalLivePlayer().appearanceMode = static_cast<std::uint8_t>(std::clamp(mode, 0, 255));
}

void setActorLooks(const float* values, std::size_t valueCount, const std::int64_t* equipment,
                   std::size_t equipmentCount, const std::int32_t* ids, std::size_t idCount, std::int32_t tag) {
    // Validated and built without the lock; only the swap holds it.
    auto looks = render::buildActorLooks(values, valueCount, equipment, equipmentCount, ids, idCount);
    if (!looks) return;
    {
        std::lock_guard<std::mutex> guard(worldMutex());
        std::swap(globalLivePlayer().actorLooks, *looks);
        globalLivePlayer().actorListTag = tag;
    }
}

void setPlayerState(JNIEnv*, jclass, jfloat x, jfloat z, jfloat y, jint ownId, jint life, jint s0, jint s1, jint s2,
                    jint s3, jint s4) {
    playerState(x, z, y, ownId, life, {s0, s1, s2, s3, s4}, false);
}

void setPlayerStateFollowing(JNIEnv*, jclass, jfloat x, jfloat z, jfloat y, jint ownId, jint life, jint s0, jint s1,
                             jint s2, jint s3, jint s4) {
    playerState(x, z, y, ownId, life, {s0, s1, s2, s3, s4}, true);
}

void resetWorldBridge(JNIEnv*, jclass) {
    std::lock_guard<std::mutex> guard(worldMutex());
    globalLivePlayer().sessionActive = 0;
    render::resetBridgeState(false);
}

jboolean isZoneReady(JNIEnv*, jclass) { return render::worldReady.load() ? 1 : 0; }

void enterWorldAt(JNIEnv*, jclass, jint zoneId, jfloat x, jfloat z, jfloat y, jint ownId) {
    render::resetSession(zoneId, x, z, y, ownId, false);
}

void changeZone(JNIEnv*, jclass, jint zoneId, jfloat x, jfloat z, jfloat y, jint ownId) {
    render::resetSession(zoneId, x, z, y, ownId, true);
}

void moveWorldTo(JNIEnv*, jclass, jint zoneId, jfloat x, jfloat z, jfloat y, jint ownId) {
    render::prefetchZoneHint.store(-1);
    std::lock_guard<std::mutex> guard(worldMutex());
    render::loadProgress.store(0);
    render::LivePlayer& record = globalLivePlayer();
    ++record.zoneMoves;
    record.ownActorId = static_cast<std::uint32_t>(ownId);
    record.x = x;
    record.z = z;
    record.y = y;
    record.zoneId = static_cast<std::uint32_t>(zoneId);
    // The revision and list tag stay: the lists are only emptied.
    record.actorRecords.clear();
    record.actorLooks.clear();
    record.tripleMaps[0].clear();
    record.tripleMaps[1].clear();
    record.pairMap.clear();
}

void setPrefetchZone(JNIEnv*, jclass, jint zoneId) { render::prefetchZoneHint.store(zoneId); }

}  // namespace qv::native
