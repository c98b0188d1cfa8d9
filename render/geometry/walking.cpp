#include "render/geometry/walking.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "render/geometry/obstacles.h"
#include "render/records/matrix.h"

namespace m3 {
namespace {

constexpr float kStepUpLimit = 0.452f;
constexpr float kDropLimit = 0.75f;
constexpr float kSlopeFactor = 0.9f;
constexpr float kSlopeMargin = 0.002f;
constexpr float kSteepTerrain = 0.643f;
constexpr float kBorderMargin = 0.1f;
constexpr float kSteepnessMargin = 10.0f;
constexpr float kSubStep = 0.1f;
constexpr float kLargestWalk = 250.0f;
constexpr float kGravity = 20.0f;
constexpr float kLargestFallStep = 0.25f;
constexpr float kNoPenetration = 1e-4f;
constexpr float kPenetrationMargin = 1e-5f;
constexpr float kNoDirection = 1e-5f;
constexpr float kNoAxis = 1e-7f;
constexpr float kSampleSpacing = 4.0f;

float extentOf(const TerrainData& terrain) { return float(terrain.size - 1) * kSampleSpacing; }

// Walk positions stay 0.1 inside the terrain.
float clampToTerrain(const TerrainData& terrain, float v) {
    const float high = std::fmax(kBorderMargin, extentOf(terrain) - kBorderMargin);
    return std::clamp(v, kBorderMargin, high);
}

}  // namespace

bool terrainTooSteep(const TerrainData& terrain, const V3& p, const V3& d) {
    const float far = extentOf(terrain) - kSteepnessMargin;
    if (!(p.x >= kSteepnessMargin && p.z >= kSteepnessMargin && p.x <= far && p.z <= far)) return false;
    const float cx = p.x / kSampleSpacing;
    const float cz = p.z / kSampleSpacing;
    const std::int32_t ix = std::min(terrain.size - 2, std::int32_t(cx));
    const std::int32_t iz = std::min(terrain.size - 2, std::int32_t(cz));
    const float fx = cx - float(ix);
    const float fz = cz - float(iz);
    const float h00 = terrain.heightSample(ix, iz);
    const float h01 = terrain.heightSample(ix, iz + 1);
    const float h10 = terrain.heightSample(ix + 1, iz);
    const float h11 = terrain.heightSample(ix + 1, iz + 1);
    float gx = 0.0f;
    float gz = 0.0f;
    if ((ix + iz) % 2 != 0) {
        if (fx + fz > 1.0f) {
            gx = h11 - h01, gz = h11 - h10;
        } else {
            gx = h10 - h00, gz = h01 - h00;
        }
    } else if (fz > fx) {
        gx = h11 - h01, gz = h01 - h00;
    } else {
        gx = h10 - h00, gz = h11 - h10;
    }
    const std::array<float, 3> n = qv::render::normalizeVector3({-gx * 0.25f, 1.0f, -gz * 0.25f});
    return std::sqrt(n[0] * n[0] + n[2] * n[2]) > kSteepTerrain && n[0] * d.x + n[2] * d.z <= 0.0f;
}

bool tryWalkStep(const WalkContext& context, const V3& d, V3& out) {
    const V3& current = context.position;
    V3 candidate{clampToTerrain(context.terrain, current.x + d.x), current.y,
                 clampToTerrain(context.terrain, current.z + d.z)};
    const GroundHit ground = groundHeightAt(context.grid, context.terrain, candidate, kStepTolerance);
    const float run = std::hypot(candidate.x - current.x, candidate.z - current.z);
    const float rise = ground.height - current.y;
    const FallState* fall = context.fall;
    const bool drop = fall != nullptr && fall->canDrop != nullptr && rise < 0.0f &&
                      fall->canDrop(current, {candidate.x, ground.height, candidate.z}, fall->falling);
    if (rise > kStepUpLimit || (rise < -kDropLimit && !drop)) return false;
    if (!ground.onCollision) {
        if (rise > kSlopeFactor * run + kSlopeMargin) return false;
        if (!context.ignoreBlocking && terrainTooSteep(context.terrain, candidate, d)) return false;
    }
    candidate.y = drop ? current.y : ground.height;
    if (!context.ignoreBlocking) {
        const float penetration = bodyPenetration(context.grid, candidate);
        // A step may only lessen an overlap the body is already in.
        if (penetration > kNoPenetration &&
            penetration >= bodyPenetration(context.grid, current) - kPenetrationMargin) {
            return false;
        }
    }
    out = candidate;
    return true;
}

V3 FallState::advance(const TerrainData& terrain, const SpatialGrid& grid, V3& position, float dt) {
    if (!falling) return position;
    if (!(dt >= 0.0f && dt <= kLargestFallStep)) throw std::runtime_error("Invalid fall timestep");
    const GroundHit ground = groundHeightAt(grid, terrain, position, 0.0f);
    const float gap = std::fmax(position.y - ground.height, 0.0f);
    const float drop = fallSpeed * dt + 0.5f * kGravity * dt * dt;
    fallSpeed += kGravity * dt;
    if (drop >= gap) {
        falling = false;
        fallSpeed = 0.0f;
        position.y -= gap;
    } else {
        position.y -= drop;
    }
    return position;
}

V3 walkTowards(const TerrainData& terrain, const SpatialGrid& grid, V3& position, const V3& direction,
               float distance, FallState* fall, bool ignoreBlocking) {
    if (!(distance >= 0.0f && distance <= kLargestWalk)) throw std::runtime_error("Invalid world walk distance");
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    const float magnitude = position.x * position.x + position.y * position.y + position.z * position.z;
    if (!std::isfinite(length) || !std::isfinite(magnitude)) throw std::runtime_error("Invalid world walk input");

    WalkContext context{position, terrain, grid, fall, ignoreBlocking};
    V3& at = context.position;
    at.x = clampToTerrain(terrain, at.x);
    at.z = clampToTerrain(terrain, at.z);
    if (fall == nullptr || !fall->falling) {
        const GroundHit ground = groundHeightAt(grid, terrain, at, kStepTolerance);
        if (std::fabs(ground.height - at.y) <= kDropLimit) at.y = ground.height;
    }
    if (length >= kNoDirection && distance != 0.0f) {
        const int steps = std::max(1, int(std::ceil(distance / kSubStep)));
        const float step = distance / float(steps);
        const V3 s{direction.x / length * step, direction.y / length * step, direction.z / length * step};
        for (int i = 0; i < steps; ++i) {
            V3 next;
            if (!tryWalkStep(context, s, next)) {
                V3 alongX;
                V3 alongZ;
                const bool x = std::fabs(s.x) > kNoAxis && tryWalkStep(context, {s.x, 0.0f, 0.0f}, alongX);
                const bool z = std::fabs(s.z) > kNoAxis && tryWalkStep(context, {0.0f, 0.0f, s.z}, alongZ);
                if (!x && !z) break;
                next = x && (!z || std::fabs(s.x) >= std::fabs(s.z)) ? alongX : alongZ;
            }
            if (fall != nullptr) {
                const GroundHit ground = groundHeightAt(grid, terrain, next, kStepTolerance);
                if (next.y - kDropLimit > ground.height) fall->falling = true;
            }
            at = next;
        }
    }
    position = at;
    return position;
}

}  // namespace m3
