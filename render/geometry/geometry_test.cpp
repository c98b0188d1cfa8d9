#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "render/formats/collision_grid.h"
#include "render/geometry/ground.h"
#include "render/geometry/obstacles.h"
#include "render/geometry/walking.h"
#include "testing/support/failure_text.h"

namespace m3 {
namespace {

using qv::testing::failureText;

constexpr int kSide = 33;  // 128 units

// A terrain of kSide x kSide samples, height(x, z) at the sample positions.
TerrainData terrainOf(const std::function<float(float x, float z)>& height) {
    TerrainData terrain;
    terrain.size = kSide;
    for (int ix = 0; ix < kSide; ++ix) {
        for (int iz = 0; iz < kSide; ++iz) terrain.heights.push_back(height(4.0f * float(ix), 4.0f * float(iz)));
    }
    return terrain;
}

TerrainData flat(float height = 0.0f) {
    return terrainOf([height](float, float) { return height; });
}

// Collision corners built from rectangles, three per triangle.
struct Scene {
    std::vector<V3> corners;

    // A horizontal rectangle at height y (normal up).
    Scene& floor(float x0, float z0, float x1, float z1, float y) {
        add({x0, y, z0}, {x0, y, z1}, {x1, y, z0});
        add({x1, y, z0}, {x0, y, z1}, {x1, y, z1});
        return *this;
    }
    // A wall in the plane x = const from z0 to z1 and y0 to y1.
    Scene& wallX(float x, float z0, float z1, float y0 = -5, float y1 = 10) {
        add({x, y0, z0}, {x, y1, z0}, {x, y0, z1});
        add({x, y1, z0}, {x, y1, z1}, {x, y0, z1});
        return *this;
    }
    // A wall in the plane z = const.
    Scene& wallZ(float z, float x0, float x1, float y0 = -5, float y1 = 10) {
        add({x0, y0, z}, {x1, y0, z}, {x0, y1, z});
        add({x1, y0, z}, {x1, y1, z}, {x0, y1, z});
        return *this;
    }
    void add(V3 a, V3 b, V3 c) { corners.insert(corners.end(), {a, b, c}); }

