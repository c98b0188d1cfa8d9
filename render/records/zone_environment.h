#pragma once

// A zone's water and map effects: the water meshes read from its terrain
// file, the effect definitions of its event placements, the placements with
// their particle slots, and the billboard batches the frame rebuilds from
// them. Matrices are 16 floats read as rows acting on row vectors (p x M,
// translation in elements 12 to 14).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/records/character.h"
#include "render/records/texture_image.h"
#include "render/records/vector3.h"

namespace m3 {

using qv::render::TextureImage;

// The vertex of every blended mesh, water and billboards alike (the GPU
// layout, 40 bytes): position, texture coordinates, colour 0 to 1, and the
// depth of water above the ground there (-1 when unknown).
struct WaterVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    float r = 0, g = 0, b = 0, a = 0;
    float depth = 0;
};
static_assert(sizeof(WaterVertex) == 40);

// Blend codes of the effect files (other values count as source alpha).
inline constexpr std::int32_t kBlendOne = 2;
inline constexpr std::int32_t kBlendSourceAlpha = 5;
inline constexpr std::int32_t kBlendOneMinusSourceAlpha = 6;

// One textured, alpha-blended triangle list.
struct BlendBatch {
    std::vector<WaterVertex> vertices;  // three per triangle
    std::int32_t texture = -1;          // index into the environment's textures
    std::int32_t srcBlend = kBlendSourceAlpha;
    std::int32_t dstBlend = kBlendOneMinusSourceAlpha;
    bool waterMesh = false;
    bool litWater = false;  // clear for lava and cave fire
    // The extras of a river or pond, kept as read.
    std::int32_t extraKind = 0;
    std::string extraName;
    std::array<std::uint8_t, 80> extra{};
};

using Colour4 = std::array<float, 4>;

// One stationary map effect: a particle emitter (type 1) or a board of glow
// quads (type 2).
struct MapFx {
    static constexpr std::int32_t kEmitter = 1;
    static constexpr std::int32_t kBoard = 2;

    std::int32_t type = 0;
    std::int32_t particleCount = 0;  // slots per placement
    std::int32_t spawnCount = 0;     // released per interval
    std::int32_t emitterKind = 0;
    std::int32_t quadCount = 1;
    float boardWidth = 1.0f;
    float boardHeight = 1.0f;
    float cameraOffset = 0.0f;  // how far a board moves toward the camera
    float frameRate = 0.0f;     // texture frames per second of particle age
    float interval = 0.01f;     // seconds between releases
    float sizeMin = 0.0f;
    float sizeMax = 0.0f;
    float lifeMin = 0.0f;
    float lifeMax = 0.0f;
    float speed = 0.0f;
    float speed2 = 0.0f;
    float gravity = 0.0f;
    float spin = 0.0f;  // radians per second of a particle's age
    V3 origin;
    V3 boxMin;
    V3 boxMax;
    V3 target;
    V3 target2;
    std::vector<std::int32_t> frames;  // texture indices; never empty once read
    std::vector<Colour4> colors;       // colour keys over a particle's life
    std::int32_t srcBlend = kBlendSourceAlpha;
    std::int32_t dstBlend = kBlendOneMinusSourceAlpha;
    bool faceCamera = false;  // quads turn about the vertical axis only
};

// A particle slot; free while its age is not below its life.
struct Particle {
    V3 position;  // world
    V3 velocity;  // world units per second
    float age = 0.0f;
    float life = 0.0f;
    float size = 0.0f;
};

// One effect hung on a shape of the zone.
struct EffectPlacement {
    std::int32_t effect = 0;  // index into the environment's effects
    Matrix4 matrix{};         // placement to world
    float scale = 1.0f;
    float timer = 0.0f;           // time gathered toward the next release
    std::uint32_t random = 0;     // the placement's own generator state
    std::vector<Particle> particles;  // allocated once at load; empty for boards
};

struct ZoneEnvironment {
    std::vector<TextureImage> textures;
    std::vector<BlendBatch> water;
    std::vector<BlendBatch> billboardBatches;  // rebuilt every frame
    std::vector<MapFx> effects;
    std::vector<EffectPlacement> placements;
    std::int32_t rivers = 0;
    std::int32_t ponds = 0;
    std::int32_t billboards = 0;  // placements of boards (any type but 1)
    std::int32_t emitters = 0;    // placements of emitters
    std::string waterSource;        // empty, "freezone_a" or "trench"
    std::string waterDonorFailure;  // the last failed donor or trench attempt
    // The vertex storage of the previous frame's billboard batches, handed to
    // this frame's batches so that a steady scene allocates nothing.
    std::vector<std::vector<WaterVertex>> spareBillboardVertices;

    // Advances every placement by the frame time `seconds` and rebuilds the
    // billboard batches, grouped by texture and blend codes in order of first
    // use. Placements farther than `sleepDistance` from the reference point
    // (on x and z) sleep: their particles are freed and their release timer
    // restarts. Deterministic for a given sequence of calls; particle slots
    // are reused, never allocated here. Frame thread.
    void updateEffects(float seconds, float unused, const V3& cameraPosition, const V3& cameraRight,
                       const V3& cameraUp, const V3& reference, float sleepDistance);
};

}  // namespace m3
