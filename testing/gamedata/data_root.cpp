#include "testing/gamedata/data_root.h"

#include <fstream>
#include <stdexcept>

#include "assets/source/asset_source.h"
#include "assets/source/pc_asset_manager.h"
#include "testing/fixtures/pack_writer.h"
#include "render/formats/detail_terrain.h"
#include "render/formats/opd_objects.h"
#include "render/formats/terrain.h"
#include "render/frame/shadow_sources.h"
#include "testing/gamedata/characters.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/terrain_files.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/text_catalogs.h"
#include "testing/gamedata/textures.h"
#include "render/formats/asset_keys.h"

namespace qv::testing {
namespace {

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void put(DataFiles& files, const std::string& path, std::string bytes) {
    if (!core::isValidDataPath(path)) throw std::invalid_argument("not a data path: " + path);
    files[path] = std::move(bytes);
}

}  // namespace

DataFiles worldFiles(const MiniWorld& world) {
    DataFiles files;
    for (const auto& [path, bytes] : world.tables) put(files, path, bytes);
    AssetKeysFile keys;
    keys.textureKey = world.textureKey;
    keys.tileLayerKey = world.tileLayerKey;
    put(files, m3::kAssetKeysPath, writeAssetKeysFile(keys));
    for (PlaceholderPlug& plug : placeholderPlugs()) put(files, plug.path, std::move(plug.bytes));
    for (const TextureFile& texture : world.textures) {
        std::string bytes = textureFileBytes(world, texture);
        if (texture.companion) {
            put(files, ddsCompanionPath(texture.path), writeDdsCompanion(bytes, companionPayload(texture.image)));
        }
        put(files, texture.path, std::move(bytes));
    }
    for (const MeshFile& mesh : world.meshes) put(files, mesh.path, writePmesh(mesh.mesh.spec));
    for (const CameraFile& camera : world.cameras) put(files, camera.path, writeCamera(camera.camera));
    DataFiles actors;
    putActorFiles(actors, world.actors);
    for (auto& [path, bytes] : actors) put(files, path, std::move(bytes));
    put(files, "character.txt", world.previewCharacter);
    put(files, "camera.cfg", writeCameraConfig(world.camera));
    DataFiles ground;
    addGroundFiles(ground, world.grounds, world.terrainBase, world.login, world.textureKey, world.tileLayerKey);
    for (auto& [path, bytes] : ground) put(files, path, std::move(bytes));
    DataFiles catalogs;
    addCatalogFiles(catalogs, world.catalogs);
    for (auto& [path, bytes] : catalogs) put(files, path, std::move(bytes));
    DataFiles objects;
    for (const ZoneObjects& zone : world.zoneObjects) addZoneObjectFiles(objects, world, zone);
    // A map with nothing standing on it still has its (empty) object file,
    // so that its zones load.
    for (const MapDescription& map : world.maps) {
        const std::string path = "zones/" + map.name + ".opd";
        if (!objects.contains(path)) objects[path] = writeOpd(OpdSpec{});
    }
    for (auto& [path, bytes] : objects) put(files, path, std::move(bytes));
    return files;
}

DataFiles demoRootFiles(const MiniWorld& world) {
    DataFiles files = worldFiles(world);
    const m3::AssetLoader loader = memoryLoader(files);
    m3::installAssetKeys(loader);
    // The sources as the zone loads read them: terrain, detail terrain and
    // objects through the tracking loader, the tolerated gaps left out.
    m3::ShadowSourceGraph graph;
    const m3::AssetLoader tracking = m3::trackShadowSources(loader, "vezezoz", graph);
    render::TerrainData terrain;
    render::WorldObjects objects;
    const m3::ResourceWarning tolerate = [](const std::string&) {};
    m3::loadTerrainTct(terrain, tracking, "zones/vezezoz.gtd", "zones/vezezoz.tct");
    m3::loadDetailTerrain(terrain, tracking, tolerate);
    m3::loadOpdObjects(objects, tracking, "zones/vezezoz.opd", tolerate, {}, true);
    const float extent = float(terrain.size - 1) * 4.0f;
    put(files, "zones/vezezoz.shadow2", writeStaticShadow(staticShadowSpec("vezezoz", extent, graph.digest())));
    return files;
}

std::shared_ptr<PcAssetManagerObject> completeDemoRoot(const std::filesystem::path& root,
                                                       const std::filesystem::path& extra) {
    const std::filesystem::path folder = dataFolderOf(root);
    const std::filesystem::path mesh = extra / "object" / "obj_el_transgate03_brok01_body.m3pmesh";
    if (!std::filesystem::exists(mesh)) {
        std::filesystem::create_directories(mesh.parent_path());
        std::filesystem::copy_file(folder / "object" / "vezezoz_rock.m3pmesh", mesh);
    }
    std::ifstream keys(folder / m3::kAssetKeysPath, std::ios::binary);
    m3::installAssetKeys(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(keys), {}));
    auto manager = std::make_shared<PcAssetManagerObject>();
    manager->roots = {folder.string(), extra.string()};
    return manager;
}

std::filesystem::path dataFolderOf(const std::filesystem::path& root) { return root / "pc" / "build" / "assets-gen"; }

std::filesystem::path packFileOf(const std::filesystem::path& root) { return root / "data" / "lumora-world.pak"; }

void writeDataFolder(const std::filesystem::path& root, const DataFiles& files) {
    const std::filesystem::path folder = dataFolderOf(root);
    std::filesystem::remove_all(folder);
    for (const auto& [path, bytes] : files) writeFile(folder / path, bytes);
}

void writeDataPack(const std::filesystem::path& root, const DataFiles& files, const core::PackSettings& settings) {
    PackWriter pack(2, settings);
    for (const auto& [path, bytes] : files) pack.addSmallest(path, bytes);
    pack.writeTo(packFileOf(root));
}

}  // namespace qv::testing
