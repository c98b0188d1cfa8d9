#pragma once

// The description of the small world the data generator writes: everything
// the files say, decided from one seed, so that a test can ask the real
// readers for a value and compare it with what the description gave. Each
// format family adds its part here together with its writer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "testing/fixtures/catalog_files.h"
#include "testing/gamedata/actor_world.h"
#include "testing/gamedata/asset_keys_file.h"
#include "testing/gamedata/catalog_world.h"
#include "testing/gamedata/characters.h"
#include "testing/gamedata/ground.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/text_catalogs.h"
#include "testing/gamedata/textures.h"
#include "testing/gamedata/zone_objects.h"

namespace qv::testing {

// One map of the world: its base name (the zone files are "zones/" + name +
// "." + extension), the zone numbers that show it and its terrain side in
// height samples, 4 world units apart.
struct MapDescription {
    std::string name;
    std::vector<int> zones;
    int side = 0;

    float extent() const { return float(side - 1) * 4.0f; }
};

// Where the development run with the demo world places the player.
struct WorldStart {
    int zone = 21;
    float x = 300.0f;
    float z = 150.0f;
};

// A texture file and the image it holds.
struct TextureFile {
    enum class Encoding { Ntf, Webp, Rgba };

    std::string path;
    Encoding encoding = Encoding::Ntf;
    std::uint8_t version = 3;  // NTF only
    std::uint32_t format = 0;  // NTF only
    RgbaImage image;
    // A DDS companion of the image under "live/pc-static-textures/v1/",
    // made for exactly this file's bytes.
    bool companion = false;
};

struct MeshFile {
    std::string path;
    ProgressiveMesh mesh;
};

struct CameraFile {
    std::string path;
    CameraSpec camera;
};

struct MiniWorld {
    std::uint32_t seed = 0;
    // The RC4 keys of the asset set (version 7 textures, tile layer codec),
    // written to "live/asset-keys.bin".
    AssetKeyBytes textureKey{};
    AssetKeyBytes tileLayerKey{};
    std::vector<MapDescription> maps;
    WorldStart start;
    std::vector<int> races;
    // The character file the preview scene loads, named by "character.txt".
    std::string previewCharacter;
    CameraConfig camera;
    std::vector<TextureFile> textures;
    std::vector<MeshFile> meshes;
    std::vector<CameraFile> cameras;
    // The players' and NPCs' bodies, equipment, clan add-ons and capes.
    ActorWorld actors;
    // The tables the world entry reads (items, skills, quests, combat), as
    // the table fixtures write them.
    DataFiles tables;
    // The ground of each map (in the order of `maps`), the base image every
    // zone shares and the login scene.
    std::vector<ZoneGround> grounds;
    BmpSpec terrainBase;
    LoginGround login;
    // The text catalogs that dress a zone (sky, effects, NPC plugs, ...).
    CatalogWorld catalogs;
    // What stands on the maps that have objects ("vezezoz"); their water is
    // the tail of their ground's terrain file.
    std::vector<ZoneObjects> zoneObjects;
};

inline constexpr std::uint32_t kMiniWorldSeed = 20040601;

MiniWorld miniWorld(std::uint32_t seed = kMiniWorldSeed);

// The map, texture, mesh or camera of that name or path; throws
// std::out_of_range when the world has none.
const MapDescription& mapNamed(const MiniWorld& world, std::string_view name);
const TextureFile& textureAt(const MiniWorld& world, std::string_view path);
const MeshFile& meshAt(const MiniWorld& world, std::string_view path);
const CameraFile& cameraAt(const MiniWorld& world, std::string_view path);
const ZoneGround& groundOf(const MiniWorld& world, std::string_view map);
const ZoneObjects& zoneObjectsOf(const MiniWorld& world, std::string_view map);

// The bytes of a texture file as the world writes it (the keys encipher its
// version 7 payload).
std::string textureFileBytes(const MiniWorld& world, const TextureFile& texture);

}  // namespace qv::testing
