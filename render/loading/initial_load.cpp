// The initial scene load: the one long CPU job of a fresh engine, on its load
// thread. It fills the engine's records and touches no GL; the frame thread
// uploads them once the bridge has joined this thread.
//
//   loaders, sky, valet art, quest shadows           progress 30
//   [live] catalogs, camera, character path          progress 45
//   terrain, detail, grass                           progress 60
//   objects, environment, [live] effects, indicators, world scene and clan
//   flags, grass floor, static shadow,
//   collision, the player on the ground, scene geometry   progress 75
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/source/pc_asset_manager.h"
#include "render/catalogs/map_fx.h"
#include "render/character/equipment_parts.h"
#include "render/catalogs/npc_plugs.h"
#include "render/catalogs/skill_fx_catalog.h"
#include "render/catalogs/sky_catalog.h"
#include "render/catalogs/world_indicators.h"
#include "render/formats/asset_path.h"
#include "render/formats/byte_reader.h"
#include "render/formats/character_file.h"
#include "render/formats/clan_flags.h"
#include "render/formats/collision_grid.h"
#include "render/formats/detail_terrain.h"
#include "render/formats/opd_objects.h"
#include "render/formats/opdsub.h"
#include "render/formats/skin.h"
#include "render/formats/static_shadow_cache.h"
#include "render/formats/terrain.h"
#include "render/formats/terrain_grass.h"
#include "render/formats/textures.h"
#include "render/frame/shadow_sources.h"
#include "render/geometry/walking.h"
#include "render/loading/android_asset_source.h"
#include "render/loading/loader_adapters.h"
#include "render/loading/resource_warning.h"
#include "render/loading/warm_characters.h"
#include "render/loading/world_scene_assembly.h"
#include "render/loading/world_values.h"
#include "render/loading/zone_sources.h"
#include "render/logprint/log_print.h"
#include "render/records/engine.h"
#include "render/scene/grass_floor.h"
#include "render/scene/scene_geometry.h"
#include "render/zonemaps/zone_maps.h"

namespace qv::render {
namespace {

constexpr const char* kTag = "RiveDARozeviz";
constexpr float kCameraLimit = 20.0f;
constexpr float kExtendedCameraLimit = 70.0f;

std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TextureImage readTextureFile(const m3::AssetLoader& loader, const std::string& path, const std::string& name) {
    m3::ByteReader reader(loader(path), name);
    TextureImage image;
    m3::readTexture(image, reader);
    return image;
}

// The preview's character path is the file's one line; the line feed an
// editor leaves at its end is not part of it.
std::string previewCharacterPath(const std::string& content) {
    const auto first = content.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return core::checkAssetPath("");
    const auto last = content.find_last_not_of(" \t\r\n");
    return core::checkAssetPath(content.substr(first, last - first + 1));
}

// The live look: the bare character is kept for later look changes, then
// dressed with the player's equipment and clan add-on.
void dressOwnCharacter(Engine& engine) {
    const LivePlayer& player = engine.ownPlayer;
    const auto race = static_cast<std::int32_t>(player.looks[0]);
    const auto faceType = static_cast<std::int32_t>(player.looks[1]);
    const auto hairType = static_cast<std::int32_t>(player.looks[2]);
    engine.character.shareTextures();
    engine.baseCharacter = {std::make_shared<const m3::Character>(engine.character), race, faceType, hairType};
    EquipmentSlots items{};
    std::transform(player.equipment.begin(), player.equipment.end(), items.begin(),
                   [](std::int32_t item) { return static_cast<std::uint32_t>(item); });
    const int applied =
        applyEquipmentParts(engine.character, engine.assetLoader, race, filterAppearance(items), nullptr, {});
    pcshell::logPrint(4, kTag, "EQUIPMENT_READY applied=%d", applied);
    engine.appliedLook = {player.equipment, race, faceType, hairType, player.lookColour,
                          {player.clanAddon[0], player.clanAddon[1]}};
    if (m3::attachClanAddon(engine.character, engine.assetLoader, race, player.clanAddon[0], player.clanAddon[1], {})) {
        m3::Skeleton::animate(engine.character, 0.0f);
    }
    engine.characterExtent = {};
    if (engine.character.hasBounds()) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            engine.characterExtent[axis] = engine.character.boundsMax[axis] - engine.character.boundsMin[axis];
        }
    }
}

}  // namespace

