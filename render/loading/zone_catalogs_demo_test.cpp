// The generated world's zone 21 dressed from its data folder through the
// engine's asset source: every catalog that dresses the zone loads, the
// environment stage resolves the map effects on the zone's shapes and
// assembles the world scene of the map's zones, an NPC decodes with its two
// plugs on the decode pool, and on a Mesa context the sky, the loot chest
// and a data texture tail reach the GPU.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>

#include "assets/source/pc_asset_manager.h"
#include "render/actors/decode_pool.h"
#include "render/actors/npc_decode.h"
#include "render/catalogs/npc_plugs.h"
#include "render/catalogs/props.h"
#include "render/catalogs/skill_fx_catalog.h"
#include "render/catalogs/sky_catalog.h"
#include "render/catalogs/world_indicators.h"
#include "render/formats/asset_keys.h"
#include "render/formats/detail_terrain.h"
#include "render/formats/format_settings.h"
#include "render/formats/opd_objects.h"
#include "render/formats/terrain.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/data_texture.h"
#include "render/loading/resource_warning.h"
#include "render/loading/world_scene_assembly.h"
#include "render/records/camera_settings.h"
#include "render/records/gpu_records.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/world_folder.h"
#include "testing/gl/headless_gl.h"
#include "testing/support/temp_dir.h"

namespace qv::render {
namespace {

constexpr std::int32_t kZone = 21;

class ZoneCatalogsDemonstration : public ::testing::Test {
protected:
    ZoneCatalogsDemonstration() {
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {testing::WorldFolder::shared().folder().string()};
        loader = androidAssetSource(std::move(manager), patch.path().string(), {});
        m3::installAssetKeys(loader);
    }
    ~ZoneCatalogsDemonstration() override { m3::installFormatSettings(m3::FormatSettings{}); }

