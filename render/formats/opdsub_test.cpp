#include "render/formats/opdsub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/textures.h"
#include "testing/gamedata/zone_files.h"
#include "testing/support/failure_text.h"
#include "testing/support/log_capture.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::failureText;
using qv::testing::MapFxBundleSpec;
using qv::testing::MapFxPartSpec;
using qv::testing::OpdSubSpec;
using qv::testing::PlacementSpec;

constexpr const char* kGlow = "fx/map/glow.bundle";
constexpr const char* kSpray = "fx/map/spray.bundle";
constexpr const char* kBroken = "fx/map/broken.bundle";

Matrix4 translation(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

class OpdSubTest : public ::testing::Test {
protected:
    OpdSubTest() {
        files["zones/vezezoz.gtd"] = qv::testing::writeWaterSection({});
        files["fx/map/glow_0000.dxt"] = qv::testing::smallTextureFile(1);
        files["fx/map/spray_0000.dxt"] = qv::testing::smallTextureFile(2);
        MapFxBundleSpec glow;
        glow.parts[0].textureBase = "fx/map/glow_";
        files[kGlow] = qv::testing::writeMapFxBundle(glow);
        MapFxBundleSpec spray;
        MapFxPartSpec emitter;
        emitter.type = 1;
        emitter.particleCount = 12;
        emitter.textureBase = "fx/map/spray_";
        spray.parts[7] = emitter;
        files[kSpray] = qv::testing::writeMapFxBundle(spray);
        MapFxBundleSpec broken = glow;
        broken.parts[0].loop = 0;
        files[kBroken] = qv::testing::writeMapFxBundle(broken);
        objects.shapeCount = 3;
        objects.shapeMatrices = {translation(10, 0, 10), translation(20, 5, 0), translation(0, 0, 30)};
    }

    // "" when the environment loads, else the failure's text.
    std::string read(const OpdSubSpec& spec, bool placements = true) {
        files["zones/vezezoz.opdsub"] = qv::testing::writeOpdSub(spec);
        const std::string failure = failureText(
            [&] { readOpdSub(environment, loader, terrain, objects, placements, "vezezoz"); });
        return failure == "(no failure)" ? "" : failure;
    }

    qv::testing::CountedFiles counted;
    std::map<std::string, std::string>& files = counted.files;
    std::map<std::string, int>& reads = counted.reads;
    AssetLoader loader = counted.loader();
    TerrainData terrain;
    WorldObjects objects;
    ZoneEnvironment environment;
};

TEST_F(OpdSubTest, PlacementsHangOnTheirShapes) {
    OpdSubSpec spec;
    const float s = std::sqrt(0.5f);
    spec.records = {PlacementSpec{kGlow, {1, 2, 3}, {0, 0, 0, 0}, 2.5f}, PlacementSpec{},
                    PlacementSpec{kGlow, {1, 0, 0}, {0, s, 0, s}, 999.9f}};
    ASSERT_EQ(read(spec), "");
    ASSERT_EQ(environment.effects.size(), 1u);  // one bundle, read once
    EXPECT_EQ(reads[kGlow], 1);
    ASSERT_EQ(environment.placements.size(), 2u);
    EXPECT_EQ(environment.billboards, 2);
    EXPECT_EQ(environment.emitters, 0);
    const EffectPlacement& first = environment.placements[0];
    EXPECT_EQ(first.matrix, translation(11, 2, 13));  // a zero quaternion: no rotation
    EXPECT_EQ(first.scale, 2.5f);
    EXPECT_EQ(first.random, 2654435761u);
    EXPECT_TRUE(first.particles.empty());
    const EffectPlacement& third = environment.placements[1];
    EXPECT_EQ(third.random, 3u * 2654435761u);  // the empty record used up its index
    EXPECT_NEAR(third.matrix[12], 1.0f, 1e-6f);
    EXPECT_NEAR(third.matrix[14], 30.0f, 1e-6f);
    EXPECT_NEAR(third.matrix[2], -1.0f, 1e-6f);  // x turned to -z before the shape
    EXPECT_EQ(third.scale, 999.9f);
    qv::testing::writeSeed("asset_objects", "opdsub",
                           qv::testing::sectionedSeed(2, {files["zones/vezezoz.opdsub"], files[kGlow],
                                                          files["fx/map/glow_0000.dxt"]}));
}

TEST_F(OpdSubTest, EmittersGetTheirParticleSlots) {
    OpdSubSpec spec;
    spec.records = {PlacementSpec{kSpray}, PlacementSpec{"FX/MAP/SPRAY.BUNDLE"}, PlacementSpec{kGlow}};
    ASSERT_EQ(read(spec), "");
    EXPECT_EQ(environment.effects.size(), 2u);
    EXPECT_EQ(environment.emitters, 2);
    EXPECT_EQ(environment.billboards, 1);
    EXPECT_EQ(environment.placements[0].particles.size(), 12u);
    EXPECT_EQ(environment.placements[1].effect, 0);
    EXPECT_EQ(environment.placements[2].effect, 1);
    EXPECT_EQ(environment.placements[2].matrix[14], 30.0f);
}

TEST_F(OpdSubTest, OnlyTheFirstLoadAsksForPlacements) {
    OpdSubSpec empty;
    empty.records.resize(3);
    ASSERT_EQ(read(empty), "");
    EXPECT_TRUE(environment.placements.empty());
    EXPECT_TRUE(environment.effects.empty());
    environment.waterSource = "stale";
    ASSERT_EQ(read(empty, false), "");
    EXPECT_EQ(reads["zones/vezezoz.opdsub"], 1);
    EXPECT_EQ(environment.waterSource, "");  // reset first
}

// A bundle that cannot be read is logged once and its placements left out.
TEST_F(OpdSubTest, ABadBundleIsSkipped) {
    const qv::testing::LogCapture log;
    OpdSubSpec spec;
    spec.records = {PlacementSpec{kBroken}, PlacementSpec{kGlow}, PlacementSpec{kBroken}};
    ASSERT_EQ(read(spec), "");
    EXPECT_EQ(log.count("MAP_FX_ERROR bundle=fx/map/broken.bundle error=Map light must loop"), 1);
    ASSERT_EQ(environment.placements.size(), 1u);
    EXPECT_EQ(environment.placements[0].random, 2u * 2654435761u);
    EXPECT_EQ(environment.billboards, 1);
    EXPECT_EQ(reads[kBroken], 1);
    spec.records[1].effect = "fx/map/missing.bundle";
    ASSERT_EQ(read(spec), "");
    EXPECT_EQ(log.count("MAP_FX_ERROR bundle=fx/map/missing.bundle error=Asset unavailable: fx/map/missing.bundle"), 1);
    EXPECT_TRUE(environment.placements.empty());
}

TEST_F(OpdSubTest, TheFileItselfMustHold) {
    struct Case {
        const char* name;
        std::function<void(OpdSubSpec&)> change;
        std::string failure;
    };
    const Case cases[] = {
        {"a reserved count", [](OpdSubSpec& s) { s.reserved = 1; }, "OPDSUB placement count"},
        {"a record more", [](OpdSubSpec& s) { s.records.emplace_back(); }, "OPDSUB placement count"},
        {"a record fewer", [](OpdSubSpec& s) { s.records.pop_back(); }, "OPDSUB placement count"},
        {"scale 1000", [](OpdSubSpec& s) { s.records[0].scale = 1000; }, "Invalid FX scale"},
        {"scale 0", [](OpdSubSpec& s) { s.records[0].scale = 0; }, "Invalid FX scale"},
        {"scale -1", [](OpdSubSpec& s) { s.records[0].scale = -1; }, "Invalid FX scale"},
        {"a non-finite offset", [](OpdSubSpec& s) { s.records[0].offset[1] = std::nanf(""); }, "vezezoz.opdsub: nonfinite float"},
        {"a refused name", [](OpdSubSpec& s) { s.records[0].effect = "../glow.bundle"; },
         "invalid asset path: ../glow.bundle"},
        {"a byte after the records", [](OpdSubSpec& s) { s.tail = "x"; }, "vezezoz.opdsub: unexpected trailing bytes"},
        {"short records", [](OpdSubSpec& s) { s.records.pop_back(), s.recordCount = 3; }, "vezezoz.opdsub: truncated at "},
    };
    for (const Case& c : cases) {
        OpdSubSpec spec;
        spec.records = {PlacementSpec{kGlow}, PlacementSpec{}, PlacementSpec{kGlow}};
        c.change(spec);
        const std::string failure = read(spec);
        EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << c.name << ": " << failure;
        EXPECT_FALSE(c.failure.empty());
    }
    // The zone's own water failing ends the read before any placement.
    qv::testing::WaterSectionSpec lit;
    lit.lights = 2;
    files["zones/vezezoz.gtd"] = qv::testing::writeWaterSection(lit);
    EXPECT_EQ(read({}), "Unexpected embedded GTD lights");
}

}  // namespace
}  // namespace m3
