#pragma once

// The ground of the mini world's maps and the login scene, as the world
// description gives them: every ground file's spec, and the values a test
// can ask the readers for (named heights, colours, detail cells, tile layers,
// cached tiles and grass cells) decided here rather than read back.

#include <array>
#include <string>
#include <vector>

#include "testing/fixtures/catalog_files.h"
#include "testing/gamedata/login_files.h"
#include "testing/gamedata/terrain_files.h"

namespace qv::testing {

struct MapDescription;

// A GTT file: its tiles, and which of them its BC1 cache holds (no cache
// when none does).
struct GttFile {
    std::string path;
    std::vector<StreamTile> tiles;
    std::vector<bool> cached;
};

struct GroundPoint {
    std::string name;
    float x = 0;
    float z = 0;
    float height = 0;
};

// A pixel of the zone's colour image (row 0 at the top).
struct ColorPoint {
    std::string name;
    int x = 0;
    int y = 0;
    std::array<std::uint8_t, 4> rgba{};
};

// The detail texture coordinates (u, v) of a cell's corners c0 = (x, z),
// c1 = (x, z + 1), c2 = (x + 1, z + 1), c3 = (x + 1, z) for a UV orientation
// 0-7.
std::array<std::array<float, 2>, 4> detailUvs(std::uint32_t orientation);

// A cell with detail: the layers its tile word names and their orientations.
struct DetailCell {
    std::string name;
    int x = 0;
    int z = 0;
    int firstLayer = -1;
    int secondLayer = -1;
    std::uint32_t firstOrientation = 0;
    std::uint32_t secondOrientation = 0;
};

// A cell painted with a tile layer, and the tile's number in the atlas.
struct TileLayerCell {
    int x = 0;
    int z = 0;
    int atlasNumber = 0;
    RgbaImage image;
};

struct ZoneGround {
    std::string map;
    GtdSpec gtd;
    std::vector<StreamTile> colorTiles;  // column-major tile order
    std::vector<GttFile> gtts;
    TltSpec tlt;
    BakedShadowSpec shadow;
    GrassMapSpec grass;
    std::vector<GroundPoint> points;
    std::vector<ColorPoint> colors;
    std::vector<DetailCell> detailCells;
    std::vector<TileLayerCell> tileLayerCells;
    int atlasTiles = 0;
    // Cells (x, z) where grass grows.
    std::vector<std::array<int, 2>> grassCells;

    // The layer of detail tile k (tiles of one GTT are consecutive layers).
    const StreamTile& detailTile(int layer) const;
};

struct LoginGround {
    LoginSceneSpec scene;
    std::vector<LoginGrassMask> grassMasks;
};

// The grounds of `maps` (from the world's seed) and the shared base image.
std::vector<ZoneGround> worldGrounds(const std::vector<MapDescription>& maps, std::uint32_t seed);
BmpSpec terrainBase(std::uint32_t seed);
LoginGround loginGround(std::uint32_t seed);

// Every ground file by data path: GTD, TCT, GTT, BC1 caches, TLT, ".shadow",
// the grass metadata, the base image and the login scene with its masks.
void addGroundFiles(DataFiles& files, const std::vector<ZoneGround>& grounds, const BmpSpec& base,
                    const LoginGround& login, const AssetKeyBytes& textureKey, const AssetKeyBytes& tileLayerKey);

}  // namespace qv::testing
