#pragma once

// The frame's records of the actors it draws, in the least form the per-frame
// actor helpers read: the own player (id -1), the players by id, the NPC
// instances by id, the engine's NPC list and the NPC model size table, and
// the actors' game-state positions.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "render/records/character.h"
#include "render/records/vector3.h"

namespace qv::render {

inline constexpr std::int32_t kOwnPlayer = -1;

// How an actor is placed as the frame draws it: its three axis columns and
// its translation (x, y, z each), and its joints' matrices (column-major).
struct ActorPlacement {
    std::array<float, 12> world{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::vector<Matrix4> joints;
};

struct OwnPlayerActor {
    ::m3::V3 position;
    float bodyHeight = 0.0f;  // the body's bounding-box height
    ActorPlacement placement;
};

struct PlayerActor {
    ::m3::V3 position;
    bool drawable = false;
    std::int32_t lookAttribute15 = 0;
    std::int32_t lookAttribute16 = 0;
    float bodyHeight = 0.0f;
    ActorPlacement placement;
};

struct NpcInstance {
    ::m3::V3 position;
    std::int32_t model = 0;
    float scale = 1.0f;
    bool suppressed = false;
    float hidingCountdown = 0.0f;
    ActorPlacement placement;
};

struct NpcListEntry {
    std::int32_t id = 0;
    std::int32_t model = 0;
    float scale = 1.0f;
};

struct ActorRecords {
    OwnPlayerActor own;
    std::map<std::int32_t, PlayerActor> players;
    std::map<std::int32_t, NpcInstance> npcInstances;
    std::vector<NpcListEntry> npcs;
    std::map<std::int32_t, float> npcModelHeights;  // model -> height
    std::map<std::int32_t, ::m3::V3> positions;     // game-state positions by id
};

// The game-state position of an actor (the own player's for -1); false when
// the actor is unknown.
bool actorPosition(const ActorRecords& actors, std::int32_t id, ::m3::V3& out);

}  // namespace qv::render
