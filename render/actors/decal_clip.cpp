#include "render/actors/decal_clip.h"

#include <cmath>
#include <cstring>

#include "core/crypto/fnv1a.h"
#include "render/formats/terrain.h"

namespace m3 {
namespace {

// At most the three corners plus one per clipping plane.
constexpr std::size_t kMaxPolygon = 7;

struct Polygon {
    DecalCorner corners[kMaxPolygon];
    std::size_t count = 0;
};

float signedValue(const DecalCorner& corner, int plane) {
    switch (plane) {
        case 0: return corner.u;
        case 1: return 1.0f - corner.u;
        case 2: return corner.v;
        default: return 1.0f - corner.v;
    }
}

DecalCorner lerp(const DecalCorner& a, const DecalCorner& b, float t) {
    return {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t,
            a.height + (b.height - a.height) * t};
}

// One Sutherland-Hodgman pass; zero counts as inside.
Polygon clipAgainst(const Polygon& in, int plane) {
    Polygon out;
    if (in.count == 0) return out;
    const DecalCorner* previous = &in.corners[in.count - 1];
    float a = signedValue(*previous, plane);
    for (std::size_t i = 0; i < in.count; ++i) {
        const DecalCorner& current = in.corners[i];
        const float b = signedValue(current, plane);
        if ((a < 0.0f) != (b < 0.0f)) out.corners[out.count++] = lerp(*previous, current, a / (a - b));
        if (b >= 0.0f) out.corners[out.count++] = current;
        previous = &current;
        a = b;
    }
    return out;
}

DecalVertex vertexOf(const DecalCorner& corner) {
    return {{corner.x, corner.height, -corner.z}, {0.0f, 1.0f, 0.0f}, {corner.u, corner.v}};
}

// Coordinates that round to 32-bit integers (halves away from zero).
bool roundsToInt32(float value) { return value >= -2147483648.0f && value < 2147483648.0f; }

}  // namespace

void clipDecalTriangle(const DecalCorner (&triangle)[3], std::vector<DecalVertex>& out) {
    Polygon polygon;
    for (const DecalCorner& corner : triangle) polygon.corners[polygon.count++] = corner;
    for (int plane = 0; plane < 4; ++plane) polygon = clipAgainst(polygon, plane);
    if (polygon.count < 3) return;
    for (std::size_t k = 1; k + 1 < polygon.count; ++k) {
        out.push_back(vertexOf(polygon.corners[0]));
        out.push_back(vertexOf(polygon.corners[k]));
        out.push_back(vertexOf(polygon.corners[k + 1]));
    }
}

std::size_t DecalHeightMemo::KeyHash::operator()(std::uint64_t key) const noexcept {
    std::uint8_t bytes[sizeof key];
    std::memcpy(bytes, &key, sizeof key);
    return std::size_t(qv::core::fnv1a64(bytes, sizeof bytes));
}

float DecalHeightMemo::height(const qv::render::TerrainData& terrain, float x, float z) {
    // NaN, infinities and values beyond 32 bits have no key: converting them
    // would be undefined, so they go straight to the ground query.
    if (!enabled || !roundsToInt32(x) || !roundsToInt32(z)) return heightAt(terrain, x, z);
    const std::uint64_t key = std::uint64_t(std::uint32_t(std::int32_t(std::lround(x)))) << 32 |
                              std::uint32_t(std::int32_t(std::lround(z)));
    if (const auto found = memo_.find(key); found != memo_.end()) return found->second;
    if (memo_.size() >= kMaxEntries) memo_.clear();
    const float height = heightAt(terrain, x, z);
    memo_.emplace(key, height);
    return height;
}

}  // namespace m3
