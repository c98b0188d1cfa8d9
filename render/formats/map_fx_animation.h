#pragma once

// The per-frame side of the map effects: boards become glow quads near their
// anchor, emitters release, move and age their particles, and every quad
// lands in the environment's billboard batch of its texture and blend codes
// (ZoneEnvironment::updateEffects, defined beside this builder).

#include <array>
#include <cstdint>

#include "render/records/zone_environment.h"

namespace m3 {

// Builds one frame's billboard batches; lives for one update.
class BillboardBuilder {
public:
    BillboardBuilder(ZoneEnvironment& environment, const V3& cameraRight, const V3& cameraUp,
                     const V3& cameraPosition)
        : environment_(environment), right_(cameraRight), up_(cameraUp), camera_(cameraPosition) {}

    // Six vertices (two triangles) of a quad about `centre`, turned by
    // `angle` radians in its plane: the camera's plane, or with `faceCamera`
    // the vertical plane facing the camera. Depth -1, texture coordinates 0
    // to 1.
    void addQuad(const V3& centre, float width, float height, float angle, const Colour4& colour,
                 std::int32_t texture, std::int32_t srcBlend, std::int32_t dstBlend, bool faceCamera);

private:
    // The frame's batch of the pair, added in order of first use with the
    // storage of a previous frame's batch when one is spare.
    BlendBatch& batchOf(std::int32_t texture, std::int32_t srcBlend, std::int32_t dstBlend);

    ZoneEnvironment& environment_;
    V3 right_;
    V3 up_;
    V3 camera_;
    std::size_t last_ = 0;  // the batch of the previous quad, most often the next one's too
};

// The placement generator's next draw in [0, 1): x <- x * 1664525 +
// 1013904223, then (x >> 8) x 2^-24.
float nextRandom(std::uint32_t& state);

}  // namespace m3
