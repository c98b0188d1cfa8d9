#include "render/actors/actor_anchors.h"

#include <algorithm>
#include <cmath>

#include "render/formats/terrain.h"
#include "render/geometry/ground.h"

namespace m3 {
namespace {

using qv::render::ActorPlacement;
using qv::render::NpcInstance;
using qv::render::PlayerActor;

constexpr float kOnGround = 0.01f;
constexpr float kOverHead = 0.6f;
constexpr float kMinNpcScale = 0.01f;
constexpr float kMaxNpcScale = 100.0f;
constexpr std::int32_t kFirstNpcId = 10000;
constexpr float kSnapBelow = 0.05f;
constexpr float kSnapAbove = 0.5f;
constexpr float kGoalSearchReach = 32.0f;
constexpr float kMinApproach = 1.0f;
constexpr float kMinNear = 0.3f;
constexpr float kMaxApproach = 100.0f;

float npcScale(float scale) { return std::clamp(scale, kMinNpcScale, kMaxNpcScale); }

bool drawablePlayer(const PlayerActor& player) {
    return player.drawable && player.lookAttribute15 == 0 && player.lookAttribute16 == 0;
}

const NpcInstance* npcInstance(const ActorRecords& actors, std::int32_t id) {
    const auto found = actors.npcInstances.find(id);
    return found == actors.npcInstances.end() ? nullptr : &found->second;
}

bool modelHeight(const ActorRecords& actors, std::int32_t model, float& height) {
    const auto found = actors.npcModelHeights.find(model);
    if (found == actors.npcModelHeights.end()) return false;
    height = found->second;
    return true;
}

bool basePoint(const ActorRecords& actors, const TerrainData& terrain, std::int32_t id, bool preferInstance,
               V3& out) {
    if (id == qv::render::kOwnPlayer) {
        out = actors.own.position;
        return true;
    }
    if (preferInstance) {
        if (const NpcInstance* npc = npcInstance(actors, id)) {
            out = npc->position;
            return true;
        }
    }
    if (!qv::render::actorPosition(actors, id, out)) return false;
    if (std::fabs(out.y) < kOnGround) out.y = heightAt(terrain, out.x, out.z);
    return true;
}

bool overHead(const ActorRecords& actors, std::int32_t id, bool preferInstance, V3& out) {
    if (id == qv::render::kOwnPlayer) {
        out = actors.own.position;
        out.y += kOverHead * actors.own.bodyHeight;
        return true;
    }
    if (const auto player = actors.players.find(id); player != actors.players.end()) {
        if (!drawablePlayer(player->second)) return false;
        out = player->second.position;
        out.y += kOverHead * player->second.bodyHeight;
        return true;
    }
    const NpcInstance* npc = npcInstance(actors, id);
    if (npc == nullptr) return false;
    if (!preferInstance && (npc->suppressed || npc->hidingCountdown > 0.0f)) return false;
    float height = 0.0f;
    if (!modelHeight(actors, npc->model, height)) return false;
    out = npc->position;
    out.y += kOverHead * height * npcScale(npc->scale);
    return true;
}

// The placement and body height of a drawn actor.
bool placementOf(const ActorRecords& actors, std::int32_t id, const ActorPlacement*& placement, float& height) {
    if (id == qv::render::kOwnPlayer) {
        placement = &actors.own.placement;
        height = actors.own.bodyHeight;
        return true;
    }
    if (const auto player = actors.players.find(id); player != actors.players.end() && player->second.drawable) {
        placement = &player->second.placement;
        height = player->second.bodyHeight;
        return true;
    }
    const NpcInstance* npc = npcInstance(actors, id);
    if (npc == nullptr) return false;
    placement = &npc->placement;
    float model = 0.0f;
    height = modelHeight(actors, npc->model, model) ? model * npcScale(npc->scale) : 0.0f;
    return true;
}

// The actor's matrix times a local point, z negated.
V3 onActor(const ActorPlacement& placement, const V3& local) {
    const std::array<float, 12>& m = placement.world;
    const V3 p{m[0] * local.x + m[3] * local.y + m[6] * local.z + m[9],
               m[1] * local.x + m[4] * local.y + m[7] * local.z + m[10],
               m[2] * local.x + m[5] * local.y + m[8] * local.z + m[11]};
    return {p.x, p.y, -p.z};
}

}  // namespace

bool anchorPoint(const ActorRecords& actors, const TerrainData& terrain, std::int32_t id, std::int32_t kind,
                 bool preferInstance, V3& out) {
    if (kind == kAnchorBase) return basePoint(actors, terrain, id, preferInstance, out);
    if (kind == kAnchorOverHead) return overHead(actors, id, preferInstance, out);
    const ActorPlacement* placement = nullptr;
    float height = 0.0f;
    if (!placementOf(actors, id, placement, height)) return false;
    V3 local;
    if (kind == kAnchorBodyTop) {
        local.y = height;
    } else if (kind >= 0 && std::size_t(kind) < placement->joints.size()) {
        const Matrix4& joint = placement->joints[std::size_t(kind)];
        local = {joint[12], joint[13], joint[14]};
    }
    out = onActor(*placement, local);
    return true;
}

bool anchorHeight(const ActorRecords& actors, std::int32_t id, std::int32_t kind, V3& out) {
    if (!qv::render::actorPosition(actors, id, out)) return false;
    float height = actors.own.bodyHeight;
    if (id >= kFirstNpcId) {
        const auto npc = std::find_if(actors.npcs.begin(), actors.npcs.end(),
                                      [id](const qv::render::NpcListEntry& entry) { return entry.id == id; });
        float model = 0.0f;
        if (npc != actors.npcs.end() && modelHeight(actors, npc->model, model)) height = model * npcScale(npc->scale);
    }
    if (kind != kAnchorBase) out.y += (kind == kAnchorBodyTop ? 1.0f : kOverHead) * height;
    return true;
}

void snapToGround(V3& point, bool& done, bool noGround, const TerrainData& terrain, const SpatialGrid* collision) {
    if (done || noGround) return;
    done = true;
    if (std::fabs(point.y) < kOnGround) {
        point.y = collision != nullptr ? settleOnGround(*collision, terrain, point, '\0').height
                                       : heightAt(terrain, point.x, point.z);
        return;
    }
    const float ground = collision != nullptr ? groundHeightAt(*collision, terrain, point, kStepTolerance).height
                                              : heightAt(terrain, point.x, point.z);
    if (point.y < ground - kSnapBelow || point.y > ground + kSnapAbove) point.y = ground;
}

void expireTimedEffects(std::vector<TimedEffect>& entries, float now, const TimedEffectOwner& owner) {
    const float tail = owner.followUps.empty() ? owner.extraTimes[0] + owner.extraTimes[1] : 0.0f;
    std::erase_if(entries, [&](const TimedEffect& entry) { return now - entry.start.load() >= entry.duration + tail; });
}

void restartTowardsGoal(Walker& walker) {
    walker.search.start(walker.position, walker.goal.point, walker.position, kGoalSearchReach, walker.arrival);
    walker.lastGoal = walker.goal;
    walker.searching = true;
    walker.path.clear();
    walker.cursor = 0;
}

void restartTowardsObject(Walker& walker, const V3& ownPosition, const ObjectApproach& object) {
    const float reach = std::clamp(object.distances[0], kMinApproach, kMaxApproach);
    const float near = std::clamp(object.distances[1], kMinNear, kMaxApproach);
    walker.search.start(ownPosition, object.position, {object.position.x, 0.0f, object.position.z}, reach, near);
    walker.request = object;
    walker.searching = true;
    walker.path.clear();
    walker.cursor = 0;
}

}  // namespace m3
