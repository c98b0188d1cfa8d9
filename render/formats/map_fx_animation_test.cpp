#include "render/formats/map_fx_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace m3 {
namespace {

constexpr V3 kCamera = {0, 10, -50};
constexpr V3 kRight = {1, 0, 0};
constexpr V3 kUp = {0, 1, 0};
constexpr V3 kReference = {0, 0, 0};
constexpr float kFar = 1000.0f;

Matrix4 translation(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

MapFx emitter() {
    MapFx fx;
    fx.type = MapFx::kEmitter;
    fx.particleCount = 10;
    fx.spawnCount = 3;
    fx.emitterKind = 2;
    fx.interval = 0.5f;
    fx.lifeMin = fx.lifeMax = 100.0f;
    fx.sizeMin = fx.sizeMax = 1.0f;
    fx.frames = {0};
    return fx;
}

MapFx board() {
    MapFx fx;
    fx.type = MapFx::kBoard;
    fx.frames = {4};
    return fx;
}

EffectPlacement placed(const ZoneEnvironment& environment, std::int32_t effect, Matrix4 matrix = translation(0, 0, 0),
                       float scale = 1.0f, std::uint32_t seed = 2654435761u) {
    EffectPlacement placement;
    placement.effect = effect;
    placement.matrix = matrix;
    placement.scale = scale;
    placement.random = seed;
    placement.particles.resize(std::size_t(environment.effects[std::size_t(effect)].particleCount));
    return placement;
}

void update(ZoneEnvironment& environment, float seconds, float sleepDistance = kFar) {
    environment.updateEffects(seconds, 0.0f, kCamera, kRight, kUp, kReference, sleepDistance);
}

int liveParticles(const EffectPlacement& placement) {
    int live = 0;
    for (const Particle& p : placement.particles) live += p.age < p.life ? 1 : 0;
    return live;
}

std::size_t vertexCount(const ZoneEnvironment& environment) {
    std::size_t count = 0;
    for (const BlendBatch& batch : environment.billboardBatches) count += batch.vertices.size();
    return count;
}

TEST(MapFxAnimation, TheGameGeneratorDrawsTheUpper24Bits) {
    std::uint32_t state = 0;
    EXPECT_EQ(nextRandom(state), 3960563.0f / 16777216.0f);
    EXPECT_EQ(state, 1013904223u);
    state = 2654435761u;
    nextRandom(state);
    EXPECT_EQ(state, 2654435761u * 1664525u + 1013904223u);
}

// Interval 0.5 and 3 a release: 1.2 s release 6 and leave 0.2 s; slots that
// are all alive release nothing, and the count is not carried over.
TEST(MapFxAnimation, ReleasesFollowTheIntervalWithinTheSlots) {
    ZoneEnvironment environment;
    environment.effects.push_back(emitter());
    environment.placements.push_back(placed(environment, 0));
    EffectPlacement& placement = environment.placements[0];
    update(environment, 1.2f);
    EXPECT_EQ(liveParticles(placement), 6);
    EXPECT_NEAR(placement.timer, 0.2f, 1e-6f);
    update(environment, 0.2f);
    EXPECT_EQ(liveParticles(placement), 6);
    EXPECT_NEAR(placement.timer, 0.4f, 1e-6f);
    update(environment, 1.6f);  // 2.0 s: 12 wanted, 4 slots free
    EXPECT_EQ(liveParticles(placement), 10);
    update(environment, 0.5f);
    EXPECT_EQ(liveParticles(placement), 10);
    EXPECT_EQ(vertexCount(environment), 60u);
    // A frame time that is not finite releases nothing and keeps the timer.
    const float timer = placement.timer;
    update(environment, std::nanf(""));
    EXPECT_EQ(placement.timer, timer);
}

TEST(MapFxAnimation, ParticlesStartFromTheBoxTowardTheTargetAndFall) {
    MapFx fx = emitter();
    fx.particleCount = 1;
    fx.spawnCount = 1;
    fx.boxMin = fx.boxMax = {1, 0, 0};
    fx.origin = {0, 1, 0};
    fx.target = {1, 3, 0};
    fx.speed = 2.0f;
    fx.gravity = 10.0f;
    fx.lifeMin = 1.0f;
    fx.lifeMax = 3.0f;
    fx.sizeMin = 0.5f;
    fx.sizeMax = 1.5f;
    ZoneEnvironment environment;
    environment.effects.push_back(fx);
    environment.placements.push_back(placed(environment, 0, translation(10, 0, 20), 2.0f, 7u));
    update(environment, 0.5f);
    const Particle& p = environment.placements[0].particles[0];
    std::uint32_t state = 7u;
    const float r1 = nextRandom(state);
    const float r2 = nextRandom(state);
    EXPECT_FLOAT_EQ(p.life, 1.0f + 2.0f * r1);
    EXPECT_FLOAT_EQ(p.size, 0.5f + r2);
    for (int draw = 3; draw <= 5; ++draw) nextRandom(state);
    EXPECT_EQ(environment.placements[0].random, state);  // five draws a release
    // (2 x (1, 0, 0) + (0, 1, 0)) moved by (10, 0, 20); straight up at 2 x 2.
    EXPECT_EQ(p.position.x, 12.0f);
    EXPECT_EQ(p.position.y, 1.0f);
    EXPECT_EQ(p.position.z, 20.0f);
    EXPECT_EQ(p.velocity.y, 4.0f);
    EXPECT_EQ(p.velocity.x, 0.0f);
    update(environment, 0.25f);
    EXPECT_EQ(p.position.y, 2.0f);  // the velocity before the step
    EXPECT_EQ(p.velocity.y, 1.5f);
    EXPECT_EQ(p.age, 0.25f);
}

TEST(MapFxAnimation, ColoursAndFramesOverALife) {
    MapFx fx = emitter();
    fx.particleCount = 1;
    fx.spawnCount = 1;
    fx.lifeMin = fx.lifeMax = 2.0f;
    fx.colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    fx.frames = {7, 8, 9};
    fx.frameRate = 2.0f;
    ZoneEnvironment environment;
    environment.effects.push_back(fx);
    fx.colors = {{0.25f, 0.5f, 0.75f, 1.0f}};
    environment.effects.push_back(fx);
    environment.placements.push_back(placed(environment, 0));
    environment.placements.push_back(placed(environment, 1));
    update(environment, 0.5f);
    update(environment, 1.0f);  // half of the life: purple
    ASSERT_EQ(environment.billboardBatches.size(), 1u);
    const BlendBatch& batch = environment.billboardBatches[0];
    EXPECT_EQ(batch.texture, 9);  // frame int(1.0 x 2) of three
    ASSERT_EQ(batch.vertices.size(), 12u);
    EXPECT_EQ(batch.vertices[0].r, 0.5f);
    EXPECT_EQ(batch.vertices[0].g, 0.0f);
    EXPECT_EQ(batch.vertices[0].b, 0.5f);
    EXPECT_EQ(batch.vertices[6].g, 0.5f);  // one key: that colour
    EXPECT_EQ(batch.vertices[0].depth, -1.0f);
}

// Quads sit in the camera plane and turn with their angle; face-camera quads
// stand upright facing the camera.
TEST(MapFxAnimation, QuadGeometry) {
    ZoneEnvironment environment;
    BillboardBuilder builder(environment, kRight, kUp, {0, 0, -10});
    builder.addQuad({1, 2, 3}, 2, 4, 0, {1, 1, 1, 1}, 0, 5, 6, false);
    builder.addQuad({1, 2, 3}, 2, 4, float(M_PI / 2), {1, 1, 1, 1}, 0, 5, 6, false);
    builder.addQuad({0, 0, 0}, 2, 2, 0, {1, 1, 1, 1}, 0, 5, 6, true);
    ASSERT_EQ(environment.billboardBatches.size(), 1u);
    const std::vector<WaterVertex>& v = environment.billboardBatches[0].vertices;
    ASSERT_EQ(v.size(), 18u);
    const float expected[6][4] = {{0, 4, 0, 0}, {2, 4, 1, 0}, {2, 0, 1, 1}, {0, 4, 0, 0}, {2, 0, 1, 1}, {0, 0, 0, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[std::size_t(i)].x, expected[i][0]) << i;
        EXPECT_EQ(v[std::size_t(i)].y, expected[i][1]) << i;
        EXPECT_EQ(v[std::size_t(i)].u, expected[i][2]) << i;
        EXPECT_EQ(v[std::size_t(i)].v, expected[i][3]) << i;
        EXPECT_EQ(v[std::size_t(i)].z, 3.0f);
    }
    // A quarter turn: width along up, height along -right.
    EXPECT_NEAR(v[6].x, 1 - 2, 1e-6f);
    EXPECT_NEAR(v[6].y, 2 - 1, 1e-6f);
    // Facing the camera at (0, 0, -10): right is (c.z - cam.z, 0, cam.x - c.x), up is y.
    EXPECT_NEAR(v[12].x, -1.0f, 1e-6f);
    EXPECT_NEAR(v[12].y, 1.0f, 1e-6f);
    EXPECT_NEAR(v[12].z, 0.0f, 1e-6f);
}

TEST(MapFxAnimation, BoardsBatchesAndSleep) {
    ZoneEnvironment environment;
    MapFx glow = board();
    glow.quadCount = 3;
    glow.cameraOffset = 5.0f;
    glow.boardWidth = 2.0f;
    environment.effects.push_back(glow);
    MapFx same = emitter();
    same.frames = {4};
    environment.effects.push_back(same);
    MapFx additive = emitter();
    additive.frames = {4};
    additive.srcBlend = additive.dstBlend = 2;
    environment.effects.push_back(additive);
    environment.placements.push_back(placed(environment, 0, translation(0, 10, 0), 1.5f));
    environment.placements.push_back(placed(environment, 1, translation(3, 0, 4)));
    environment.placements.push_back(placed(environment, 2));
    for (int frame = 0; frame < 2; ++frame) update(environment, 0.5f);  // rebuilt, not accumulated
    ASSERT_EQ(environment.billboardBatches.size(), 2u);
    const BlendBatch& shared = environment.billboardBatches[0];
    EXPECT_EQ(shared.texture, 4);
    EXPECT_EQ(shared.srcBlend, 5);
    EXPECT_EQ(shared.vertices.size(), 18u + 6u * 6u);  // three board quads and six particles
    EXPECT_EQ(environment.billboardBatches[1].srcBlend, 2);
    // The board's quads: 1.5 x 2 wide, 5 toward the camera at (0, 10, -50).
    EXPECT_FLOAT_EQ(shared.vertices[1].x - shared.vertices[0].x, 3.0f);
    EXPECT_FLOAT_EQ(shared.vertices[0].z, -5.0f);

    // The emitter 5 units from the reference sleeps only beyond 5.
    const std::uint32_t generator = environment.placements[1].random;
    update(environment, 0.25f, 5.0f);
    EXPECT_EQ(liveParticles(environment.placements[1]), 6);
    EXPECT_EQ(environment.placements[1].timer, 0.25f);
    update(environment, 0.0f, 4.99f);
    EXPECT_EQ(liveParticles(environment.placements[1]), 0);
    EXPECT_EQ(environment.placements[1].timer, 0.0f);
    EXPECT_EQ(environment.placements[1].random, generator);
    ASSERT_EQ(environment.billboardBatches.size(), 2u);
    EXPECT_EQ(environment.billboardBatches[0].vertices.size(), 18u);  // the board alone
}

// A steady scene draws each frame into the storage of the one before.
TEST(MapFxAnimation, BatchStorageIsReusedFromFrameToFrame) {
    ZoneEnvironment environment;
    for (const std::int32_t texture : {4, 7}) {
        MapFx glow = board();
        glow.frames = {texture};
        glow.quadCount = 3;
        environment.effects.push_back(glow);
    }
    environment.placements.push_back(placed(environment, 0));
    environment.placements.push_back(placed(environment, 1));
    environment.placements.push_back(placed(environment, 0, translation(2, 0, 0)));
    const auto storage = [&] {
        std::multiset<const WaterVertex*> pointers;
        for (const BlendBatch& batch : environment.billboardBatches) pointers.insert(batch.vertices.data());
        return pointers;
    };
    update(environment, 0.1f);
    const std::multiset<const WaterVertex*> first = storage();
    for (int frame = 0; frame < 3; ++frame) {
        update(environment, 0.1f);
        ASSERT_EQ(environment.billboardBatches.size(), 2u);
        EXPECT_EQ(environment.billboardBatches[0].texture, 4);
        EXPECT_EQ(environment.billboardBatches[0].vertices.size(), 36u);
        EXPECT_EQ(environment.billboardBatches[1].texture, 7);
        EXPECT_EQ(environment.billboardBatches[1].vertices.size(), 18u);
        EXPECT_EQ(storage(), first);
    }
}

// The same frame times give the same batches, byte for byte.
TEST(MapFxAnimation, Deterministic) {
    const auto run = [] {
        ZoneEnvironment environment;
        MapFx fx = emitter();
        fx.lifeMin = 0.3f;
        fx.lifeMax = 1.7f;
        fx.boxMin = {-2, 0, -2};
        fx.boxMax = {2, 1, 2};
        fx.target = {0, 6, 0};
        fx.speed = 1.5f;
        fx.spin = 0.7f;
        fx.colors = {{1, 1, 0, 1}, {1, 0, 0, 0}};
        environment.effects.push_back(fx);
        environment.placements.push_back(placed(environment, 0, translation(5, 1, 5), 1.25f));
        for (int frame = 0; frame < 100; ++frame) update(environment, 1.0f / 30.0f);
        return environment.billboardBatches;
    };
    const std::vector<BlendBatch> first = run();
    const std::vector<BlendBatch> second = run();
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].vertices.size(), second[i].vertices.size());
        EXPECT_EQ(std::memcmp(first[i].vertices.data(), second[i].vertices.data(),
                              first[i].vertices.size() * sizeof(WaterVertex)),
                  0);
    }
}

}  // namespace
}  // namespace m3
