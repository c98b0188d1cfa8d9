// The generated data root read through the engine's loader: every catalog
// that dresses a zone loads and holds what the world description gave.

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/source/pc_asset_manager.h"
#include "render/catalogs/map_fx.h"
#include "render/catalogs/npc_plugs.h"
#include "render/catalogs/skill_fx_catalog.h"
#include "render/catalogs/sky_catalog.h"
#include "render/loading/android_asset_source.h"
#include "render/records/camera_settings.h"
#include "render/records/gpu_records.h"
#include "testing/gamedata/data_root.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/sky_files.h"
#include "testing/gl/headless_gl.h"

namespace qv::render {
namespace {

class WorldCatalogs : public ::testing::Test {
protected:
    WorldCatalogs() {
        auto manager = std::make_shared<PcAssetManagerObject>();
        manager->roots = {testing::dataFolderOf(QV_DEMO_ROOT).string()};
        loader = androidAssetSource(std::move(manager), "", {});
    }

    const testing::MiniWorld world = testing::miniWorld();
    m3::AssetLoader loader;
};

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST_F(WorldCatalogs, TheSkyLoadsAndUploadsWithItsWrapModes) {
    SkyCatalog sky;
    loadSkyCatalog(sky, loader);
    EXPECT_EQ(sky.schedule.zones.at(21), "vezezoz-day");
    EXPECT_EQ(sky.schedule.skies.size(), world.maps.size());
    EXPECT_EQ(sky.schedule.skies.at("zevad2004-day").changes.at(1).colorB, 0xa0c0f0u);
    for (std::size_t slot = 0; slot < 7; ++slot) {
        EXPECT_EQ(textOf(sky.files[slot]), testing::writeSkyTexture(world.catalogs.skyTextures[slot]));
    }

    testing::HeadlessGl gl;
    SkyGpu textures;
    uploadSky(textures, sky, true);
    for (std::size_t slot : {std::size_t(2), std::size_t(4)}) {
        GLint wrap = 0;
        glBindTexture(GL_TEXTURE_2D, textures.textures[slot]);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(wrap, slot == 2 ? GL_REPEAT : GL_CLAMP_TO_EDGE) << kSkyTextureNames[slot];
    }
    EXPECT_TRUE(skySchedule().present);
    EXPECT_EQ(skySchedule().schedule.zones.at(112), "vezezoz-day");
    textures.release();
}

TEST_F(WorldCatalogs, SkillEffectsLoadWithSourceMeshesAndParticleVariants) {
    m3::SkillFxCatalog fx;
    m3::loadSkillFxCatalog(fx, loader);
    EXPECT_EQ(fx.effects.size(), world.catalogs.skillFx.effects.size());
    EXPECT_EQ(fx.sourceMeshes.size(), 2u);
    EXPECT_EQ(fx.sourceMeshes.at("fx/mesh/ring.fxm").parts.at(0).triangles.size(), 36u);
    EXPECT_EQ(fx.meshEffects.at(0).params[9], 1.5f);  // the lifted marker
    EXPECT_EQ(fx.glowVariants.count(700010), 1u);
    EXPECT_EQ(fx.reducedParticles[0].at(800054).integer(1), 200);
    EXPECT_EQ(fx.cappedParticles[1].at(800054).integer(2), 4);
    EXPECT_EQ(fx.effects.at(1).atlasFrames, 4);
    EXPECT_EQ(fx.partsById.at(32162), (std::vector<std::size_t>{1}));

    m3::WeaponFxCatalog weapons;
    loadWeaponFxCatalog(weapons, loader);
    EXPECT_EQ(weapons.items.at(120010), 10041);
    EXPECT_EQ(weapons.items.at(4294967291u), 10041);
    EXPECT_EQ(weapons.fx.meshesById.at(10041), (std::vector<std::size_t>{1}));
}

TEST_F(WorldCatalogs, NpcPlugsEffectsAndTheCameraLoad) {
    NpcPlugCatalog plugs;
    loadNpcPlugCatalog(plugs, loader);
    EXPECT_EQ(plugs.models, (std::set<std::int32_t>{-3, 9000, 9001, 1000012}));
    EXPECT_EQ(plugs.plugsFor(1000012).size(), 3u);
    EXPECT_EQ(plugs.plugsFor(9000).size(), 2u);

    const std::vector<NpcFxRecord> npcFx = parseNpcFxCatalog(loader("live/npc-fx.txt"));
    ASSERT_EQ(npcFx.size(), world.catalogs.npcFx.size());
    EXPECT_EQ(npcFx[1].size, 0.5f);

    CameraSettings camera;
    camera.parse(textOf(loader("camera.cfg")));
    EXPECT_EQ(camera.fov, world.camera.fov);
    EXPECT_EQ(camera.distance, world.camera.distance);
}

}  // namespace
}  // namespace qv::render
