#pragma once

// What the readers of one zone environment load share: the environment being
// filled, its texture table, the zone's asset loader and its terrain.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render/formats/asset_loader.h"
#include "render/records/zone_environment.h"
#include "render/records/zone_records.h"

namespace m3 {

using qv::render::TerrainData;

// The textures of one environment load by normalised path, each read and
// decoded once, appended to the environment's texture list.
class TextureTable {
public:
    TextureTable(std::vector<TextureImage>& textures, const AssetLoader& loader) : textures_(textures), loader_(loader) {}

    // The index of the texture at `path` (normalised with the asset path
    // rule), loading and decoding it on first use. Failures pass through and
    // leave nothing behind.
    std::int32_t load(const std::string& path);
    // Forgets every texture (the list is the caller's to empty).
    void clear() { indices_.clear(); }

private:
    std::vector<TextureImage>& textures_;
    const AssetLoader& loader_;
    std::map<std::string, std::int32_t> indices_;
};

struct EnvironmentLoad {
    ZoneEnvironment& environment;
    TextureTable& textures;
    const AssetLoader& loader;
    const TerrainData& terrain;
};

}  // namespace m3