    SpatialGrid grid() const {
        SpatialGrid built;
        buildCollisionGrid(built, corners, 4.0f * float(kSide - 1));
        return built;
    }
};

TEST(Ground, TriangleHeightWithItsMargin) {
    CollisionTriangle t;
    const float corners[3][3] = {{0, 1, 0}, {0, 3, 4}, {4, 5, 0}};
    std::copy(corners[0], corners[0] + 3, t.a);
    std::copy(corners[1], corners[1] + 3, t.b);
    std::copy(corners[2], corners[2] + 3, t.c);
    float h = 0;
    ASSERT_TRUE(triangleHeightAt(t, 1, 1, h));
    EXPECT_FLOAT_EQ(h, 1 + 0.5f + 1.0f);  // y rises 0.5 a unit of z and 1 a unit of x
    EXPECT_TRUE(triangleHeightAt(t, 0, 0, h));
    EXPECT_TRUE(triangleHeightAt(t, 2, 2, h));            // on the long edge
    EXPECT_TRUE(triangleHeightAt(t, -0.000009f, 1, h));   // within 1e-5 outside
    EXPECT_FALSE(triangleHeightAt(t, -0.001f, 1, h));
    EXPECT_FALSE(triangleHeightAt(t, 2.01f, 2.01f, h));
    std::fill(t.c, t.c + 3, 0.0f);  // no area on the x/z plane
    t.c[1] = 7;
    EXPECT_FALSE(triangleHeightAt(t, 0, 0, h));
}

// A deck 3 above the terrain is ground only for a point from 2.549 up.
TEST(Ground, ABridgeDeckAboveTheTerrain) {
    const TerrainData terrain = flat(1.0f);
    const SpatialGrid grid = Scene().floor(40, 40, 60, 60, 4.0f).wallX(50, 45, 55).grid();
    const GroundHit low = groundHeightAt(grid, terrain, {50.5f, 1.0f, 50}, kStepTolerance);
    EXPECT_EQ(low.height, 1.0f);
    EXPECT_FALSE(low.onCollision);
    const GroundHit deck = groundHeightAt(grid, terrain, {50.5f, 3.6f, 50}, kStepTolerance);
    EXPECT_EQ(deck.height, 4.0f);
    EXPECT_TRUE(deck.onCollision);
    EXPECT_EQ(deck.normal.y, 1.0f);
    EXPECT_FALSE(groundHeightAt(grid, terrain, {50.5f, 3.5f, 50}, kStepTolerance).onCollision);
    EXPECT_TRUE(groundHeightAt(grid, terrain, {50.5f, 3.999f, 50}, 0.0f).onCollision);
    // A surface below the terrain never wins.
    const SpatialGrid sunk = Scene().floor(40, 40, 60, 60, 0.5f).grid();
    EXPECT_EQ(groundHeightAt(sunk, terrain, {50, 1, 50}, kStepTolerance).height, 1.0f);
    // The next grid's higher surface replaces this one's.
    SpatialGrid first = Scene().floor(40, 40, 60, 60, 2.0f).grid();
    first.next = &grid;
    EXPECT_EQ(groundHeightAt(first, terrain, {50.5f, 3.9f, 50}, kStepTolerance).height, 4.0f);
    EXPECT_EQ(groundHeightAt(first, terrain, {50.5f, 2.0f, 50}, kStepTolerance).height, 2.0f);
}

TEST(Ground, SettlingInATwoStoreyBuilding) {
    const TerrainData terrain = flat(0.0f);
    // Floors at 0.4 and 3, a roof at 6, and a cellar below the terrain.
    const SpatialGrid grid =
        Scene().floor(20, 20, 30, 30, 0.4f).floor(20, 20, 30, 30, 3).floor(20, 20, 30, 30, 6).floor(20, 20, 30, 30, -3).grid();
    const V3 inside{25, 0, 25};
    EXPECT_EQ(settleOnGround(grid, terrain, inside, 'g').height, 0.4f);  // nearest the terrain
    EXPECT_EQ(settleOnGround(grid, terrain, inside, 'n').height, 6.0f);  // the top surface
    const int zone = 110;  // a zone number passed as the mode counts as 'n'
    EXPECT_EQ(settleOnGround(grid, terrain, inside, char(zone)).height, 6.0f);
    // With a height given: the ground from there.
    EXPECT_EQ(settleOnGround(grid, terrain, {25, 3.2f, 25}, 'g').height, 3.0f);
    EXPECT_EQ(settleOnGround(grid, terrain, {25, -8, 25}, 'g').height, 0.4f);  // never below the terrain
    const GroundHit outside = settleOnGround(grid, terrain, {50, 0, 50}, 'n');
    EXPECT_EQ(outside.height, 0.0f);
    EXPECT_FALSE(outside.onCollision);
    // A next grid's collision surface above wins.
    SpatialGrid tower = Scene().floor(20, 20, 30, 30, 12).grid();
    SpatialGrid chained = Scene().floor(20, 20, 30, 30, 3).grid();
    chained.next = &tower;
    EXPECT_EQ(settleOnGround(chained, terrain, inside, 'g').height, 12.0f);
}

TEST(Ground, NearestCollisionSurface) {
    const SpatialGrid grid = Scene().floor(0, 0, 8, 8, 2).floor(0, 0, 8, 8, 5).wallX(4, 0, 8).grid();
    EXPECT_EQ(collisionHeightAt(grid, {4.5f, 3.4f, 4}), 2.0f);
    EXPECT_EQ(collisionHeightAt(grid, {4.5f, 3.6f, 4}), 5.0f);
    EXPECT_EQ(collisionHeightAt(grid, {40, 0, 40}), -1e30f);
    EXPECT_EQ(collisionHeightAt(SpatialGrid(), {4, 0, 4}), -1e30f);
}

TEST(Obstacles, LineOfSightAndBlockedMoves) {
    const SpatialGrid wall = Scene().wallX(5, -10, 10).grid();
    EXPECT_FLOAT_EQ(segmentHitFraction(wall, {0, 1, 0}, {10, 1, 0}), 0.5f);
    EXPECT_FLOAT_EQ(segmentHitFraction(wall, {10, 1, 0}, {0, 1, 0}), 0.5f);  // either face
    EXPECT_EQ(segmentHitFraction(wall, {0, 1, 0}, {4, 1, 0}), 1.0f);
    EXPECT_EQ(segmentHitFraction(wall, {6, 1, 0}, {9, 1, 0}), 1.0f);  // the wall behind
    EXPECT_EQ(segmentHitFraction(wall, {0, 20, 0}, {10, 20, 0}), 1.0f);  // over it
    EXPECT_NEAR(moveUntilBlocked(wall, {0, 0, 0}, {10, 0, 0}).x, 4.8f, 1e-5f);
    EXPECT_NEAR(moveUntilBlocked(Scene().wallX(0.1f, -10, 10).grid(), {0, 0, 0}, {10, 0, 0}).x, 0.01f, 1e-6f);
    EXPECT_EQ(moveUntilBlocked(wall, {0, 0, 0}, {4, 0, 0}).x, 4.0f);
    EXPECT_EQ(moveUntilBlocked(wall, {4.9995f, 0, 0}, {5.0004f, 0, 0}).x, 5.0004f);  // too short to test
    // A walkable floor stops neither a level line nor a move.
    const SpatialGrid floor = Scene().floor(0, -10, 10, 10, 0).grid();
    EXPECT_EQ(segmentHitFraction(floor, {0, 1, 0}, {10, 1, 0}), 1.0f);
    // The next grid's nearer wall decides.
    SpatialGrid chained = Scene().wallX(8, -10, 10).grid();
    chained.next = &wall;
    EXPECT_FLOAT_EQ(segmentHitFraction(chained, {0, 1, 0}, {10, 1, 0}), 0.5f);
    EXPECT_NEAR(moveUntilBlocked(chained, {0, 0, 0}, {10, 0, 0}).x, 4.8f, 1e-5f);
}

TEST(Obstacles, BodyPenetration) {
    const SpatialGrid wall = Scene().wallX(5, -10, 10, 0, 3).grid();
    EXPECT_NEAR(bodyPenetration(wall, {4.9f, 0, 0}), 0.22f, 1e-5f);
    EXPECT_NEAR(bodyPenetration(wall, {5.2f, 0, 0}), 0.12f, 1e-5f);
    EXPECT_EQ(bodyPenetration(wall, {4.5f, 0, 0}), 0.0f);
    EXPECT_EQ(bodyPenetration(wall, {4.9f, 3.0f, 0}), 0.0f);   // the wall ends below the body's bottom
    EXPECT_GT(bodyPenetration(wall, {4.9f, -1.8f, 0}), 0.0f);  // its top reaches the head
    EXPECT_EQ(bodyPenetration(wall, {4.9f, -1.9f, 0}), 0.0f);
    // A ceiling over the head's level counts whole when above the feet point.
    const SpatialGrid ceiling = Scene().floor(0, 0, 10, 10, 1.85f).grid();
    EXPECT_EQ(bodyPenetration(ceiling, {5, 0, 5}), kBodyRadius);
    EXPECT_NEAR(bodyPenetration(ceiling, {10.1f, 0, 5}), 0.22f, 1e-5f);
    EXPECT_EQ(bodyPenetration(ceiling, {5, -0.1f, 5}), 0.0f);
    // The floor under the feet does not.
    EXPECT_EQ(bodyPenetration(Scene().floor(0, 0, 10, 10, 0).grid(), {5, 0, 5}), 0.0f);
    SpatialGrid chained = Scene().floor(50, 50, 60, 60, 1).grid();
    chained.next = &wall;
    EXPECT_NEAR(bodyPenetration(chained, {4.9f, 0, 0}), 0.22f, 1e-5f);
}

TEST(Walking, SteepTerrainBlocksUphillOnly) {
    // Rising 4 a sample along x: the normal leans 0.707 toward -x.
    const TerrainData slope = terrainOf([](float x, float) { return x; });
    EXPECT_TRUE(terrainTooSteep(slope, {50, 0, 50}, {1, 0, 0}));
    EXPECT_FALSE(terrainTooSteep(slope, {50, 0, 50}, {-1, 0, 0}));
    EXPECT_TRUE(terrainTooSteep(slope, {50, 0, 50}, {0, 0, 1}));  // across counts as not away
    EXPECT_FALSE(terrainTooSteep(slope, {9.9f, 0, 50}, {1, 0, 0}));
    EXPECT_FALSE(terrainTooSteep(slope, {118.1f, 0, 50}, {1, 0, 0}));
    const TerrainData gentle = terrainOf([](float x, float) { return x * 0.5f; });
    EXPECT_FALSE(terrainTooSteep(gentle, {50, 0, 50}, {1, 0, 0}));
}

TEST(Walking, StepLimitsUpAndDown) {
    // Sample column x = 16 is a ledge 0.5 (or 0.45) above x = 12, and x = 24 a
    // cliff 1 below x = 20.
    const auto ledge = [](float rise) {
        return terrainOf([rise](float x, float) { return x >= 16 && x < 20 ? rise : (x >= 20 && x < 24 ? 1.0f : 0.0f); });
    };
    const SpatialGrid none;
    V3 out;
    const TerrainData high = ledge(0.5f);
    WalkContext up{{12, 0, 40}, high, none};
    EXPECT_FALSE(tryWalkStep(up, {4, 0, 0}, out));
    const TerrainData low = ledge(0.45f);
    WalkContext lower{{12, 0, 40}, low, none};
    ASSERT_TRUE(tryWalkStep(lower, {4, 0, 0}, out));
    EXPECT_EQ(out.y, 0.45f);
    EXPECT_EQ(out.x, 16.0f);

    WalkContext cliff{{20, 1, 40}, high, none};
    EXPECT_FALSE(tryWalkStep(cliff, {4, 0, 0}, out));
    FallState fall;
    fall.canDrop = [](const V3&, const V3& candidate, bool falling) { return !falling && candidate.y == 0.0f; };
    cliff.fall = &fall;
    ASSERT_TRUE(tryWalkStep(cliff, {4, 0, 0}, out));
    EXPECT_EQ(out.y, 1.0f);  // stays up; the fall lowers it later
    // Clamped 0.1 inside the terrain.
    WalkContext edge{{1, 0, 1}, low, none};
    ASSERT_TRUE(tryWalkStep(edge, {-5, 7, -5}, out));
    EXPECT_EQ(out.x, 0.1f);
    EXPECT_EQ(out.y, 0.0f);  // the vertical part is not used
}

TEST(Walking, FallsAreIntegratedUntilTheyLand) {
    const TerrainData terrain = flat(0.0f);
    const SpatialGrid none;
    FallState fall;
    V3 p{50, 10, 50};
    EXPECT_EQ(fall.advance(terrain, none, p, std::nanf("")).y, 10.0f);  // not falling: dt not looked at
    fall.falling = true;
    int steps = 0;
    while (fall.falling && steps < 1000) {
        fall.advance(terrain, none, p, 0.016f);
        ++steps;
    }
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(fall.fallSpeed, 0.0f);
    EXPECT_NEAR(float(steps) * 0.016f, 1.0f, 0.02f);
    fall.falling = true;
    p.y = 5;
    for (float dt : {0.3f, -0.01f, std::nanf(""), INFINITY}) {
        EXPECT_EQ(failureText([&] { fall.advance(terrain, none, p, dt); }), "Invalid fall timestep") << dt;
    }
    EXPECT_EQ(p.y, 5.0f);
    EXPECT_TRUE(fall.falling);
    // Landing on a deck: a fall asks with no tolerance.
    const SpatialGrid deck = Scene().floor(40, 40, 60, 60, 3).grid();
    fall.advance(terrain, deck, p, 0.25f);
    fall.advance(terrain, deck, p, 0.25f);
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_FALSE(fall.falling);
}

// Counts the sub-steps of a walk downhill: the drop rule is asked once a step.
int dropQuestions = 0;
bool countingDrop(const V3&, const V3&, bool) {
    ++dropQuestions;
    return false;
}

TEST(Walking, WalksAdvanceInSubSteps) {
    const TerrainData downhill = terrainOf([](float x, float) { return 50.0f - x * 0.1f; });
    const SpatialGrid none;
    FallState fall;
    fall.canDrop = &countingDrop;
    const std::pair<float, int> walks[] = {{0.05f, 1}, {0.25f, 3}, {0.1f, 1}, {1.0f, 10}};
    for (const auto& [distance, steps] : walks) {
        dropQuestions = 0;
        V3 p{50, 45, 50};
        walkTowards(downhill, none, p, {1, 0, 0}, distance, &fall, false);
        EXPECT_EQ(dropQuestions, steps) << distance;
        EXPECT_NEAR(p.x, 50 + distance, 1e-4f) << distance;
        EXPECT_NEAR(p.y, 45 - 0.1f * distance, 1e-4f) << distance;
    }
    // No direction, or no distance: only the snap to the ground.
    V3 p{50, 45.5f, 50};
    walkTowards(downhill, none, p, {0, 3, 0}, 10, nullptr, false);
    EXPECT_EQ(p.x, 50.0f);
    EXPECT_EQ(p.y, 45.0f);
    p.y = 47;  // more than 0.75 above: no snap
    walkTowards(downhill, none, p, {1, 0, 0}, 0, nullptr, false);
    EXPECT_EQ(p.y, 47.0f);
}

TEST(Walking, WallsStopAndSlideTheWalk) {
    const TerrainData terrain = flat(0.0f);
    const SpatialGrid wall = Scene().wallX(50, 0, 128).grid();
    V3 p{40, 0, 60};
    walkTowards(terrain, wall, p, {1, 0, 0}, 20, nullptr, false);
    EXPECT_LE(p.x, 50 - kBodyRadius + 1e-4f);
    EXPECT_GT(p.x, 50 - kBodyRadius - 0.1f);  // within one sub-step
    V3 through{40, 0, 60};
    walkTowards(terrain, wall, through, {1, 0, 0}, 20, nullptr, true);
    EXPECT_NEAR(through.x, 60.0f, 1e-3f);

    // At 45 degrees into a wall along x: the whole step fails, the x step
    // goes on, so the walk slides along the wall.
    const SpatialGrid side = Scene().wallZ(50, 0, 128).grid();
    V3 slide{40, 0, 45};
    walkTowards(terrain, side, slide, {1, 0, 1}, 20, nullptr, false);
    EXPECT_LE(slide.z, 50 - kBodyRadius + 1e-4f);
    EXPECT_GT(slide.z, 50 - kBodyRadius - 0.1f);
    EXPECT_GT(slide.x, 40 + 20 * 0.7071f - 0.01f);
}

TEST(Walking, DecksAndEdges) {
    const TerrainData terrain = flat(0.0f);
    const SpatialGrid deck = Scene().floor(40, 40, 60, 60, 3).grid();
    // Along a deck at its height; off its edge only with the drop rule.
    V3 p{45, 3, 50};
    walkTowards(terrain, deck, p, {1, 0, 0}, 10, nullptr, false);
    EXPECT_NEAR(p.x, 55, 1e-3f);
    EXPECT_EQ(p.y, 3.0f);
    walkTowards(terrain, deck, p, {1, 0, 0}, 10, nullptr, false);
    EXPECT_NEAR(p.x, 60, 0.11f);  // stops at the edge
    FallState fall;
    fall.canDrop = [](const V3&, const V3&, bool) { return true; };
    walkTowards(terrain, deck, p, {1, 0, 0}, 1, &fall, false);
    EXPECT_GT(p.x, 60.5f);
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_TRUE(fall.falling);
    // While falling the walk does not snap to the ground.
    walkTowards(terrain, deck, p, {1, 0, 0}, 0.5f, &fall, false);
    EXPECT_EQ(p.y, 3.0f);
}

TEST(Walking, RefusedWalksLeaveThePositionAlone) {
    const TerrainData terrain = flat(0.0f);
    const SpatialGrid none;
    const struct {
        V3 position;
        V3 direction;
        float distance;
        const char* failure;
    } cases[] = {
        {{50, 0, 50}, {1, 0, 0}, 250.01f, "Invalid world walk distance"},
        {{50, 0, 50}, {1, 0, 0}, -1, "Invalid world walk distance"},
        {{50, 0, 50}, {1, 0, 0}, std::nanf(""), "Invalid world walk distance"},
        {{50, 0, 50}, {std::nanf(""), 0, 0}, 1, "Invalid world walk input"},
        {{50, 0, 50}, {1e30f, 0, 1e30f}, 1, "Invalid world walk input"},
        {{50, INFINITY, 50}, {1, 0, 0}, 1, "Invalid world walk input"},
        {{50, 1e30f, 50}, {1, 0, 0}, 1, "Invalid world walk input"},
    };
    for (const auto& c : cases) {
        V3 p = c.position;
        EXPECT_EQ(failureText([&] { walkTowards(terrain, none, p, c.direction, c.distance, nullptr, false); }),
                  c.failure);
        EXPECT_EQ(p.x, c.position.x);
    }
    V3 p{50, 0, 50};
    walkTowards(terrain, none, p, {1, 0, 0}, 250, nullptr, false);
    EXPECT_NEAR(p.x, 127.9f, 1e-3f);  // clamped 0.1 inside the terrain
}

}  // namespace
}  // namespace m3
