#pragma once

// Ground decals (area markers, preview ground rings): each terrain triangle
// under a decal is clipped to the decal's unit square in (u, v) and appended
// to the decal mesh; preview builders ask for ground heights through a memo.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/records/zone_records.h"

namespace m3 {

// A triangle corner: world x and z, decal coordinates u and v, ground height.
struct DecalCorner {
    float x = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    float height = 0.0f;
};

// Position (x, height, -z), normal (0, 1, 0), texture coordinates (u, v).
struct DecalVertex {
    float position[3] = {};
    float normal[3] = {};
    float uv[2] = {};
};
static_assert(sizeof(DecalVertex) == 32);

// Appends the part of the triangle inside 0 <= u, v <= 1 as a fan of
// triangles (three vertices each); nothing when no area is left.
void clipDecalTriangle(const DecalCorner (&triangle)[3], std::vector<DecalVertex>& out);

// Ground heights memoised by (x, z) rounded to whole units, for one preview's
// decal builder. Not thread-safe: it belongs to its preview.
class DecalHeightMemo {
public:
    static constexpr std::size_t kMaxEntries = 4096;

    // The ground height at (x, z): heightAt itself while the memo is off, and
    // for coordinates that do not round to 32-bit integers (which heightAt
    // then refuses when they are not finite).
    float height(const qv::render::TerrainData& terrain, float x, float z);

    bool enabled = true;
    std::size_t size() const { return memo_.size(); }

private:
    struct KeyHash {
        std::size_t operator()(std::uint64_t key) const noexcept;
    };
    std::unordered_map<std::uint64_t, float, KeyHash> memo_;
};

}  // namespace m3