    const testing::MiniWorld& world = testing::WorldFolder::shared().world();
    testing::TempDir patch;
    m3::AssetLoader loader;
};

TEST_F(ZoneCatalogsDemonstration, Zone21IsDressedFromTheDataFolder) {
    // Skill effects with their source meshes and reduced particles.
    m3::SkillFxCatalog skills;
    m3::loadSkillFxCatalog(skills, loader);
    EXPECT_EQ(skills.effects.size(), world.catalogs.skillFx.effects.size());
    EXPECT_EQ(skills.sourceMeshes.size(), 2u);
    EXPECT_EQ(skills.reducedParticles[0].at(800054).integer(1), 200);

    // The indicator catalog through the folder redirect, its source meshes
    // wound the other way round.
    const m3::AssetLoader redirect = [this](const std::string& path) {
        const std::string from = "live/skill-fx/";
        return loader(path.starts_with(from) ? "live/world-indicators/" + path.substr(from.size()) : path);
    };
    m3::SkillFxCatalog indicators;
    indicators.flipWinding = true;
    m3::loadSkillFxCatalog(indicators, redirect);
    m3::SkillFxCatalog unflipped;
    m3::loadSkillFxCatalog(unflipped, redirect);
    EXPECT_EQ(indicators.effects.size(), 6u);
    const auto& flipped = indicators.sourceMeshes.at("live/world-indicators/plinth-ring.fxm").parts.at(0).triangles;
    const auto& plain = unflipped.sourceMeshes.at("live/world-indicators/plinth-ring.fxm").parts.at(0).triangles;
    ASSERT_EQ(flipped.size(), plain.size());
    EXPECT_EQ(flipped[1].position[0], plain[2].position[0]);
    EXPECT_EQ(flipped[2].position[2], plain[1].position[2]);

    // NPC plugs, weapon effect items, sky and camera.
    NpcPlugCatalog plugs;
    loadNpcPlugCatalog(plugs, loader);
    EXPECT_EQ(plugs.plugsFor(9000).size(), 2u);
    DecodePool pool(2);
    const NpcRenderer::Model npc = startNpcDecode(pool, npcDecodeRequest(loader, 9000, plugs, {})).get();
    ASSERT_EQ(npc.character.parts.size(), 4u);  // the body's two parts and the two plugs'
    EXPECT_EQ(npc.character.parts[2].itemId, 7);
    EXPECT_EQ(npc.character.parts[3].itemId, 8);
    m3::WeaponFxCatalog weapons;
    loadWeaponFxCatalog(weapons, loader);
    EXPECT_EQ(weapons.items.at(4294967291u), 10041);
    SkyCatalog sky;
    loadSkyCatalog(sky, loader);
    EXPECT_EQ(sky.schedule.zones.at(kZone), "vezezoz-day");
    CameraSettings camera;
    const std::vector<std::uint8_t> cameraFile = loader("camera.cfg");
    camera.parse(std::string(cameraFile.begin(), cameraFile.end()));
    camera.validate();

    // The zone's ground and objects, then its monuments on its own shapes.
    TerrainData terrain;
    m3::loadTerrainTct(terrain, loader, "zones/vezezoz.gtd", "zones/vezezoz.tct");
    m3::loadDetailTerrain(terrain, loader, {});
    std::vector<std::string> gaps;
    WorldObjects objects;
    m3::loadOpdObjects(objects, loader, "zones/vezezoz.opd",
                       m3::lumoraWorldResourceWarning(kZone, [&](const std::string& gap) { gaps.push_back(gap); }),
                       {}, true);
    ASSERT_EQ(gaps.size(), 1u);
    const std::size_t batches = objects.batches.size();
    WorldIndicators monuments;
    loadWorldIndicators(monuments, loader, objects, terrain, kZone);
    ASSERT_TRUE(monuments.active);
    ASSERT_EQ(monuments.entries.size(), 6u);
    EXPECT_EQ(monuments.entries[0].shape, 0);
    EXPECT_EQ(objects.batches.size(), batches);  // own-object platforms add nothing

    // The environment stage: map effects resolved on the shapes, the world
    // scene of the map's zones, the monument's own effect dropped.
    ::m3::ZoneEnvironment environment;
    MapFxPlacements mapFx;
    WorldScene scene;
    ClanFlags flags;
    environmentStage({objects, monuments, gaps, false, environment, mapFx, scene, flags}, loader, terrain, kZone,
                     "vezezoz");
    ASSERT_EQ(mapFx.placements.size(), 2u);
    EXPECT_EQ(mapFx.placements[0].effect, 700010);
    EXPECT_FLOAT_EQ(mapFx.placements[0].matrix[13], objects.shapeMatrices[0][13] + 5.0f);
    EXPECT_EQ(mapFx.placements[1].effect, 800054);
    EXPECT_EQ(mapFx.npcEffects.size(), world.catalogs.npcFx.size());
    std::vector<std::int32_t> zones;
    for (const auto& [zone, variant] : scene.variants) zones.push_back(zone);
    EXPECT_EQ(zones, (std::vector<std::int32_t>{21, 22, 23, 24, 25, 112}));
    EXPECT_EQ(scene.mapName, "vezezoz");
    EXPECT_EQ(scene.mapFx.placements.size(), 3u);  // copied before the monuments' effects were dropped
    EXPECT_EQ(scene.variants.at(21).entries.size(), 6u);
    EXPECT_TRUE(scene.servesZone(112));
    EXPECT_TRUE(flags.enabled);
    EXPECT_FALSE(environment.water.empty());
}

TEST_F(ZoneCatalogsDemonstration, SkyLootChestAndDataTextureReachTheGpu) {
    testing::HeadlessGl gl;
    SkyCatalog sky;
    loadSkyCatalog(sky, loader);
    SkyGpu textures;
    uploadSky(textures, sky, false);
    for (std::size_t slot = 0; slot < textures.textures.size(); ++slot) {
        ASSERT_NE(std::uint32_t(textures.textures[slot]), 0u) << slot;
        GLint wrap = 0;
        glBindTexture(GL_TEXTURE_2D, textures.textures[slot]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
        EXPECT_EQ(wrap, slot < kRepeatingSkyTextures ? GL_REPEAT : GL_CLAMP_TO_EDGE)
            << kSkyTextureNames[slot];
    }
    textures.release();

    LootChestModel chest;
    chest.ensureLoaded(loader);
    const testing::RgbaImage& image = testing::textureAt(world, "misc/itembox.dxt").image;
    {
        testing::OffscreenTarget target(image.width, image.height);
        testing::drawTextureToTarget(chest.texture);
        EXPECT_EQ(target.readPixels(), image.pixels);
    }
    glDeleteTextures(1, &chest.texture);

    // The tail of 1,030 records from 1,000: row 0 from x 1,000, row 1 to x 5.
    GLuint data = 0;
    glGenTextures(1, &data);
    glBindTexture(GL_TEXTURE_2D, data);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, GLsizei(kDataTextureWidth), 2);
    std::vector<DataRecord> records(1030);
    for (std::size_t i = 0; i < records.size(); ++i) records[i] = {float(i), 1.0f, 2.0f, 3.0f};
    uploadDataTextureTail(std::int32_t(data), 3, records, 1000);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, data, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    float texel[4] = {};
    glReadPixels(1023, 0, 1, 1, GL_RGBA, GL_FLOAT, texel);
    EXPECT_EQ(texel[0], 1023.0f);
    glReadPixels(5, 1, 1, 1, GL_RGBA, GL_FLOAT, texel);
    EXPECT_EQ(texel[0], 1029.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &data);
}

}  // namespace
}  // namespace qv::render
