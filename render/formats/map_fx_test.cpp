#include "render/formats/map_fx.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/textures.h"
#include "testing/gamedata/zone_files.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::failureText;
using qv::testing::MapFxBundleSpec;
using qv::testing::MapFxPartSpec;

constexpr const char* kGlow = "fx/map/glow_";
constexpr const char* kWaterfall = "fx/particle/30624waterfall/waterfall_new_";

// One environment load over files in memory, counting reads.
class MapFxTest : public ::testing::Test {
protected:
    MapFxTest() {
        for (int frame = 0; frame < 4; ++frame) {
            const std::string number = "000" + std::to_string(frame);
            files[kGlow + number + ".dxt"] = qv::testing::smallTextureFile(std::uint32_t(frame + 1));
            files[kWaterfall + number + ".dxt"] = qv::testing::smallTextureFile(std::uint32_t(frame + 11));
        }
    }

    // The effect index, or the failure's text.
    std::string read(const MapFxBundleSpec& spec, const std::string& path = "fx/map/a.bundle") {
        files[path] = qv::testing::writeMapFxBundle(spec);
        std::string result;
        const std::string failure = failureText([&] { result = std::to_string(readMapFxBundle(load, path)); });
        return failure == "(no failure)" ? result : failure;
    }

    static MapFxBundleSpec bundle(const MapFxPartSpec& part, int slot = 0, int version = 3) {
        MapFxBundleSpec spec;
        spec.version = version;
        spec.parts[slot] = part;
        return spec;
    }

    static MapFxPartSpec board() {
        MapFxPartSpec part;
        part.textureBase = kGlow;
        return part;
    }

    static MapFxPartSpec emitter() {
        MapFxPartSpec part;
        part.type = 1;
        part.textureBase = kWaterfall;
        part.frameCount = 3;
        return part;
    }

    qv::testing::CountedFiles counted;
    std::map<std::string, std::string>& files = counted.files;
    std::map<std::string, int>& reads = counted.reads;
    AssetLoader loader = counted.loader();
    ZoneEnvironment environment;
    TextureTable textures{environment.textures, loader};
    TerrainData terrain;
    EnvironmentLoad load{environment, textures, loader, terrain};
};

TEST_F(MapFxTest, SlotCountsFollowTheVersion) {
    EXPECT_EQ(read(bundle(board(), 15, 2)), "0");  // the last of 16 slots
    EXPECT_EQ(read(bundle(board(), 25, 3)), "1");  // the last of 26
    MapFxBundleSpec longer = bundle(board(), 0, 2);
    longer.tail = "x";
    EXPECT_EQ(read(longer), "fx/map/a.bundle: unexpected trailing bytes");
    longer.version = 3;
    EXPECT_EQ(read(longer), "fx/map/a.bundle: unexpected trailing bytes");
    // A 26-slot file that says version 2 is read as 16 slots and a byte.
    std::string relabelled = qv::testing::writeMapFxBundle(bundle(board(), 16, 3));
    relabelled[0] = 2;
    files["fx/map/c.bundle"] = relabelled;
    EXPECT_EQ(failureText([&] { readMapFxBundle(load, "fx/map/c.bundle"); }),
              "fx/map/c.bundle: unexpected trailing bytes");
    EXPECT_EQ(environment.effects.size(), 2u);
    qv::testing::writeSeed("asset_water_fx", "bundle-v2",
                           qv::testing::sectionedSeed(2, {qv::testing::writeMapFxBundle(bundle(board(), 15, 2)),
                                                          files[std::string(kGlow) + "0000.dxt"]}));
}

