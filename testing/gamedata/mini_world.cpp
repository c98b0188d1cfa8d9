#include "testing/gamedata/mini_world.h"

#include <stdexcept>

#include "assets/quests/quest_catalog.h"
#include "testing/fixtures/combat_tables.h"
#include "testing/fixtures/quest_files.h"
#include "testing/fixtures/skill_tables.h"
#include "testing/gamedata/seeded_random.h"

namespace qv::testing {
namespace {

AssetKeyBytes drawKey(SeededRandom& random) {
    AssetKeyBytes key{};
    for (auto& byte : key) byte = random.byte();
    return key;
}

DataFiles worldTables() {
    DataFiles files = combatCatalogFiles();
    SkillPresentationFixtureRow skill;
    files[skillPresentationPath()] = skillPresentationTable({skill});
    files[skillPresentationIconPath(skill.iconId)] = webpContainerBytes();
    files[core::kNewQuestsPath] = questFileJson({questJson(1, 1)});
    return files;
}

struct FormatName {
    std::uint32_t format;
    const char* name;
};

constexpr FormatName kNtfFormats[] = {
    {ntf::kA8R8G8B8, "a8r8g8b8"}, {ntf::kX8R8G8B8, "x8r8g8b8"}, {ntf::kR5G6B5, "r5g6b5"},
    {ntf::kX1R5G5B5, "x1r5g5b5"}, {ntf::kA1R5G5B5, "a1r5g5b5"}, {ntf::kA4R4G4B4, "a4r4g4b4"},
    {ntf::kDxt1, "dxt1"},         {ntf::kDxt2, "dxt2"},         {ntf::kDxt3, "dxt3"},
    {ntf::kDxt4, "dxt4"},         {ntf::kDxt5, "dxt5"},
};

TextureFile ntfFile(std::string path, std::uint8_t version, std::uint32_t format, int width, int height,
                    SeededRandom& random) {
    TextureFile file;
    file.path = std::move(path);
    file.version = version;
    file.format = format;
    file.image = exactImage(width, height, format, random);
    return file;
}

TextureFile imageFile(std::string path, TextureFile::Encoding encoding, int width, int height,
                      SeededRandom& random) {
    TextureFile file;
    file.path = std::move(path);
    file.encoding = encoding;
    file.image = exactImage(width, height, ntf::kA8R8G8B8, random);
    return file;
}

// The textures the world load reads by name, every NTF version in every
// format (block formats with partial blocks at the edges), and the effect
// textures of the races with their companions.
std::vector<TextureFile> worldTextures(const std::vector<int>& races, SeededRandom& random) {
    std::vector<TextureFile> textures;
    textures.push_back(
        imageFile("live/world-indicators/valet-range.webp", TextureFile::Encoding::Webp, 64, 64, random));
    textures.push_back(ntfFile("live/ui/quest/shadow-body.dxt", 3, ntf::kDxt5, 64, 64, random));
    textures.push_back(ntfFile("live/ui/quest/shadow-smoke.dxt", 4, ntf::kDxt3, 64, 32, random));
    textures.push_back(ntfFile("misc/itembox.dxt", 7, ntf::kDxt1, 32, 32, random));
    textures.back().companion = true;
    for (std::uint8_t version : {3, 4, 7}) {
        for (const FormatName& format : kNtfFormats) {
            const bool blocks = isBlockFormat(format.format);
            textures.push_back(ntfFile("misc/gallery/ntf" + std::to_string(version) + "-" + format.name + ".dxt",
                                       version, format.format, blocks ? 10 : 12, blocks ? 6 : 7, random));
        }
    }
    for (int race : races) {
        textures.push_back(imageFile("chr/race-" + std::to_string(race) + "/glow.rgba", TextureFile::Encoding::Rgba,
                                     16, 16, random));
        textures.back().companion = true;
    }
    return textures;
}

// The selection camera of a race: it swings its eye over three keys.
CameraSpec raceCamera(int race) {
    CameraSpec camera;
    camera.name = "select-" + std::to_string(race);
    const float side = float(race) - 2.5f;
    camera.eye = {side, 1.8f, -6.0f};
    camera.target = {0.0f, 1.2f, 0.0f};
    camera.secondBasis = {side, 1.8f, -6.0f, 0.0f, 1.2f, 0.0f, 0.0f, 1.0f, 0.0f};
    camera.eyeKeys.keys = {{side, 1.8f, -6.0f, 0}, {side + 0.5f, 1.9f, -5.5f, 0}, {side + 1.0f, 2.0f, -5.0f, 0}};
    camera.eyeKeys.keysPerSecond = 10.0f;
    camera.aspect = 16.0f / 9.0f;
    for (std::size_t m = 0; m < 3; ++m) {
        for (std::size_t i = 0; i < 16; ++i) camera.matrices[16 * m + i] = kIdentityMatrix[i];
    }
    camera.fog = 1;
    camera.fogValue = 0x8098a0u;
    return camera;
}

float plateauOf(const ZoneGround& ground) {
    for (const GroundPoint& point : ground.points) {
        if (point.name == "plateau") return point.height;
    }
    throw std::out_of_range("no plateau on " + ground.map);
}

// The objects of "vezezoz" on its plateau, their meshes and textures in the
// world's lists, and every map's water section as its terrain file's tail
// (none but the objects' map has water).
void addZoneObjects(MiniWorld& world) {
    SeededRandom random(world.seed ^ 0x0b1ec75u);
    for (ZoneGround& ground : world.grounds) {
        if (ground.map != "vezezoz") {
            ground.gtd.tail = writeWaterSection({});
            continue;
        }
        ZoneObjects zone = vezezozObjects(plateauOf(ground), random.next());
        ground.gtd.tail = writeWaterSection(zone.water);
        for (auto& [path, mesh] : zone.meshes) world.meshes.push_back({path, mesh});
        for (const std::string& path : zone.texturePaths) {
            world.textures.push_back(ntfFile(path, 3, ntf::kDxt1, 16, 16, random));
        }
        world.zoneObjects.push_back(std::move(zone));
    }
}

template <typename Item>
const Item& findByPath(const std::vector<Item>& items, std::string_view path) {
    for (const Item& item : items) {
        if (item.path == path) return item;
    }
    throw std::out_of_range("no file " + std::string(path));
}

}  // namespace

MiniWorld miniWorld(std::uint32_t seed) {
    MiniWorld world;
    world.seed = seed;
    SeededRandom random(seed);
    world.textureKey = drawKey(random);
    world.tileLayerKey = drawKey(random);
    // 129 samples put the demo position (300, 150) well inside "vezezoz".
    world.maps = {
        {"vezezoz", {21, 22, 23, 24, 25, 112}, 129},
        {"zevad2004", {1, 5, 6}, 33},
    };
    world.races = {1, 2, 3, 4};
    world.previewCharacter = "live/race-1.m3chr";
    world.textures = worldTextures(world.races, random);
    // The loot chest mesh, with enough triangles for a low-detail capture.
    world.meshes.push_back({"misc/itembox_itembox.m3pmesh", gridMesh(8, 20, 1.5f)});
    for (int race : world.races) {
        world.cameras.push_back({"chr/race-" + std::to_string(race) + "/select.m3camera", raceCamera(race)});
    }
    world.actors = actorWorld(world.races, random);
    world.tables = worldTables();
    world.grounds = worldGrounds(world.maps, seed);
    world.terrainBase = terrainBase(seed);
    world.login = loginGround(seed);
    world.catalogs = catalogWorld(world.maps, seed);
    addZoneObjects(world);
    for (const ZoneObjects& zone : world.zoneObjects) dressZoneObjects(world.catalogs, zone);
    return world;
}

const TextureFile& textureAt(const MiniWorld& world, std::string_view path) {
    return findByPath(world.textures, path);
}

const MeshFile& meshAt(const MiniWorld& world, std::string_view path) { return findByPath(world.meshes, path); }

const CameraFile& cameraAt(const MiniWorld& world, std::string_view path) { return findByPath(world.cameras, path); }

const ZoneGround& groundOf(const MiniWorld& world, std::string_view map) {
    for (const ZoneGround& ground : world.grounds) {
        if (ground.map == map) return ground;
    }
    throw std::out_of_range("no ground of " + std::string(map));
}

const ZoneObjects& zoneObjectsOf(const MiniWorld& world, std::string_view map) {
    for (const ZoneObjects& zone : world.zoneObjects) {
        if (zone.map == map) return zone;
    }
    throw std::out_of_range("no objects on " + std::string(map));
}

std::string textureFileBytes(const MiniWorld& world, const TextureFile& texture) {
    switch (texture.encoding) {
        case TextureFile::Encoding::Webp:
            return writeWebp(texture.image);
        case TextureFile::Encoding::Rgba:
            return writeRgbaFile(texture.image);
        case TextureFile::Encoding::Ntf:
            break;
    }
    NtfSpec spec = ntfTexture(texture.image, texture.format, texture.version);
    spec.name = texture.path;
    spec.key = world.textureKey;
    return writeNtf(spec);
}

const MapDescription& mapNamed(const MiniWorld& world, std::string_view name) {
    for (const MapDescription& map : world.maps) {
        if (map.name == name) return map;
    }
    throw std::out_of_range("no map " + std::string(name));
}

}  // namespace qv::testing