void Engine::load() {
    ForegroundLoad counted;
    const bool live = worldEntry != 0;
    const std::int32_t zone = live ? ownPlayer.zone() : 21;
    const std::string mapName = live ? core::zoneMapName(zone) : std::string("vezezoz");

    // Loaders.
    std::shared_ptr<const PcAssetManagerObject> manager = app != nullptr ? app->assetManager : nullptr;
    if (!manager) manager = std::make_shared<const PcAssetManagerObject>();
    const std::function<bool()> isLoadCancelled = [this] { return cancelLoad.load(std::memory_order_acquire) != 0; };
    const LoadCheck throwIfLoadCancelled = [this] {
        if (cancelLoad.load(std::memory_order_acquire) != 0) throw std::runtime_error("Initial scene cancelled");
    };
    const std::string root = patchRoot();
    baseLoader = androidAssetSource(std::move(manager), root, isLoadCancelled);
    if (live) {
        const m3::AssetLoader appearance = playerAppearanceFiles(
            baseLoader, static_cast<std::int32_t>(ownPlayer.looks[1]), static_cast<std::int32_t>(ownPlayer.looks[2]));
        assetLoader = [appearance, mapName](const std::string& path) {
            return appearance(::zoneFilePath(path, mapName));
        };
    } else {
        assetLoader = baseLoader;
    }
    resourceGaps.clear();
    const m3::ResourceWarning recordResourceGap = [this](const std::string& message) {
        resourceGaps.push_back(message);
    };

    // Sky, valet art and the quest shadows.
    loadSkyCatalog(skyCatalog, assetLoader);
    {
        m3::ByteReader reader(assetLoader("live/world-indicators/valet-range.webp"), "valet range");
        m3::readTexture(valetArt, reader);
    }
    pcshell::logPrint(4, kTag, "VALET_ART_PREPARED webp=1 width=%d height=%d bytes=%zu", valetArt.width,
                      valetArt.height, valetArt.pixels.size());
    questShadowBody = readTextureFile(assetLoader, "live/ui/quest/shadow-body.dxt", "quest shadow body");
    questShadowSmoke = readTextureFile(assetLoader, "live/ui/quest/shadow-smoke.dxt", "quest shadow smoke");
    loadProgress.exchange(30, std::memory_order_acq_rel);

    // The live world's catalogs.
    if (live) {
        loadNpcPlugCatalog(npcPlugs, assetLoader);
        ::m3::loadSkillFxCatalog(skillFx, assetLoader);
        loadWeaponFxCatalog(weaponFx, assetLoader);
        indicatorFx.flipWinding = true;
        ::m3::loadSkillFxCatalog(indicatorFx, indicatorFxLoader(assetLoader));
    }

    // Camera: the project's settings, the player's saved ones over them, and
    // the distance limit of the far-camera switch.
    cameraProfile.parse(text(assetLoader("camera.cfg")));
    cameraSettings = cameraProfile;
    const std::string savedPath = (app != nullptr ? app->filesFolder : std::string()) + "/camera-v2.cfg";
    if (std::ifstream saved(savedPath, std::ios::binary); saved) {
        std::ostringstream whole;
        whole << saved.rdbuf();
        try {
            cameraSettings.parse(whole.str());
        } catch (const std::exception&) {
            pcshell::logPrint(4, kTag, "CAMERA_SAVED_INVALID using project defaults");
        }
    }
    const float limit = extendedCameraDistance.load(std::memory_order_acquire) ? kExtendedCameraLimit : kCameraLimit;
    cameraSettings.distance = std::min(cameraSettings.distance, limit);
    cameraDistance = cameraSettings.distance;
    cameraPitch = cameraSettings.pitch;
    cameraYawTarget = orbit[0];
    pcshell::logPrint(4, kTag, "CAMERA_PROFILE fov=%.1f distance=%.1f pitch=%.1f",
                      static_cast<double>(cameraSettings.fov), static_cast<double>(cameraSettings.distance),
                      static_cast<double>(cameraSettings.pitch));

    // The character file is required in both scenes; the preview's names the
    // character, a live scene's is the race's own.
    const std::string characterText = text(assetLoader("character.txt"));
    characterPath = live ? "live/race-" + std::to_string(ownPlayer.looks[0]) + ".m3chr"
                         : previewCharacterPath(characterText);
    if (!live || !warmCharacterCache(static_cast<std::int32_t>(ownPlayer.looks[0]),
                                     static_cast<std::int32_t>(ownPlayer.looks[1]),
                                     static_cast<std::int32_t>(ownPlayer.looks[2]), root, character)) {
        m3::readCharacter(character, assetLoader, characterPath);
    }
    if (live) dressOwnCharacter(*this);
    loadProgress.exchange(45, std::memory_order_acq_rel);

    // Terrain, detail and grass.
    ::m3::ShadowSourceGraph graph;
    const m3::AssetLoader tracking = m3::trackShadowSources(assetLoader, mapName, graph);
    const m3::ResourceWarning worldWarning = m3::lumoraWorldResourceWarning(live ? zone : 0, recordResourceGap);
    m3::loadTerrainTct(terrain, tracking, "zones/vezezoz.gtd", "zones/vezezoz.tct");
    m3::loadDetailTerrain(terrain, tracking, worldWarning);
    terrain.grass = m3::loadTerrainGrass(terrain, assetLoader, mapName, [] {});
    loadProgress.exchange(60, std::memory_order_acq_rel);

    // Objects and environment.
    m3::loadOpdObjects(worldObjects, tracking, "zones/vezezoz.opd", worldWarning, {}, true);
    m3::readOpdSub(environment, assetLoader, terrain, worldObjects, !live, mapName);
    if (live) loadMapFxPlacements(mapFx, assetLoader, worldObjects, zone);
    for (const std::string& gap : resourceGaps) {
        pcshell::logPrint(4, kTag, "WORLD_RESOURCE_GAP zone=%d visualOnly=1 %s", zone, gap.c_str());
    }

    // The live world's indicators, which may add objects, the zones of the
    // map that need no load, and the clan flags.
    bool worldChanged = false;
    if (live) {
        const std::size_t batches = worldObjects.batches.size();
        const std::size_t collisionVertices = worldObjects.collisionVertices.size();
        loadWorldIndicators(worldIndicators, assetLoader, worldObjects, terrain, zone);
        worldChanged = worldObjects.batches.size() != batches ||
                       worldObjects.collisionVertices.size() != collisionVertices;
        assembleWorldScene(worldScene, assetLoader, zone, worldObjects, terrain, mapFx, resourceGaps, worldChanged);
        removeIndicatorEffects(mapFx, worldIndicators);
        m3::loadClanFlags(clanFlags, assetLoader, zone);
        pcshell::logPrint(4, kTag, "CLAN_FLAGS zone=%d enabled=%d failure=%s", zone, clanFlags.enabled ? 1 : 0,
                          clanFlags.failure.c_str());
    }
    if (terrain.grass) {
        const auto grass = std::static_pointer_cast<const m3::TerrainGrassData>(terrain.grass);
        terrain.grass = m3::computeGrassFloor(grass, terrain, worldObjects, [] {});
    }

    // Static shadow, collision and the summary lines.
    const float extent = float(terrain.size - 1) * 4.0f;
    std::string reason;
    const int outcome =
        m3::loadStaticShadowCache(assetLoader, mapName, extent, graph, !worldChanged, terrain.shadow, reason);
    pcshell::logPrint(4, kTag, "SHADOW_CACHE zone=%d loaded=%d rejected=%d gaps=%d reason=%s", zone,
                      outcome == m3::kStaticShadowLoaded ? 1 : 0, outcome == m3::kStaticShadowRejected ? 1 : 0,
                      static_cast<int>(resourceGaps.size()), reason.c_str());
    m3::buildCollisionGrid(collision, worldObjects.collisionVertices, extent);
    pcshell::logPrint(4, kTag, "COLLISION_OK triangles=%zu cells=%zu", collision.triangles.size(),
                      collision.cells.size());
    pcshell::logPrint(4, kTag,
                      "ENVIRONMENT_OK rivers=%d ponds=%d billboards=%d emitters=%d textures=%zu waterSource=%s "
                      "waterDonorFailure=%s",
                      environment.rivers, environment.ponds, environment.billboards, environment.emitters,
                      environment.textures.size(), environment.waterSource.c_str(),
                      environment.waterDonorFailure.c_str());
    pcshell::logPrint(4, kTag,
                      "WORLD_OK shapes=%d parts=%d meshes=%d triangles=%zu textures=%zu batches=%zu details=%zu "
                      "lights=%d",
                      worldObjects.shapeCount, worldObjects.partCount, worldObjects.meshCount,
                      static_cast<std::size_t>(worldObjects.triangleCount), worldObjects.textures.size(),
                      worldObjects.batches.size(), terrain.detailTextures.size(), 0);

    // The player on the ground.
    position[1] = m3::heightAt(terrain, position[0], position[2]);
    if (live) {
        const auto inside = [extent](float v) { return v >= 0.0f && v <= extent; };
        if (!inside(position[0]) || !inside(position[2])) {
            throw std::runtime_error("Server position outside supported map");
        }
        m3::V3 at{position[0], position[1], position[2]};
        const m3::V3 settled = m3::walkTowards(terrain, collision, at, m3::V3{0.0f, 0.0f, 0.0f}, 0.0f, nullptr, false);
        position[0] = settled.x;
        position[1] = settled.y;
        position[2] = settled.z;
        pcshell::logPrint(4, kTag, "LIVE_SCENE_READY race=%d zone=%d x=%.2f y=%.2f z=%.2f shapes=%d hairType=%d hairRgb=%u",
                          static_cast<int>(ownPlayer.looks[0]), zone, static_cast<double>(position[0]),
                          static_cast<double>(position[1]), static_cast<double>(position[2]),
                          worldObjects.shapeCount, static_cast<int>(ownPlayer.looks[2]), ownPlayer.lookColour);
    }
    pcshell::logPrint(4, kTag, "TERRAIN_OK size=%d vertices=%zu triangles=%zu atlas=%dx%d", terrain.size,
                      terrain.vertices.size(), terrain.indices.size() / 3, terrain.colorWidth, terrain.colorHeight);

    // The scene geometry the frame uploads page by page.
    auto geometry = std::make_shared<SceneUploadGeometry>();
    SceneGeometry::build(*geometry, terrain, throwIfLoadCancelled);
    SceneGeometry::appendVertices(*geometry, worldObjects, throwIfLoadCancelled);
    sceneGeometry = std::move(geometry);
    sceneCpuReady = 1;
    loadedZone = zone;
    loadedGeneration = static_cast<std::int32_t>(ownPlayer.zoneMoves);
    loadProgress.exchange(75, std::memory_order_acq_rel);
    pcshell::logPrint(4, kTag, "ASSET_OK parts=%zu joints=%zu clips=%zu", character.parts.size(),
                      character.joints.size(), character.clips.size());
}

}  // namespace qv::render