TEST_F(MapFxTest, BoardsAndEmittersCarryTheirValues) {
    MapFxPartSpec glow = board();
    glow.origin = {1, 2, 3};
    glow.quadCount = 3;
    glow.width = 2.5f;
    glow.height = 4;
    glow.cameraOffset = 0.75f;
    glow.faceCamera = 9;
    glow.srcBlend = 2;
    glow.dstBlend = 2;
    glow.frameCount = 2;
    glow.matrix[0] = 1.000009f;
    glow.matrix[7] = -0.000009f;
    ASSERT_EQ(read(bundle(glow)), "0");
    const MapFx& b = environment.effects[0];
    EXPECT_EQ(b.type, MapFx::kBoard);
    EXPECT_EQ(b.quadCount, 3);
    EXPECT_EQ(b.boardWidth, 2.5f);
    EXPECT_EQ(b.cameraOffset, 0.75f);
    EXPECT_TRUE(b.faceCamera);
    EXPECT_EQ(b.srcBlend, 2);
    EXPECT_EQ(b.origin.z, 3.0f);
    EXPECT_EQ(b.frames, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(b.particleCount, 0);

    MapFxPartSpec fountain = emitter();
    fountain.lifeMin = 0;
    fountain.particleCount = 40;
    fountain.spawnCount = 3;
    fountain.gravity = 9.5f;
    fountain.spin = 1.25f;
    fountain.colours = {0xff0000ffu, 0x80ff8000u};
    fountain.target2 = {7, 8, 9};
    ASSERT_EQ(read(bundle(fountain, 4)), "1");
    const MapFx& e = environment.effects[1];
    EXPECT_EQ(e.type, MapFx::kEmitter);
    EXPECT_EQ(e.emitterKind, 2);
    EXPECT_EQ(e.particleCount, 40);
    EXPECT_EQ(e.spawnCount, 3);
    EXPECT_EQ(e.lifeMin, 0.0f);
    EXPECT_EQ(e.gravity, 9.5f);
    EXPECT_EQ(e.boxMax.y, 1.0f);
    EXPECT_EQ(e.target.y, 5.0f);
    EXPECT_EQ(e.target2.z, 9.0f);
    EXPECT_EQ(e.spin, 1.25f);
    ASSERT_EQ(e.colors.size(), 2u);
    EXPECT_EQ(e.colors[0], (Colour4{0, 0, 1, 1}));  // 0xAARRGGBB
    EXPECT_EQ(e.colors[1], (Colour4{1, 128 / 255.0f, 0, 128 / 255.0f}));
    EXPECT_EQ(e.frames, (std::vector<std::int32_t>{2, 3, 4}));
    qv::testing::writeSeed("asset_water_fx", "bundle-emitter",
                           qv::testing::sectionedSeed(2, {files["fx/map/a.bundle"], files[std::string(kGlow) + "0000.dxt"]}));
}

// Frames are the base name with four digits; each texture is read once
// however many bundles use it.
TEST_F(MapFxTest, FrameTexturesAreSharedByName) {
    ASSERT_EQ(read(bundle(emitter()), "fx/map/a.bundle"), "0");
    MapFxPartSpec two = emitter();
    two.frameCount = 4;
    ASSERT_EQ(read(bundle(two), "fx/map/b.bundle"), "1");
    EXPECT_EQ(environment.effects[1].frames, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(environment.textures.size(), 4u);
    EXPECT_EQ(reads[std::string(kWaterfall) + "0000.dxt"], 1);
    EXPECT_EQ(reads[std::string(kWaterfall) + "0003.dxt"], 1);
    two.frameCount = 5;
    EXPECT_EQ(read(bundle(two)), "Asset unavailable: " + std::string(kWaterfall) + "0004.dxt");
    EXPECT_EQ(environment.effects.size(), 2u);
}

TEST_F(MapFxTest, OutsideTheStationarySubsetIsRefused) {
    struct Case {
        const char* name;
        std::function<void(MapFxBundleSpec&, MapFxPartSpec&)> change;
        std::string failure;
    };
    const Case cases[] = {
        {"version 4", [](auto& b, auto&) { b.version = 4; }, "Unsupported map FX bundle"},
        {"version 7", [](auto& b, auto&) { b.version = 7; }, "fx/map/a.bundle: invalid count at 0: 7 (max 6)"},
        {"a base value", [](auto& b, auto&) { b.base[1] = 0.5f; }, "Expected stationary persistent map FX"},
        {"no part", [](auto& b, auto&) { b.parts.clear(); }, "Empty map FX"},
        {"two parts", [](auto& b, auto& p) { b.parts[3] = p; b.parts[3].type = 4; }, "Expected one part in map FX bundle"},
        {"delay", [](auto&, auto& p) { p.delay = 0.1f; }, "Delayed map FX unsupported"},
        {"part version", [](auto&, auto& p) { p.partVersion = {7, 3}; }, "Unsupported map FX part version"},
        {"life", [](auto&, auto& p) { p.life = 3; }, "Finite map FX life unsupported"},
        {"type byte", [](auto&, auto& p) { p.typeAgain = 1; }, "FX type mismatch"},
        {"base motion", [](auto&, auto& p) { p.baseMotion[8] = -1; }, "Moving base map FX unsupported"},
        {"ground", [](auto&, auto& p) { p.ground = 1; }, "Ground FX unsupported"},
        {"fade", [](auto&, auto& p) { p.fade[0] = 1; }, "Map FX fade unsupported"},
        {"no frames", [](auto&, auto& p) { p.frameCount = 0; }, "Missing effect texture"},
        {"type 3", [](auto&, auto& p) { p.type = 3; }, "Unsupported map FX type"},
        {"type 3 without frames", [](auto&, auto& p) { p.type = 3, p.frameCount = 0; }, "Missing effect texture"},
        {"board not looping", [](auto&, auto& p) { p.loop = 0; }, "Map light must loop"},
        {"board scale keys", [](auto&, auto& p) { p.scaleAnimation[2] = 1; }, "Animated board scale unsupported"},
        {"board matrix 1.00002", [](auto&, auto& p) { p.matrix[10] = 1.00002f; }, "Map billboard matrix unsupported"},
        {"board matrix off the diagonal", [](auto&, auto& p) { p.matrix[12] = 0.5f; },
         "Map billboard matrix unsupported"},
        {"board rotation", [](auto&, auto& p) { p.rotation = 1; }, "Map billboard rotation unsupported"},
        {"emitter kind 1", [](auto&, auto& p) { p.type = 1, p.emitterKind = 1; },
         "Only Vezezoz gather emitter supported"},
        {"mesh particles", [](auto&, auto& p) { p.type = 1, p.meshFlag = 1; }, "Mesh animated particles unsupported"},
        {"growth", [](auto&, auto& p) { p.type = 1, p.growth[0] = 1; }, "Growing particles unsupported"},
        {"sizes crossed", [](auto&, auto& p) { p.type = 1, p.sizeMin = 2, p.sizeMax = 1; }, "Invalid emitter values"},
        {"negative size", [](auto&, auto& p) { p.type = 1, p.sizeMin = -1; }, "Invalid emitter values"},
        {"interval 0", [](auto&, auto& p) { p.type = 1, p.interval = 0; }, "Invalid emitter values"},
        {"no life", [](auto&, auto& p) { p.type = 1, p.lifeMax = 0; }, "Invalid emitter values"},
        {"1001 colours", [](auto&, auto& p) { p.type = 1, p.colours.assign(1001, 0); },
         "fx/map/a.bundle: invalid count at 462: 1001 (max 1000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFxPartSpec part = board();
        MapFxBundleSpec spec;
        c.change(spec, part);
        if (spec.parts.empty() && std::string(c.name) != "no part") spec.parts[0] = part;
        if (std::string(c.name) == "two parts") spec.parts[0] = part;
        EXPECT_EQ(read(spec), c.failure);
    }
    EXPECT_TRUE(environment.effects.empty());
}

}  // namespace
}  // namespace m3
