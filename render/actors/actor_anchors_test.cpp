#include "render/actors/actor_anchors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/formats/collision_grid.h"

namespace m3 {
namespace {

using qv::render::NpcInstance;
using qv::render::PlayerActor;

TerrainData flat(float height) {
    TerrainData terrain;
    terrain.size = 33;
    terrain.heights.assign(33 * 33, height);
    return terrain;
}

// The own player at (10, 0, 20) with a body 2 high, a drawable player 7 and
// a disguised player 8, NPC 10001 (model 3, 1.5 high, scale 2) drawn at
// (30, 4, 30) and known at (31, 0, 31).
ActorRecords actors() {
    ActorRecords records;
    records.own.position = {10, 0, 20};
    records.own.bodyHeight = 2;
    records.own.placement.world = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 20};
    PlayerActor player;
    player.position = {5, 1, 5};
    player.drawable = true;
    player.bodyHeight = 1.5f;
    records.players[7] = player;
    player.lookAttribute16 = 3;
    records.players[8] = player;
    NpcInstance npc;
    npc.position = {30, 4, 30};
    npc.model = 3;
    npc.scale = 2;
    records.npcInstances[10001] = npc;
    records.npcs.push_back({10001, 3, 2});
    records.npcModelHeights[3] = 1.5f;
    records.positions[10001] = {31, 0, 31};
    records.positions[7] = {5, 1, 5};
    return records;
}

TEST(ActorAnchors, BaseAndOverTheHead) {
    const ActorRecords records = actors();
    const TerrainData terrain = flat(2.5f);
    V3 p;
    ASSERT_TRUE(anchorPoint(records, terrain, -1, kAnchorBase, false, p));
    EXPECT_EQ(p.z, 20.0f);
    ASSERT_TRUE(anchorPoint(records, terrain, 10001, kAnchorBase, false, p));
    EXPECT_EQ(p.y, 2.5f);  // known on the ground: the terrain's height
    ASSERT_TRUE(anchorPoint(records, terrain, 10001, kAnchorBase, true, p));
    EXPECT_EQ(p.y, 4.0f);  // the drawn instance
    EXPECT_FALSE(anchorPoint(records, terrain, 55, kAnchorBase, false, p));

    ASSERT_TRUE(anchorPoint(records, terrain, -1, kAnchorOverHead, false, p));
    EXPECT_FLOAT_EQ(p.y, 1.2f);
    ASSERT_TRUE(anchorPoint(records, terrain, 7, kAnchorOverHead, false, p));
    EXPECT_FLOAT_EQ(p.y, 1.9f);
    EXPECT_FALSE(anchorPoint(records, terrain, 8, kAnchorOverHead, false, p));  // disguised look
    EXPECT_FALSE(anchorPoint(records, terrain, 55, kAnchorOverHead, false, p));
    ASSERT_TRUE(anchorPoint(records, terrain, 10001, kAnchorOverHead, false, p));
    EXPECT_FLOAT_EQ(p.y, 4.0f + 0.6f * 1.5f * 2.0f);
    ActorRecords hidden = records;
    hidden.npcInstances[10001].hidingCountdown = 1;
    EXPECT_FALSE(anchorPoint(hidden, terrain, 10001, kAnchorOverHead, false, p));
    EXPECT_TRUE(anchorPoint(hidden, terrain, 10001, kAnchorOverHead, true, p));
    hidden.npcModelHeights.clear();
    EXPECT_FALSE(anchorPoint(hidden, terrain, 10001, kAnchorOverHead, true, p));
}

// The scale is kept within [0.01, 100].
TEST(ActorAnchors, NpcScalesAreClamped) {
    ActorRecords records = actors();
    const TerrainData terrain = flat(0);
    V3 p;
    for (const auto& [scale, expected] : {std::pair{0.0f, 0.01f}, {500.0f, 100.0f}, {3.0f, 3.0f}}) {
        records.npcInstances[10001].scale = scale;
        records.npcs[0].scale = scale;
        ASSERT_TRUE(anchorPoint(records, terrain, 10001, kAnchorOverHead, false, p));
        EXPECT_FLOAT_EQ(p.y, 4.0f + 0.6f * 1.5f * expected) << scale;
        ASSERT_TRUE(anchorHeight(records, 10001, kAnchorBodyTop, p));
        EXPECT_FLOAT_EQ(p.y, 1.5f * expected) << scale;
    }
}

TEST(ActorAnchors, BodyTopAndJointsFollowTheActor) {
    ActorRecords records = actors();
    const TerrainData terrain = flat(0);
    // Turned a quarter about x: the up axis points along z.
    records.own.placement.world = {1, 0, 0, 0, 0, 1, 0, -1, 0, 10, 0, 20};
    Matrix4 joint = qv::render::kIdentity4;
    joint[12] = 0.5f;
    joint[13] = 1.0f;
    records.own.placement.joints = {joint};
    V3 p;
    ASSERT_TRUE(anchorPoint(records, terrain, -1, kAnchorBodyTop, false, p));
    EXPECT_EQ(p.x, 10.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, -(20.0f + 2.0f));  // body height along the up axis, z negated
    ASSERT_TRUE(anchorPoint(records, terrain, -1, 0, false, p));
    EXPECT_EQ(p.x, 10.5f);
    EXPECT_EQ(p.z, -21.0f);
    ASSERT_TRUE(anchorPoint(records, terrain, -1, 5, false, p));  // no such joint: the origin
    EXPECT_EQ(p.x, 10.0f);
    EXPECT_EQ(p.z, -20.0f);
    records.players[7].drawable = false;
    EXPECT_FALSE(anchorPoint(records, terrain, 7, kAnchorBodyTop, false, p));
}

TEST(ActorAnchors, HeightsOverTheGamePosition) {
    const ActorRecords records = actors();
    V3 p;
    ASSERT_TRUE(anchorHeight(records, 7, kAnchorOverHead, p));
    EXPECT_FLOAT_EQ(p.y, 1.0f + 0.6f * 2.0f);  // the own body's height
    ASSERT_TRUE(anchorHeight(records, 7, kAnchorBase, p));
    EXPECT_EQ(p.y, 1.0f);
    ASSERT_TRUE(anchorHeight(records, 10001, kAnchorOverHead, p));
    EXPECT_FLOAT_EQ(p.y, 0.6f * 3.0f);
    EXPECT_FALSE(anchorHeight(records, 99, kAnchorBase, p));
}

TEST(ActorAnchors, GroundSnap) {
    const TerrainData terrain = flat(1.0f);
    struct Case {
        float y;
        float expected;
    };
    for (const Case& c : {Case{1.3f, 1.3f}, Case{1.6f, 1.0f}, Case{0.9f, 1.0f}, Case{0.96f, 0.96f}, Case{0, 1.0f}}) {
        V3 p{20, c.y, 20};
        bool done = false;
        snapToGround(p, done, false, terrain, nullptr);
        EXPECT_FLOAT_EQ(p.y, c.expected) << c.y;
        EXPECT_TRUE(done);
        p.y = 9;
        snapToGround(p, done, false, terrain, nullptr);  // once a frame
        EXPECT_EQ(p.y, 9.0f);
    }
    V3 p{20, 9, 20};
    bool done = false;
    snapToGround(p, done, true, terrain, nullptr);
    EXPECT_EQ(p.y, 9.0f);
    // With a collision world: the deck's height.
    SpatialGrid deck;
    buildCollisionGrid(deck, {{10, 3, 10}, {10, 3, 30}, {30, 3, 10}}, 128);
    p = {12, 0, 12};
    done = false;
    snapToGround(p, done, false, terrain, &deck);
    EXPECT_EQ(p.y, 3.0f);
    p = {12, 3.3f, 12};
    done = false;
    snapToGround(p, done, false, terrain, &deck);
    EXPECT_EQ(p.y, 3.3f);
}

TEST(ActorAnchors, TimedEffectsEnd) {
    std::vector<TimedEffect> entries;
    entries.emplace_back(1.0f, 2.0f, 1);
    entries.emplace_back(2.0f, 0.5f, 2);
    entries.emplace_back(2.5f, 5.0f, 3);
    TimedEffectOwner owner;
    owner.extraTimes[0] = 0.25f;
    owner.extraTimes[1] = 0.25f;
    expireTimedEffects(entries, 3.0f, owner);  // tails of 0.5 while there are no follow-ups
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].effect, 1);
    owner.followUps = {9};
    expireTimedEffects(entries, 3.0f, owner);  // now exactly at start + duration
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].effect, 3);
    EXPECT_EQ(entries[0].start.load(), 2.5f);
}

