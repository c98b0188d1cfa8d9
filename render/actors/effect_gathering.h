#pragma once

// The frame's actor effect gathering: which effects are attached to actors
// this frame (head markers over NPCs, markers over marked players, the
// target marker of zone 84, and the effects of worn items and cosmetic
// parts), placed into the effect stream under keys that stay the same from
// frame to frame. Frame thread only; the settings are read once per use.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/frame/effect_stream.h"
#include "render/records/cosmetic_set.h"
#include "render/records/zone_records.h"

namespace qv::render {

// Effects of markers and their keys' low words.
inline constexpr std::int32_t kMarkedActorEffect = 3100000;
inline constexpr std::int32_t kTargetEffect = 32162;
inline constexpr std::int32_t kLowHeadMarkerEffect = 3204502;  // stands 1.1 lower than the others
inline constexpr std::int32_t kTargetMarkerZone = 84;
inline constexpr std::int32_t kNoTarget = -2;
inline constexpr std::int32_t kOwnPlayer = -1;

// What the gathering reads of an NPC instance.
struct EffectNpc {
    std::int32_t id = 0;
    std::int32_t model = 0;
    std::optional<std::int32_t> kind;  // through the zone's NPC records; none when it has no record
    float scale = 1.0f;
    std::array<float, 3> position{};  // its base
    bool visible = true;
    bool suppressed = false;
};

// What the gathering reads of a player instance.
struct EffectPlayer {
    bool drawable = true;
    bool extrasOff = false;
    bool rankHidden = false;  // attribute 15 or 16 of its look is set
    std::array<float, 3> position{};
    Matrix4 transform = kIdentity4;
    std::vector<Matrix4> joints;  // the body's joint matrices
    const CosmeticSet* cosmetics = nullptr;
    std::uint32_t effectLevel = 0;
    float bodyHeight = 0.0f;
};

struct ActorEffectFrame {
    std::unordered_map<std::int32_t, std::int32_t> headMarkers;  // NPC kind -> effect
    std::vector<std::int32_t> marked;                              // -1 the own player
    std::int32_t target = kNoTarget;
    std::int32_t zone = 0;
    std::vector<EffectNpc> npcs;
    std::map<std::int32_t, float> modelHeights;  // model -> bounds maximum y - minimum y
    std::optional<EffectPlayer> own;
    std::map<std::int32_t, EffectPlayer> players;
    std::map<std::int32_t, EffectPlayer> secondPlayers;
    bool secondPlayersOn = false;
    const TerrainData* terrain = nullptr;  // for players standing on the ground
    // The own player's item effects pass and an actor's extra effect pass.
    std::function<void()> ownItemEffects;
    std::function<void(std::int32_t actor)> extraEffects;
};

// One frame's gathering.
void gatherActorEffects(const ActorEffectFrame& frame, EffectStream& stream);

// The per-item step: one effect file's effects on one actor.
struct ItemEffectGatherer {
    const CosmeticSet* cosmetics = nullptr;
    std::uint32_t level = 0;
    EffectStream* stream = nullptr;
    std::int32_t actor = kOwnPlayer;
};

void gatherItemEffects(const ItemEffectGatherer& gatherer, std::int32_t slot, const std::string& path,
                       const std::vector<Matrix4>& joints, const Matrix4& actorTransform);

}  // namespace qv::render
