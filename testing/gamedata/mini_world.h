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
#include "testing/gamedata/asset_keys_file.h"
#include "testing/gamedata/text_catalogs.h"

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
    // The tables the world entry reads (items, skills, quests, combat), as
    // the table fixtures write them.
    DataFiles tables;
};

inline constexpr std::uint32_t kMiniWorldSeed = 20040601;

MiniWorld miniWorld(std::uint32_t seed = kMiniWorldSeed);

// The map of that name; throws std::out_of_range when the world has none.
const MapDescription& mapNamed(const MiniWorld& world, std::string_view name);

}  // namespace qv::testing