TEST(ActorAnchors, PathSearchRestarts) {
    Walker walker;
    walker.position = {3, 0, 4};
    walker.goal = {{13, 0, 4}, 17};
    walker.arrival = 1.5f;
    walker.path = {{1, 1, 1}};
    walker.cursor = 1;
    restartTowardsGoal(walker);
    EXPECT_TRUE(walker.searching);
    EXPECT_TRUE(walker.path.empty());
    EXPECT_EQ(walker.cursor, 0u);
    EXPECT_EQ(walker.lastGoal.target, 17);
    const qv::render::PathGrid& grid = walker.search.grid;
    EXPECT_EQ(grid.a, 32.0f);
    EXPECT_EQ(grid.b, 1.5f);
    EXPECT_EQ(grid.target[0], 13.0f);
    EXPECT_EQ(grid.cells[qv::render::PathGrid::kCentre].cost, 0.0f);
    ASSERT_EQ(grid.open.size(), 1u);
    EXPECT_FLOAT_EQ(grid.open[0].priority, 10.0f);

    ObjectApproach chest;
    chest.position = {20, 5, 30};
    chest.distances[0] = 0.2f;
    chest.distances[1] = 500.0f;
    walker.searching = false;
    restartTowardsObject(walker, {1, 2, 3}, chest);
    EXPECT_TRUE(walker.searching);
    EXPECT_EQ(walker.request.position.z, 30.0f);
    EXPECT_EQ(walker.search.grid.start[2], 3.0f);
    EXPECT_EQ(walker.search.grid.third[1], 0.0f);  // the object's ground point
    EXPECT_EQ(walker.search.grid.third[2], 30.0f);
    EXPECT_EQ(walker.search.grid.a, 1.0f);
    EXPECT_EQ(walker.search.grid.b, 100.0f);
}

}  // namespace
}  // namespace m3
