#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "render/records/character_scene_context.h"
#include "render/records/draw_state.h"
#include "render/records/engine.h"
#include "render/loading/world_values.h"
#include "render/records/live_player.h"
#include "render/records/matrix.h"
#include "render/records/path_grid.h"
#include "render/records/phase_timer.h"
#include "render/worldlock/world_mutex.h"
#include "testing/gl/headless_gl.h"

namespace qv::render {
namespace {

std::array<float, 3> tint() {
    const float* t = GlThreadState::current().tint;
    return {t[0], t[1], t[2]};
}

TEST(DrawState, TintFollowsTheHairRuleAndIsRestoredAlsoByAnException) {
    struct Case {
        const char* name;
        std::uint32_t colour;
        std::array<float, 3> expected;
    };
    const std::vector<Case> cases = {
        {"body", 0x0000FF, {1, 1, 1}},
        {"_hai", 0x0000FF, {1, 1, 1}},
        {"_hair", 0x0000FF, {1, 0, 0}},
        {"head_hair_02", 0x00FF00, {0, 1, 0}},
        {"hair_long", 0xFF0000, {1, 1, 1}},
        {"_hairtail", 0x336699, {0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TintScope scope(c.name, c.colour);
            EXPECT_EQ(tint(), c.expected);
        }
        EXPECT_EQ(tint(), (std::array<float, 3>{1, 1, 1}));
    }
    try {
        TintScope scope("x_hair", 0x000000);
        AlphaScope alpha(0.25f);
        BrightnessScope bright(25);
        EXPECT_EQ(GlThreadState::current().alpha, 0.25f);
        EXPECT_EQ(GlThreadState::current().brightness, 2.4f);
        throw std::runtime_error("draw failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(tint(), (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(GlThreadState::current().alpha, 1.0f);
    EXPECT_EQ(GlThreadState::current().brightness, 1.0f);
}

TEST(DrawState, EachThreadHasItsOwnState) {
    GlThreadState::current().tint[0] = 0.5f;
    GlThreadState::current().brightness = 2.0f;
    std::array<float, 3> seen{};
    float brightness = 0.0f;
    std::thread other([&] {
        TintScope scope("_hair", 0x0000FF);
        GlThreadState::current().brightness = 1.5f;
        seen = tint();
        brightness = GlThreadState::current().brightness;
    });
    other.join();
    EXPECT_EQ(seen, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(brightness, 1.5f);
    EXPECT_EQ(GlThreadState::current().tint[0], 0.5f);
    EXPECT_EQ(GlThreadState::current().brightness, 2.0f);
    GlThreadState::current().tint[0] = 1.0f;
    GlThreadState::current().brightness = 1.0f;
}

TEST(DrawState, EquipmentGlowByLevel) {
    EXPECT_EQ(equipmentGlowFactor(0, 0.3), 1.0f);
    EXPECT_EQ(equipmentGlowFactor(21, 0.3), 2.4f);
    EXPECT_EQ(equipmentGlowFactor(5, 0.3), 1.18f);
    EXPECT_EQ(equipmentGlowFactor(10, 0.3), 1.18f);
    for (double t = 0.0; t < 4.0; t += 0.1) {
        EXPECT_GE(equipmentGlowFactor(3, t), 1.0f);
        EXPECT_LE(equipmentGlowFactor(3, t), 1.18f);
        EXPECT_LE(equipmentGlowFactor(15, t), 2.4f);
    }
    EXPECT_GT(equipmentGlowFactor(15, 1.0), 2.3f);
    equipmentGlowEnabled.store(false);
    EXPECT_EQ(equipmentGlowFactor(25, 0.3), 1.0f);
    equipmentGlowEnabled.store(true);
}

TEST(DrawState, MinLodTableIsEmptiedAtItsLimitBeforeAnInsertion) {
    GlThreadState& state = GlThreadState::current();
    state.minLod.clear();
    for (std::uint32_t name = 1; name <= GlThreadState::kMinLodLimit; ++name) state.rememberMinLod(name, 1.0f);
    EXPECT_EQ(state.minLod.size(), GlThreadState::kMinLodLimit);
    state.rememberMinLod(99999, 2.0f);
    EXPECT_EQ(state.minLod.size(), 1u);
    EXPECT_TRUE(state.forgetMinLod(99999));
    EXPECT_FALSE(state.forgetMinLod(99999));
}

TEST(DrawState, EventFlagScopeRestoresTheFlag) {
    currentEventFlag.store(3);
    try {
        EventFlagScope scope;
        currentEventFlag.store(1);
        throw std::runtime_error("effect");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(currentEventFlag.load(), 3);
    currentEventFlag.store(0);
}

TEST(GlStateSave, EachContextKeepsItsOwnCachesAcrossExchanges) {
    testing::HeadlessGl first;
    GlThreadState& state = GlThreadState::current();
    state.programs.clear();
    state.minLod.clear();
    state.programs[7] = {1, 2};
    state.minLod[11] = 2.0f;
    state.bindings.program = 7;
    state.bindings.unitFlags[2] = 1;

    CharacterSceneContext scene(nullptr, "select");
    EXPECT_EQ(scene.eglContext, first.context());
    EXPECT_EQ(scene.sceneName, "select");
    EXPECT_EQ(scene.saved.bindings.program, 7u);
    EXPECT_EQ(scene.saved.bindings.unitFlags[2], 0);
    EXPECT_TRUE(scene.saved.programs.empty());
    EXPECT_EQ(scene.selected, -1);
    EXPECT_EQ(scene.scale, 1.0f);
    EXPECT_EQ(state.programs.size(), 1u);  // capture leaves the thread's caches alone

    testing::HeadlessGl second;
    scene.saved.exchange();
    EXPECT_TRUE(state.programs.empty());
    EXPECT_TRUE(state.minLod.empty());
    EXPECT_EQ(state.bindings.program, 0u);
    state.programs[9] = {3};
    state.minLod[12] = 1.0f;

    first.makeCurrent();
    scene.saved.exchange();
    EXPECT_EQ(state.programs.count(7), 1u);
    EXPECT_EQ(state.minLod.count(11), 1u);
    EXPECT_EQ(scene.saved.programs.count(9), 1u);
    EXPECT_EQ(scene.saved.minLod.count(12), 1u);
    state.programs.clear();
    state.minLod.clear();
}

TEST(Matrices, ProductAppliesRightThenLeft) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i + 1);
    float out[16];
    multiplyMatrix4(out, m, identity);
    EXPECT_TRUE(std::equal(out, out + 16, m));
    multiplyMatrix4(out, identity, m);
    EXPECT_TRUE(std::equal(out, out + 16, m));

    const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    multiplyMatrix4(out, translate, scale);  // translate first, then scale
    EXPECT_EQ(out[12], 10.0f);
    multiplyMatrix4(out, scale, translate);  // scale first, then translate
    EXPECT_EQ(out[12], 5.0f);
    EXPECT_EQ(out[0], 2.0f);
}

// A quarter turn about y takes the row vector x to -z; the length of the
// quaternion does not matter, and none at all is no rotation.
TEST(Matrices, QuaternionRotationsAndNormalisedVectors) {
    const float s = std::sqrt(0.5f);
    for (float length : {1.0f, 3.0f}) {
        const std::array<float, 16> m = normalizeQuaternion({0, s * length, 0, s * length});
        EXPECT_NEAR(m[0], 0.0f, 1e-6f);
        EXPECT_NEAR(m[2], -1.0f, 1e-6f);
        EXPECT_NEAR(m[8], 1.0f, 1e-6f);
        EXPECT_EQ(m[15], 1.0f);
    }
    const std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(normalizeQuaternion({0, 0, 0, 0}), identity);
    EXPECT_EQ(normalizeQuaternion({0, 0, 1e-9f, 0}), identity);
    EXPECT_EQ(normalizeVector3({0, 3, 4}), (std::array<float, 3>{0, 0.6f, 0.8f}));
    EXPECT_EQ(normalizeVector3({0, 0, 1e-9f}), (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(normalizeVector3({std::nanf(""), 0, 0}), (std::array<float, 3>{0, 1, 0}));
}

TEST(Matrices, FrustumPlanesOfIdentityAndOfADegenerateMatrix) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const auto planes = frustumPlanes(identity);
    const std::array<Plane, 6> expected = {
        Plane{-1, 0, 0, 1}, Plane{1, 0, 0, 1}, Plane{0, -1, 0, 1}, Plane{0, 1, 0, 1}, Plane{0, 0, -1, 1}, Plane{0, 0, 1, 1}};
    EXPECT_EQ(planes, expected);

    float scaled[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2};
    EXPECT_EQ(frustumPlanes(scaled)[0], (Plane{-1, 0, 0, 1}));
    float flat[16] = {};
    flat[15] = 3.0f;
    EXPECT_EQ(frustumPlanes(flat)[4], (Plane{0, 0, 0, 3}));
}

TEST(PathGrid, ResetLeavesOnlyTheCentreOpen) {
    auto grid = std::make_unique<PathGrid>();
    grid->cells[5].cost = 2.0f;
    grid->open.push_back({1.0f, 5});
    const float start[3] = {1, 2, 3};
    const float target[3] = {4, 9, 7};
    const float third[3] = {0, 0, 0};
    grid->reset(start, target, third, 0.5f, 0.25f);
    ASSERT_EQ(grid->open.size(), 1u);
    EXPECT_EQ(grid->open[0].cell, 312);
    EXPECT_FLOAT_EQ(grid->open[0].priority, 5.0f);
    EXPECT_EQ(grid->cell, -1);
    for (int i = 0; i < PathGrid::kCells; ++i) {
        if (i == PathGrid::kCentre) continue;
        EXPECT_EQ(grid->cells[i].cost, 1.0e9f);
        EXPECT_EQ(grid->cells[i].parent, -1);
    }
    EXPECT_EQ(grid->cells[312].cost, 0.0f);
    EXPECT_EQ(grid->cells[312].position[1], 2.0f);
}

TEST(PhaseTimer, AddsOnlyWhileBothSwitchesAreOn) {
    phaseSeconds[3] = 0.0;
    PhaseTimer off(3);
    off.stop();
    EXPECT_EQ(phaseSeconds[3], 0.0);
    perfLogEnabled.store(true);
    perfPhasesEnabled.store(true);
    const auto phases = timedPhaseCount.load();
    PhaseTimer on(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    on.stop();
    on.stop();
    const double once = phaseSeconds[3];
    EXPECT_GT(once, 0.0);
    EXPECT_EQ(timedPhaseCount.load(), phases + 1);
    perfLogEnabled.store(false);
    perfPhasesEnabled.store(false);
    double total = 0.0;
    {
        ElapsedAccumulator timer(&total);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(total, 0.0);
}

TEST(WorldEntry, ResetCountsTheSessionAndEmptiesThePlayersTables) {
    {
        std::lock_guard<std::mutex> guard(native::worldMutex());
        globalLivePlayer() = LivePlayer{};
        globalLivePlayer().zoneId = 21;
        globalLivePlayer().appearanceMode = 101;
        globalLivePlayer().pairMap[1] = 2;
        globalLivePlayer().actorLooks.resize(3);
        globalLivePlayer().actorListTag = 8;
        globalLivePlayer().valueA = 6;
        globalLivePlayer().worldMode = 2;
        sharedWorldState().status = "loading";
        bridgeErrorText() = "old failure";
    }
    worldReady.store(true);
    resetSession(21, 10.0f, 30.0f, 2.0f, 4, true);
    LivePlayer player = copyGlobalLivePlayer();
    EXPECT_EQ(player.zoneMoves, 0u);
    EXPECT_EQ(player.sessionCount, 1u);
    EXPECT_TRUE(player.pairMap.empty());
    EXPECT_TRUE(player.actorLooks.empty());
    EXPECT_EQ(player.actorListTag, -1);
    EXPECT_EQ(player.x, 10.0f);
    EXPECT_EQ(player.z, 30.0f);
    EXPECT_EQ(player.y, 2.0f);
    EXPECT_EQ(player.ownActorId, 4u);
    EXPECT_EQ(player.valueA, 0);
    EXPECT_EQ(player.worldMode, 1u);
    EXPECT_EQ(player.appearanceMode, 101);  // a zone change keeps it
    EXPECT_TRUE(player.keepsLiveEffects());
    EXPECT_FALSE(worldReady.load());
    {
        std::lock_guard<std::mutex> guard(native::worldMutex());
        EXPECT_TRUE(sharedWorldState().status.empty());
        EXPECT_TRUE(bridgeErrorText().empty());
    }

    resetSession(22, 0.0f, 0.0f, 0.0f, 1, false);
    player = copyGlobalLivePlayer();
    EXPECT_EQ(player.zoneMoves, 1u);
    EXPECT_EQ(player.sessionCount, 2u);
    EXPECT_EQ(player.zone(), 22);
    EXPECT_EQ(player.appearanceMode, 0);

    // The reset waits for a holder of the world mutex.
    std::unique_lock<std::mutex> held(native::worldMutex());
    std::thread entering([] { resetSession(23, 0, 0, 0, 1, false); });
    EXPECT_EQ(globalLivePlayer().sessionCount, 2u);
    held.unlock();
    entering.join();
    EXPECT_EQ(copyGlobalLivePlayer().sessionCount, 3u);
    std::lock_guard<std::mutex> guard(native::worldMutex());
    globalLivePlayer() = LivePlayer{};
    worldReady.store(true);
}

TEST(EngineConstruction, StartsFromTheGlobalOwnPlayer) {
    {
        std::lock_guard<std::mutex> guard(native::worldMutex());
        globalLivePlayer() = LivePlayer{};
    }
    worldReady.store(false);
    auto outside = std::make_unique<Engine>(nullptr);
    EXPECT_TRUE(worldReady.load());
    EXPECT_EQ(outside->position[0], 256.0f);
    EXPECT_EQ(outside->position[1], 0.0f);
    EXPECT_EQ(outside->position[2], 256.0f);
    EXPECT_EQ(outside->mapPanel, 1);
    EXPECT_FLOAT_EQ(outside->projectionAspect(2.0f), 1.42f);
    EXPECT_EQ(outside->cameraProfile.fov, 60.0f);
    EXPECT_EQ(outside->savedCameraProfile.distance, 12.0f);
    EXPECT_EQ(outside->cameraProfile.pitch, 30.0f);
    EXPECT_EQ(outside->cameraDistance, 18.0f);
    EXPECT_EQ(outside->cameraPitch, 19.5f);
    EXPECT_EQ(outside->cancelLoad.load(), 0);

    resetSession(5, 100.0f, 200.0f, 7.0f, 1, false);
    auto inside = std::make_unique<Engine>(nullptr);
    EXPECT_EQ(inside->worldEntry, 1);
    EXPECT_EQ(inside->position[0], 100.0f);
    EXPECT_EQ(inside->position[1], 7.0f);
    EXPECT_EQ(inside->position[2], 200.0f);
    EXPECT_EQ(inside->mapPanel, 0);
    EXPECT_EQ(inside->appliedEntryCount, static_cast<std::int32_t>(inside->ownPlayer.sessionCount));
    EXPECT_FLOAT_EQ(inside->projectionAspect(2.0f), 2.0f);
    std::lock_guard<std::mutex> guard(native::worldMutex());
    globalLivePlayer() = LivePlayer{};
}

}  // namespace
}  // namespace qv::render
