#pragma once

// Where on an actor something sits, where a point rests on the ground, where
// a moving effect is at a time, when timed effects end, and restarting the
// walking code's path search. Frame thread only; each lookup that cannot find
// its actor answers false.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "render/frame/actor_records.h"
#include "render/input/path_search.h"
#include "render/records/zone_records.h"

namespace m3 {

using qv::render::ActorRecords;
using qv::render::ObjectApproach;
using qv::render::SpatialGrid;
using qv::render::TerrainData;
using qv::render::Walker;

// Anchor kinds below 0; 0 and above name a joint.
inline constexpr std::int32_t kAnchorBase = -3;
inline constexpr std::int32_t kAnchorOverHead = -4;
inline constexpr std::int32_t kAnchorBodyTop = 44;

// The point of `kind` on actor `id` (the own player for -1): its base point
// (on the terrain when its position lies at y 0), 0.6 of its body height
// above it, the top of its body along its up axis, or a joint's position.
// `preferInstance` takes an NPC's drawn instance before its game-state
// position, and lets a hidden NPC anchor over its head.
bool anchorPoint(const ActorRecords& actors, const TerrainData& terrain, std::int32_t id, std::int32_t kind,
                 bool preferInstance, V3& out);

// The game-state position of `id` raised by 0.6 (kind 44: 1.0) of its
// height, unless kind is -3.
bool anchorHeight(const ActorRecords& actors, std::int32_t id, std::int32_t kind, V3& out);

// Once per frame (`done` guards it), unless the actor keeps off the ground:
// a point at y 0 comes to rest on the ground (the collision grid's when
// given, else the terrain); any other point keeps its height within 0.05
// below to 0.5 above the ground there and snaps to it otherwise.
void snapToGround(V3& point, bool& done, bool noGround, const TerrainData& terrain, const SpatialGrid* collision);

// A timed effect of an actor, kept in start order. The start time is written
// by another thread.
struct TimedEffect {
    std::atomic<float> start{0.0f};
    float duration = 0.0f;
    std::int32_t effect = 0;

    TimedEffect() = default;
    TimedEffect(float startTime, float length, std::int32_t id) : start(startTime), duration(length), effect(id) {}
    TimedEffect(const TimedEffect& other) { *this = other; }
    TimedEffect& operator=(const TimedEffect& other) {
        start.store(other.start.load());
        duration = other.duration;
        effect = other.effect;
        return *this;
    }
};

// Who owns a list of timed effects: its two extra times run after an effect
// only while it has no follow-ups.
struct TimedEffectOwner {
    float extraTimes[2] = {};
    std::vector<std::int32_t> followUps;
};

// Removes the entries finished at `now` (now - start >= duration + tail),
// keeping the others in order.
void expireTimedEffects(std::vector<TimedEffect>& entries, float now, const TimedEffectOwner& owner);

// Starts the search again toward the walker's goal from where it stands.
void restartTowardsGoal(Walker& walker);

// Starts the search again toward an object: from the own player's position,
// its first distance kept in [1, 100] and its second in [0.3, 100].
void restartTowardsObject(Walker& walker, const V3& ownPosition, const ObjectApproach& object);

}  // namespace m3
