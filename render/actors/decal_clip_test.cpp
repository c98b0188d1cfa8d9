#include "render/actors/decal_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "render/formats/terrain.h"

namespace m3 {
namespace {

using qv::render::TerrainData;

struct ClipCase {
    const char* name;
    DecalCorner triangle[3];
    std::size_t vertices;
    float area;  // in (u, v)
};

float uvArea(const std::vector<DecalVertex>& out) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < out.size(); i += 3) {
        const float* a = out[i].uv;
        const float* b = out[i + 1].uv;
        const float* c = out[i + 2].uv;
        area += 0.5f * std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
    }
    return area;
}

TEST(ClipDecalTriangle, KeepsThePartInsideTheSquare) {
    const ClipCase cases[] = {
        {"inside", {{0, 0, 0.1f, 0.1f, 1}, {1, 0, 0.9f, 0.1f, 1}, {0, 1, 0.1f, 0.9f, 1}}, 3, 0.32f},
        {"outside", {{0, 0, 1.5f, 0.1f, 1}, {1, 0, 2.5f, 0.1f, 1}, {0, 1, 1.5f, 0.9f, 1}}, 0, 0.0f},
        // Cut by u <= 1 into a quadrilateral: two triangles.
        {"cut by one side", {{0, 0, 0.5f, 0.0f, 1}, {1, 0, 1.5f, 0.0f, 1}, {0, 1, 0.5f, 1.0f, 1}}, 6, 0.375f},
        {"corners on the edges", {{0, 0, 0.0f, 0.0f, 1}, {1, 0, 1.0f, 0.0f, 1}, {0, 1, 0.0f, 1.0f, 1}}, 3, 0.5f},
        {"degenerate", {{0, 0, 0.2f, 0.2f, 1}, {0, 0, 0.2f, 0.2f, 1}, {0, 0, 0.2f, 0.2f, 1}}, 3, 0.0f},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DecalVertex> out(1);  // appended to, never replaced
        clipDecalTriangle(c.triangle, out);
        ASSERT_EQ(out.size(), 1 + c.vertices);
        out.erase(out.begin());
        EXPECT_NEAR(uvArea(out), c.area, 1e-6f);
        for (const DecalVertex& v : out) {
            EXPECT_GE(v.uv[0], 0.0f);
            EXPECT_LE(v.uv[0], 1.0f);
            EXPECT_GE(v.uv[1], 0.0f);
            EXPECT_LE(v.uv[1], 1.0f);
        }
    }
}

TEST(ClipDecalTriangle, InterpolatesEveryValueAndFlipsZ) {
    // u runs 0.5 -> 1.5 along x; the cut at u = 1 lands halfway.
    const DecalCorner triangle[3] = {{10, 20, 0.5f, 0.0f, 2}, {14, 20, 1.5f, 0.0f, 6}, {10, 24, 0.5f, 1.0f, 2}};
    std::vector<DecalVertex> out;
    clipDecalTriangle(triangle, out);
    ASSERT_EQ(out.size(), 6u);
    bool sawCut = false;
    for (const DecalVertex& v : out) {
        EXPECT_EQ(v.normal[0], 0.0f);
        EXPECT_EQ(v.normal[1], 1.0f);
        EXPECT_EQ(v.normal[2], 0.0f);
        if (v.uv[0] == 1.0f && v.uv[1] == 0.0f) {
            sawCut = true;
            EXPECT_FLOAT_EQ(v.position[0], 12.0f);
            EXPECT_FLOAT_EQ(v.position[1], 4.0f);  // height
            EXPECT_FLOAT_EQ(v.position[2], -20.0f);
        }
    }
    EXPECT_TRUE(sawCut);
    EXPECT_EQ(out[0].position[2], -20.0f);
}

TerrainData slopedGround() {
    TerrainData terrain;
    terrain.size = 3;
    terrain.heights = {0, 1, 2, 10, 11, 12, 20, 21, 22};  // 2.5 per unit of x, 0.25 per unit of z
    return terrain;
}

TEST(DecalHeightMemo, StoresByRoundedCoordinates) {
    const TerrainData terrain = slopedGround();
    DecalHeightMemo memo;
    EXPECT_FLOAT_EQ(memo.height(terrain, 2.0f, 2.0f), 5.5f);
    // (2.4, 1.6) rounds to the same key: the stored height answers.
    EXPECT_FLOAT_EQ(memo.height(terrain, 2.4f, 1.6f), 5.5f);
    EXPECT_EQ(memo.size(), 1u);
    // Halves round away from zero: 2.5 is key 3, not 2.
    EXPECT_FLOAT_EQ(memo.height(terrain, 2.5f, 2.0f), 6.75f);
    EXPECT_EQ(memo.size(), 2u);
    memo.enabled = false;
    EXPECT_FLOAT_EQ(memo.height(terrain, 2.4f, 1.6f), heightAt(terrain, 2.4f, 1.6f));
    EXPECT_EQ(memo.size(), 2u);
}

TEST(DecalHeightMemo, ClearsWhenFullBeforeStoringANewKey) {
    const TerrainData terrain = slopedGround();
    DecalHeightMemo memo;
    for (int i = 0; i < 4096; ++i) memo.height(terrain, float(i % 64), float(i / 64));
    EXPECT_EQ(memo.size(), 4096u);
    memo.height(terrain, 0.0f, 0.0f);  // present: nothing changes
    EXPECT_EQ(memo.size(), 4096u);
    memo.height(terrain, -5.0f, -5.0f);
    EXPECT_EQ(memo.size(), 1u);
}

// Coordinates without a 32-bit key skip the memo: a NaN reaches the ground
// query's own refusal instead of an undefined conversion.
TEST(DecalHeightMemo, CoordinatesWithoutAKeyGoStraightToTheGround) {
    const TerrainData terrain = slopedGround();
    DecalHeightMemo memo;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (const auto& [x, z] : {std::pair{nan, 1.0f}, {1.0f, nan}, {infinity, 1.0f}, {1.0f, -infinity}}) {
        try {
            memo.height(terrain, x, z);
            ADD_FAILURE() << x << ", " << z;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid height query");
        }
    }
    EXPECT_FLOAT_EQ(memo.height(terrain, 3e9f, -3e9f), heightAt(terrain, 8.0f, 0.0f));
    EXPECT_FLOAT_EQ(memo.height(terrain, 2147483648.0f, 0.0f), 20.0f);
    EXPECT_EQ(memo.size(), 0u);
}

}  // namespace
}  // namespace m3
