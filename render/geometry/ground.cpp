#include "render/geometry/ground.h"

#include <cmath>

#include "render/formats/terrain.h"

namespace m3 {
namespace {

constexpr float kTieMargin = 0.001f;
constexpr float kGivenHeight = 0.01f;
constexpr char kTopSurface = 'n';
constexpr float kNone = 1e30f;

GroundHit terrainHit(float height) { return {height, false, {0.0f, 1.0f, 0.0f}}; }

GroundHit collisionHit(const CellTriangle& triangle, float height) {
    return {height, true, {triangle.normal[0], triangle.normal[1], triangle.normal[2]}};
}

}  // namespace

bool triangleHeightAt(const CollisionTriangle& triangle, float x, float z, float& height) {
    return CellTriangle::of(triangle, 0).heightAt(x, z, height);
}

GroundHit groundHeightAt(const SpatialGrid& grid, const TerrainData& terrain, const V3& p, float tolerance) {
    GroundHit hit = terrainHit(heightAt(terrain, p.x, p.z));
    const float reach = p.y + tolerance + kTieMargin;
    for (const CellTriangle& triangle : grid.cellTrianglesAt(p.x, p.z)) {
        float h = 0.0f;
        if (triangle.normal[1] < kWalkableNormal || !triangle.heightAt(p.x, p.z, h)) continue;
        if (h <= reach && h >= hit.height) hit = collisionHit(triangle, h);
    }
    if (grid.next != nullptr) {
        const GroundHit other = groundHeightAt(*grid.next, terrain, p, tolerance);
        if (other.height > hit.height) hit = other;
    }
    return hit;
}

GroundHit settleOnGround(const SpatialGrid& grid, const TerrainData& terrain, const V3& p, char mode) {
    const float ground = heightAt(terrain, p.x, p.z);
    if (std::fabs(p.y) > kGivenHeight) {
        return groundHeightAt(grid, terrain, {p.x, std::fmax(p.y, ground), p.z}, kStepTolerance);
    }
    GroundHit hit = terrainHit(ground);
    float nearest = kNone;
    for (const CellTriangle& triangle : grid.cellTrianglesAt(p.x, p.z)) {
        float h = 0.0f;
        if (triangle.normal[1] < kWalkableNormal || !triangle.heightAt(p.x, p.z, h)) continue;
        if (h < ground - kTieMargin) continue;
        if (mode == kTopSurface) {
            if (h > hit.height) hit = collisionHit(triangle, h);
        } else if (std::fabs(h - ground) < nearest) {
            nearest = std::fabs(h - ground);
            hit = collisionHit(triangle, h);
        }
    }
    if (grid.next != nullptr) {
        const GroundHit other = settleOnGround(*grid.next, terrain, p, mode);
        if (other.onCollision && other.height > hit.height) hit = other;
    }
    return hit;
}

float collisionHeightAt(const SpatialGrid& grid, const V3& p) {
    float best = -kNone;
    float nearest = kNone;
    for (const CellTriangle& triangle : grid.cellTrianglesAt(p.x, p.z)) {
        float h = 0.0f;
        if (!(triangle.normal[1] > 0.0f) || !triangle.heightAt(p.x, p.z, h)) continue;
        if (std::fabs(h - p.y) < nearest) {
            nearest = std::fabs(h - p.y);
            best = h;
        }
    }
    return best;
}

}  // namespace m3
