#include "render/actors/effect_gathering.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace qv::render {
namespace {

constexpr float kGround = 4.0f;

std::uint64_t key(std::int32_t actor, std::uint64_t low) { return (std::uint64_t(std::uint32_t(actor)) << 32) | low; }

std::uint64_t itemKey(std::int32_t actor, std::int32_t slot, std::uint32_t entry) {
    return key(actor, (std::uint64_t(slot | 0x4000) << 16) | entry);
}

Matrix4 moved(float x, float y, float z) {
    Matrix4 m = kIdentity4;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

std::array<float, 3> at(const EffectStream::Placement& placement) {
    return {placement.matrix[12], placement.matrix[13], placement.matrix[14]};
}

class EffectGathering : public ::testing::Test {
protected:
    EffectGathering() {
        reset();
        terrain.size = 65;
        terrain.heights.assign(65 * 65, kGround);
        frame.terrain = &terrain;
        frame.zone = 21;
        EffectPlayer own;
        own.position = {100, 3, 100};
        own.bodyHeight = 1.7f;
        frame.own = own;
        frame.ownItemEffects = [this] { ownPasses.push_back(-100); };
        frame.extraEffects = [this](std::int32_t actor) { extraPasses.push_back(actor); };

        EffectDefinition glow;
        glow.entries = {{500, 0, moved(0, 0, 2), false}, {501, 5, kIdentity4, false}, {502, 1, kIdentity4, false}};
        cosmetics.definitions["fx/glow.txt"] = glow;
        cosmetics.items = {{42, "FX\\Glow.TXT"}};
    }
    ~EffectGathering() override { reset(); }

    static void reset() {
        EffectSettings& s = effectSettings();
        s.hidingMask = 0;
        s.actorDetail = true;
        s.ownEffectsPaused = false;
        s.weaponDistance = 100.0f;
        s.extraDistance = 100.0f;
        s.actorDetailDistance = 1200.0f;
    }

    EffectPlayer player(float x, float y, float z) {
        EffectPlayer p;
        p.position = {x, y, z};
        p.transform = moved(x, y, z);
        p.joints = {moved(0, 1, 0), moved(0, 2, 0)};
        p.cosmetics = &cosmetics;
        p.effectLevel = 3;
        p.bodyHeight = 1.2f;
        return p;
    }

    std::vector<EffectStream::Placement> gather() {
        stream.beginFrame();
        ownPasses.clear();
        extraPasses.clear();
        gatherActorEffects(frame, stream);
        std::vector<EffectStream::Placement> all;
        for (const auto& [k, placement] : stream.placed()) all.push_back(placement);
        return all;
    }

    TerrainData terrain;
    CosmeticSet cosmetics;
    ActorEffectFrame frame;
    EffectStream stream;
    std::vector<std::int32_t> ownPasses;
    std::vector<std::int32_t> extraPasses;
};

TEST_F(EffectGathering, HeadMarkersStandOverTheirNpcs) {
    frame.modelHeights = {{900, 2.0f}};
    EffectNpc npc;
    npc.position = {10, 1, 20};
    npc.model = 900;
    npc.scale = 1.5f;
    npc.kind = 5;
    const auto with = [&](std::int32_t id, auto edit) {
        EffectNpc copy = npc;
        copy.id = id;
        edit(copy);
        frame.npcs.push_back(copy);
    };
    with(1, [](EffectNpc&) {});
    with(2, [](EffectNpc& n) { n.model = 901; });  // no size: 1.8
    with(3, [](EffectNpc& n) { n.kind = 6; });     // the low marker
    with(4, [](EffectNpc& n) { n.visible = false; });
    with(5, [](EffectNpc& n) { n.suppressed = true; });
    with(6, [](EffectNpc& n) { n.kind.reset(); });
    with(7, [](EffectNpc& n) { n.kind = 8; });  // no marker for its kind
    EXPECT_TRUE(gather().empty());              // no marker table: nothing

    frame.headMarkers = {{5, 3000001}, {6, kLowHeadMarkerEffect}};
    gather();
    ASSERT_EQ(stream.placed().size(), 3u);
    const EffectStream::Placement& first = stream.placed().at(key(1, 0x72000000));
    EXPECT_EQ(first.effect, 3000001);
    EXPECT_EQ(first.flags, 0u);
    EXPECT_EQ(at(first), (std::array<float, 3>{10, 1 + 3.0f + 2.5f, 20}));
    EXPECT_FLOAT_EQ(at(stream.placed().at(key(2, 0x72000000)))[1], 1 + 1.8f + 2.5f);
    EXPECT_FLOAT_EQ(at(stream.placed().at(key(3, 0x72000000)))[1], 1 + 3.0f + 2.5f - 1.1f);
}

TEST_F(EffectGathering, MarkedPlayersAndTheTargetOfZone84) {
    frame.players[7] = player(50, 0.005f, 60);  // on the ground
    frame.players[8] = player(50, 9, 60);
    frame.players[8].rankHidden = true;
    frame.players[9] = player(50, 9, 60);
    frame.players[9].drawable = false;
    for (auto& [id, p] : frame.players) p.cosmetics = nullptr;
    frame.marked = {-1, 7, 8, 9, 99};
    gather();
    ASSERT_EQ(stream.placed().size(), 2u);
    const EffectStream::Placement& own = stream.placed().at(key(-1, 0x70000000));
    EXPECT_EQ(own.effect, kMarkedActorEffect);
    EXPECT_EQ(own.flags, 2u);
    EXPECT_FLOAT_EQ(at(own)[1], 3 + 0.2f + 0.6f);
    const EffectStream::Placement& other = stream.placed().at(key(7, 0x70000000));
    EXPECT_EQ(other.flags, 66u);
    EXPECT_FLOAT_EQ(at(other)[1], kGround + 0.6f);  // the terrain under it, a short body

    frame.marked.clear();
    frame.target = 7;
    EXPECT_TRUE(gather().empty());  // not zone 84
    frame.zone = kTargetMarkerZone;
    gather();
    const EffectStream::Placement& target = stream.placed().at(key(7, 0x71000000));
    EXPECT_EQ(target.effect, kTargetEffect);
    EXPECT_EQ(target.flags, 66u);
    frame.target = kOwnPlayer;
    gather();
    EXPECT_EQ(stream.placed().at(key(-1, 0x71000000)).flags, 2u);
    frame.target = kNoTarget;
    EXPECT_TRUE(gather().empty());
    frame.target = 8;  // hidden by rank
    EXPECT_TRUE(gather().empty());
}

TEST_F(EffectGathering, ItemEffectsFollowTheirJointsUnderStableKeys) {
    frame.players[7] = player(10, 0, 0);
    frame.own->position = {0, 0, 0};
    gather();
    // Entry 1's joint 5 is past the body's two: only that entry is skipped.
    ASSERT_EQ(stream.placed().size(), 2u);
    const EffectStream::Placement& first = stream.placed().at(itemKey(7, 42, 0));
    EXPECT_EQ(first.effect, 500);
    EXPECT_EQ(first.flags, 0x100u | 66u);
    EXPECT_EQ(first.level, competitiveCosmetics() ? 3u : 0u);
    // Offset (0, 0, 2) on joint (0, 1, 0) on the actor at (10, 0, 0), z mirrored.
    EXPECT_EQ(at(first), (std::array<float, 3>{10, 1, -2}));
    EXPECT_EQ(at(stream.placed().at(itemKey(7, 42, 2))), (std::array<float, 3>{10, 2, 0}));

    effectSettings().hidingMask = 0x100;  // slot 42's bit
    EXPECT_TRUE(gather().empty());
    effectSettings().hidingMask = 0x200;
    EXPECT_EQ(gather().size(), 2u);

    // Slots 44 and 45 share one bit.
    cosmetics.items = {{44, "fx/glow.txt"}, {45, "fx/glow.txt"}};
    EXPECT_TRUE(gather().empty());
    effectSettings().hidingMask = 0;
    EXPECT_EQ(gather().size(), 4u);
    EXPECT_EQ(stream.placed().at(itemKey(7, 45, 0)).flags, 0x200u | 66u);
}

TEST_F(EffectGathering, RestrictedStreamsAndPreparedSets) {
    cosmetics.items = {{44, "fx/glow.txt"}};
    frame.players[7] = player(10, 0, 0);
    const std::vector<Matrix4> joints = {moved(0, 1, 0), moved(0, 2, 0)};
    const auto placeFor = [&](std::uint32_t level) {
        stream.beginFrame();
        gatherItemEffects({&cosmetics, level, &stream, 7}, 44, "fx/glow.txt", joints, kIdentity4);
        return stream.placed().size();
    };
    stream.allowed = {502};
    EXPECT_EQ(placeFor(0), 2u);  // unrestricted at level 0: the allowed set does not matter
    EXPECT_EQ(placeFor(1), 1u);  // a level and an allowed effect: only the allowed one
    stream.allowed = {999};
    EXPECT_EQ(placeFor(1), 2u);  // nothing allowed matched
    stream.restricted = true;
    EXPECT_EQ(placeFor(0), 0u);
    stream.restricted = false;

    // A prepared set looks slots up, not paths, and shares anchors.
    EffectDefinition shared;
    shared.entries = {{600, 0, moved(1, 0, 0), false}, {601, 1, moved(5, 5, 5), true}};
    cosmetics.slotEffects[44] = shared;
    cosmetics.prepared = true;
    stream.beginFrame();
    gatherItemEffects({&cosmetics, 0, &stream, -1}, 44, "ignored", joints, kIdentity4);
    ASSERT_EQ(stream.placed().size(), 2u);
    EXPECT_EQ(stream.placed().at(itemKey(-1, 44, 1)).matrix, stream.placed().at(itemKey(-1, 44, 0)).matrix);
    EXPECT_EQ(stream.placed().at(itemKey(-1, 44, 1)).flags, 0x200u | 2u);
    stream.beginFrame();
    gatherItemEffects({&cosmetics, 0, &stream, -1}, 42, "fx/glow.txt", joints, kIdentity4);
    EXPECT_TRUE(stream.placed().empty());  // no list for the slot

    cosmetics.prepared = false;
    gatherItemEffects({&cosmetics, 0, &stream, -1}, 42, "../fx/glow.txt", joints, kIdentity4);
    EXPECT_TRUE(stream.placed().empty());  // a path the rule refuses has no effects
}

TEST_F(EffectGathering, DistancesAndSwitchesGateTheOtherPasses) {
    cosmetics.items.clear();
    cosmetics.parts = {{6, "fx/glow.txt", {moved(0, 1, 0)}, moved(0, 0, 0)},
                       {42, "fx/glow.txt", {moved(0, 1, 0)}, moved(0, 0, 0)}};
    frame.own->position = {0, 0, 0};
    frame.players[7] = player(50, 0, 0);
    gather();
    EXPECT_EQ(ownPasses.size(), 1u);
    EXPECT_EQ(extraPasses, (std::vector<std::int32_t>{-1, 7}));
    EXPECT_EQ(stream.placed().count(itemKey(7, 6, 0)), 1u);

    effectSettings().setWeaponDistance(5.0f);  // kept at 10
    EXPECT_EQ(effectSettings().weaponDistance.load(), 10.0f);
    gather();
    EXPECT_EQ(stream.placed().count(itemKey(7, 6, 0)), 0u);  // a weapon slot beyond the distance
    EXPECT_EQ(stream.placed().count(itemKey(7, 42, 0)), 1u);
    EXPECT_EQ(extraPasses, (std::vector<std::int32_t>{-1}));

    effectSettings().setWeaponDistance(1000.0f);  // kept at 100
    effectSettings().extraDistance = 40.0f;
    gather();
    EXPECT_EQ(extraPasses, (std::vector<std::int32_t>{-1}));
    frame.secondPlayersOn = true;
    frame.secondPlayers[12] = player(50, 0, 0);
    gather();
    EXPECT_EQ(extraPasses, (std::vector<std::int32_t>{-1, 12}));  // the second map ignores the extra distance
    effectSettings().hidingMask = kHideSecondPlayers;
    gather();
    EXPECT_EQ(extraPasses, (std::vector<std::int32_t>{-1}));
    effectSettings().hidingMask = kHideExtraEffects;
    gather();
    EXPECT_TRUE(extraPasses.empty());
    EXPECT_EQ(ownPasses.size(), 1u);
    effectSettings().ownEffectsPaused = true;
    gather();
    EXPECT_TRUE(ownPasses.empty());
}

// Run by CTest a second time with MOBILEQV_COMPETITIVE_COSMETICS=0.
TEST_F(EffectGathering, CompetitiveCosmeticsFollowTheEnvironment) {
    const char* value = std::getenv("MOBILEQV_COMPETITIVE_COSMETICS");
    const bool off = value != nullptr && value[0] == '0';
    EXPECT_EQ(competitiveCosmetics(), !off);
    frame.players[7] = player(10, 0, 0);
    frame.own->position = {0, 0, 0};
    gather();
    ASSERT_FALSE(stream.placed().empty());
    for (const auto& [k, placement] : stream.placed()) EXPECT_EQ(placement.level, off ? 0u : 3u);
}

}  // namespace
}  // namespace qv::render
