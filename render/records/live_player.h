#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/records/player_records.h"
#include "render/records/texture_image.h"

namespace qv::core {
struct LineupCharacterTable;
struct ClanFlagTable;
struct CapeTable;
}  // namespace qv::core

namespace qv::render {

// One actor of the look list the UI hands over (other players and NPCs to
// draw). Built only by `buildActorLooks`.
struct ActorLook {
    static constexpr std::size_t kMaxEquipment = 54;

    std::array<float, 20> values{1.0f, 0.0f};
    std::uint32_t colour = 0xFFFFFF;
    std::uint8_t shade = 0;  // float 21, 0..255
    std::uint8_t flag = 0;   // float 22, 0 or 1
    std::uint8_t equipmentCount = 0;  // 14 or 54, the same for every actor of a list
    std::array<std::int32_t, kMaxEquipment> equipment{};
    std::int32_t id = 0;
};

// The live record of a player as the game side reports it. The process-wide
// instance (`globalLivePlayer`, under the world mutex) is the world input
// record: everything the UI tells the engine about the session, copied whole
// by the engine at the start of each frame and background tick. Copies share
// the three tables (immutable once handed over) and copy the rest.
struct LivePlayer {
    static constexpr std::size_t kEquipmentSlots = 54;

    std::shared_ptr<const core::LineupCharacterTable> lineupCharacters;
    std::shared_ptr<const core::ClanFlagTable> clanFlags;
    std::shared_ptr<const core::CapeTable> capes;
    // The engine's world logic and background tick run only while the player
    // is present; movement, routes and queries only while the session is active.
    std::uint8_t playerPresent = 0;
    std::uint8_t sessionActive = 0;
    std::uint32_t zoneMoves = 0;  // with the zone id: is the loaded zone current
    std::uint32_t sessionCount = 0;
    std::int32_t valueA = 0;
    std::uint32_t valueB = 1;  // the item whose costume model the own player wears
    std::uint8_t appearanceMode = 0;
    std::uint32_t worldMode = 1;
    std::uint32_t lookColour = 0xFFFFFF;
    std::uint32_t looks[3] = {};  // look A (the own race, 1..14), B, C
    std::uint32_t zoneId = 0;
    std::uint32_t ownActorId = 0;
    std::int32_t life = 0;  // alive above 0
    std::uint32_t state[5] = {1, 0, 1, 0, 0};
    float x = 0.0f;
    float z = 0.0f;
    float y = 0.0f;  // the height
    float serverX = 0.0f;
    float serverZ = 0.0f;
    std::uint32_t serverId = 0;
    std::int32_t trackedId = -1;  // server position authoritative while it is the own id
    std::string name;
    std::array<std::int32_t, kEquipmentSlots> equipment{};
    std::int32_t clanAddon[2] = {};  // the clan add-on's grade and kind
    std::int32_t actorRevision = -1;
    std::vector<std::array<float, 8>> actorRecords;
    std::vector<std::array<double, 4>> timedMarks;
    std::map<std::int32_t, std::int32_t> tripleMaps[2];
    std::map<std::int32_t, std::int32_t> pairMap;
    std::int32_t quad[4] = {-1, 0, 0, 0};
    std::int32_t pair[2] = {};
    std::int32_t actorListTag = -1;
    std::vector<ActorLook> actorLooks;

    std::int32_t zone() const { return static_cast<std::int32_t>(zoneId); }
    // The surface stop keeps the live effects of a player who is in a session.
    bool keepsLiveEffects() const { return playerPresent != 0 && sessionActive != 0; }
};

struct LivePlayerEntry {
    std::vector<TextureImage> images;
    std::shared_ptr<const void> source;
    LivePlayer player;
    std::uint32_t word = 0;
};

// One world indicator showing a player.
struct Monument {
    std::vector<TextureImage> images;
    std::shared_ptr<const void> source;
    LivePlayer player;
    std::uint64_t value = 0;
};

// The state the frame publishes for the UI; guarded by the world mutex
// except for the atomics.
struct SharedWorldState {
    std::deque<std::int32_t> commands;  // the world UI action queue
    std::int32_t walkToggles = 0;       // the walk/run toggle counter (action 37)
    std::vector<std::int32_t> pending;
    std::string status;
    std::uint64_t statusChanges = 0;
    double timings[4] = {};
    std::uint64_t sessionCount = 0;
    std::atomic<bool> entryApplied{false};
    std::atomic<bool> zoneReady{false};
};

// Process-wide state shared by the engine and the game side.
LivePlayer& globalLivePlayer();        // the world input record; world mutex
SharedWorldState& sharedWorldState();  // guarded by the world mutex
extern std::atomic<int> textureFilterLevel;  // 0..2

// The process-wide error text of the native world (guarded by the world mutex).
std::string& bridgeErrorText();
// Takes the world mutex and copies the global own player.
LivePlayer copyGlobalLivePlayer();
// Resets what the frame publishes; the caller holds the world mutex. Without
// keepSession the session-level parts go too.
void resetSharedWorldState(bool keepSession);
// Empties the per-session bridge queues and published results; the reduced
// form (keepSome) of a zone change keeps the screen-level ones. The caller
// holds the world mutex.
void resetBridgeState(bool keepSome);
// Starts a session at a place (`keepSome` false) or changes the zone inside
// one (true), under the world mutex: the bridge reset, a new zone, position
// and own id in the record (the zone-move count grows when the zone differs),
// the tables and look lists emptied, the session counted and active, the
// zone no longer ready.
void resetSession(std::int32_t zone, float x, float z, float y, std::int32_t ownId, bool keepSome);
// The own player's reported state under the world mutex; following makes the
// server position authoritative while the player lives.
void setPlayerRecordState(float x, float z, float y, std::int32_t ownId, std::int32_t life,
                          const std::int32_t states[5], bool following);

// Validates and builds a complete actor look list (at most 4096 actors): b
// floats per actor (17 without ids; with ids 23, 22, 21, 20 or 18 when the
// float count is the id count times that, else 17), 14 or 54 equipment
// values per actor, one id per actor when `ids` is not null. Anything out of
// shape rejects the whole list: no value.
std::optional<std::vector<ActorLook>> buildActorLooks(const float* values, std::size_t valueCount,
                                                      const std::int64_t* equipment, std::size_t equipmentCount,
                                                      const std::int32_t* ids, std::size_t idCount);

}  // namespace qv::render
