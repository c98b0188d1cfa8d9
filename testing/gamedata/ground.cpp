#include "testing/gamedata/ground.h"

#include <cmath>
#include <stdexcept>

#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/seeded_random.h"

namespace qv::testing {
namespace {

// The formats the tile bundles cycle through (0 is a WebP stream).
constexpr std::uint32_t kTileFormats[] = {0, ntf::kDxt1, ntf::kDxt5, ntf::kR5G6B5, ntf::kA4R4G4B4, ntf::kDxt3,
                                          ntf::kX1R5G5B5, ntf::kA1R5G5B5};

StreamTile streamTile(int side, std::size_t formatIndex, SeededRandom& random) {
    StreamTile tile;
    tile.format = kTileFormats[formatIndex % std::size(kTileFormats)];
    tile.mipmaps = formatIndex % 3 == 1 && tile.format != 0;
    if (formatIndex % 4 == 2 && tile.format != 0) tile.version = 7;
    tile.image = exactImage(side, side, tile.format == 0 ? ntf::kA8R8G8B8 : tile.format, random);
    return tile;
}

// Heights: a flat plateau, a plane sloping in x and z, noise elsewhere.
struct Relief {
    int side = 0;
    int plateauLow = 0, plateauHigh = 0;
    int slopeLow = 0, slopeHigh = 0;
    static constexpr float kPlateau = 12.5f;

    static float slope(float x, float z) { return 2.0f + 0.1f * x + 0.05f * z; }
    bool inPlateau(int ix, int iz) const {
        return ix >= plateauLow && ix <= plateauHigh && iz >= plateauLow && iz <= plateauHigh;
    }
    bool inSlope(int ix, int iz) const { return ix >= slopeLow && ix <= slopeHigh && iz >= slopeLow && iz <= slopeHigh; }
};

void addHeights(ZoneGround& ground, const Relief& relief, SeededRandom& random) {
    const int n = relief.side;
    for (int ix = 0; ix < n; ++ix) {
        for (int iz = 0; iz < n; ++iz) {
            float h = random.between(-3.0f, 30.0f);
            if (relief.inPlateau(ix, iz)) h = Relief::kPlateau;
            if (relief.inSlope(ix, iz)) h = Relief::slope(4.0f * float(ix), 4.0f * float(iz));
            ground.gtd.heights[std::size_t(ix) * std::size_t(n) + std::size_t(iz)] = h;
        }
    }
    const float plateau = 4.0f * float(relief.plateauLow + relief.plateauHigh) / 2.0f + 1.3f;
    const float slopeX = 4.0f * float(relief.slopeLow) + 9.7f;
    const float slopeZ = 4.0f * float(relief.slopeLow) + 6.1f;
    const int sampleX = relief.slopeLow - 3;
    const int sampleZ = relief.plateauHigh + 3;
    ground.points = {
        {"plateau", plateau, plateau - 2.6f, Relief::kPlateau},
        {"slope", slopeX, slopeZ, Relief::slope(slopeX, slopeZ)},
        {"sample", 4.0f * float(sampleX), 4.0f * float(sampleZ),
         ground.gtd.heights[std::size_t(sampleX) * std::size_t(n) + std::size_t(sampleZ)]},
    };
}

void addColorTiles(ZoneGround& ground, SeededRandom& random) {
    const int tiles = (ground.gtd.side - 1) / 32;
    for (int i = 0; i < tiles * tiles; ++i) ground.colorTiles.push_back(streamTile(128, std::size_t(i), random));
    // Tile (column c, row r) is entry c * tiles + r; its rows land in image
    // rows 128 * (tiles - 1 - r) onward, so row 0 of a column is at the bottom.
    const int column = tiles > 1 ? 1 : 0;
    const StreamTile& tile = ground.colorTiles[std::size_t(column * tiles)];
    std::array<std::uint8_t, 4> rgba = tile.image.texel(5, 7);
    rgba[3] = 255;
    ground.colors.push_back({"first tile of column " + std::to_string(column), 128 * column + 5,
                             128 * (tiles - 1) + 7, rgba});
}

// Two GTT files, four detail tiles (one layer each), a random detail pattern
// and two named cells; grass grows where a cell names detail tile 1.
void addDetail(ZoneGround& ground, SeededRandom& random) {
    const std::string prefix = "terrain/" + ground.map;
    GttFile a{prefix + "_a.gtt", {}, {true, false, true}};
    for (std::size_t i = 0; i < 3; ++i) a.tiles.push_back(streamTile(128, i + 1, random));
    GttFile b{prefix + "_b.gtt", {}, {}};
    for (std::size_t i = 0; i < 2; ++i) b.tiles.push_back(streamTile(128, i + 4, random));
    ground.gtts = {a, b};
    ground.gtd.gttNames = {a.path, b.path};
    ground.gtd.tiles = {{0, 0}, {0, 2}, {1, 1}, {1, 0}};
    const int n = ground.gtd.side;
    for (int ix = 0; ix + 1 < n; ++ix) {
        for (int iz = 0; iz + 1 < n; ++iz) {
            std::uint32_t& word = ground.gtd.tileWords[std::size_t(ix) * std::size_t(n) + std::size_t(iz)];
            switch (random.below(4)) {
                case 0:  // no detail, other bits anything
                    word = random.next() & ~1u;
                    break;
                case 1:  // flagged, but the first tile is past the table
                    word = tileWord(true, random.below(32), random.below(32), 4 + random.below(1000), 0);
                    break;
                default:
                    word = tileWord(true, random.below(8), random.below(8), random.below(4), random.below(6));
                    break;
            }
        }
    }
    const auto set = [&](int x, int z, std::uint32_t word) {
        ground.gtd.tileWords[std::size_t(x) * std::size_t(n) + std::size_t(z)] = word;
    };
    set(20, 8, tileWord(true, 5, 2, 2, 3));
    ground.detailCells.push_back({"even cell with two layers", 20, 8, 2, 3, 5, 2});
    set(21, 8, tileWord(true, 7, 3, 1, 9));
    ground.detailCells.push_back({"odd cell with one layer", 21, 8, 1, -1, 7, 3});
    for (int ix = 0; ix + 1 < n; ++ix) {
        for (int iz = 0; iz + 1 < n; ++iz) {
            const std::uint32_t word = ground.gtd.tileWords[std::size_t(ix) * std::size_t(n) + std::size_t(iz)];
            if ((word & 1u) && ((word >> 11 & 1023) == 1 || (word >> 21 & 1023) == 1)) {
                ground.grassCells.push_back({ix, iz});
            }
        }
    }
    ground.grass.name = ground.map;
    ground.grass.side = n;
    ground.grass.palette = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f};
    for (const GtdTileEntry& entry : ground.gtd.tiles) {
        GrassMaterialSpec material;
        material.gttName = ground.gtd.gttNames[std::size_t(entry.source)];
        material.tile = std::uint32_t(entry.tile);
        ground.grass.materials.push_back(material);
    }
    for (std::uint32_t k = 0; k < 32; ++k) ground.grass.materials[1].values[k] = 1000 + k;
}

// Records at the first patch, one shared by two patches and one at the last
// patch; atlas numbers follow the index order.
void addTileLayers(ZoneGround& ground, SeededRandom& random) {
    const int n = ground.gtd.side;
    const int perSide = (n - 1) / 8;
    ground.tlt = emptyTlt(n);
    const std::vector<std::vector<std::array<std::uint32_t, 2>>> layouts = {
        {{0, 0}, {3, 4}, {7, 7}}, {{1, 2}, {6, 5}}, {{2, 2}}};
    std::size_t formatIndex = 0;
    for (const auto& layout : layouts) {
        TltRecord record;
        for (const auto& local : layout) record.tiles.push_back({local[0], local[1], streamTile(32, formatIndex++, random)});
        ground.tlt.records.push_back(record);
    }
    const int patches[] = {0, perSide - 1, perSide + 2, perSide * perSide - 1};
    const int recordOf[] = {0, 1, 1, 2};
    int number = 0;
    for (int i = 0; i < 4; ++i) {
        const int patch = patches[i];
        ground.tlt.patchRecords[std::size_t(patch)] = recordOf[i];
        for (const TltTile& tile : ground.tlt.records[std::size_t(recordOf[i])].tiles) {
            ground.tileLayerCells.push_back({8 * (patch % perSide) + int(tile.localX),
                                             8 * (patch / perSide) + int(tile.localZ), ++number, tile.tile.image});
        }
    }
    ground.atlasTiles = number;
}

ZoneGround mapGround(const MapDescription& map, SeededRandom& random) {
    ZoneGround ground;
    ground.map = map.name;
    const int n = map.side;
    ground.gtd = flatGtd(n);
    ground.gtd.name = map.name;
    ground.gtd.fillerSeed = random.next();
    // The embedded lights and water (read by the water loader, not here).
    ground.gtd.tail = "lights and water";
    Relief relief;
    relief.side = n;
    relief.plateauLow = 2;
    relief.plateauHigh = 2 + (n - 1) / 8;
    relief.slopeLow = (n - 1) / 2;
    relief.slopeHigh = (n - 1) * 7 / 8;
    addHeights(ground, relief, random);
    addColorTiles(ground, random);
    if (n > 33) {
        addDetail(ground, random);
        ground.shadow.side = 64;
        ground.shadow.extent = map.extent();
        ground.shadow.mask = random.bytes(64 * 64);
    } else {
        // The small map: no detail tiles (T = 0), no baked shadow.
        ground.grass.name = map.name;
        ground.grass.side = n;
    }
    addTileLayers(ground, random);
    return ground;
}

std::vector<float> loginHeights() {
    std::vector<float> heights(65 * 65);
    for (int ix = 0; ix < 65; ++ix) {
        for (int iz = 0; iz < 65; ++iz) {
            float h = 3.0f + 2.0f * std::sin(float(ix) * 0.4f) * std::cos(float(iz) * 0.52f);
            // A steep bank inside the grass rectangle: no blades there.
            if (ix > 34 && ix <= 38) h += 6.0f * float(ix - 34);
            if (ix > 38) h += 24.0f;
            heights[std::size_t(ix) * 65 + std::size_t(iz)] = h;
        }
    }
    return heights;
}

std::string loginTexture(int side, std::uint32_t format, SeededRandom& random) {
    const RgbaImage image = exactImage(side, side, format == 0 ? ntf::kA8R8G8B8 : format, random);
    if (format == 0) return writeWebp(image);
    return writeNtf(ntfTexture(image, format));
}

}  // namespace

std::array<std::array<float, 2>, 4> detailUvs(std::uint32_t orientation) {
    static constexpr std::array<std::array<std::array<float, 2>, 4>, 8> kTable = {{
        {{{0, 1}, {0, 0}, {1, 0}, {1, 1}}}, {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}},
        {{{1, 0}, {1, 1}, {0, 1}, {0, 0}}}, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {{{1, 1}, {1, 0}, {0, 0}, {0, 1}}}, {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}},
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    }};
    return kTable.at(orientation);
}

const StreamTile& ZoneGround::detailTile(int layer) const {
    const GtdTileEntry& entry = gtd.tiles.at(std::size_t(layer));
    return gtts.at(std::size_t(entry.source)).tiles.at(std::size_t(entry.tile));
}

std::vector<ZoneGround> worldGrounds(const std::vector<MapDescription>& maps, std::uint32_t seed) {
    SeededRandom random(seed ^ 0x67726e64u);
    std::vector<ZoneGround> grounds;
    for (const MapDescription& map : maps) grounds.push_back(mapGround(map, random));
    return grounds;
}

BmpSpec terrainBase(std::uint32_t seed) {
    SeededRandom random(seed ^ 0x626d7020u);
    BmpSpec spec;
    spec.image = exactImage(30, 20, ntf::kX8R8G8B8, random);
    return spec;
}

LoginGround loginGround(std::uint32_t seed) {
    SeededRandom random(seed ^ 0x6c6f6769u);
    LoginGround login;
    LoginSceneSpec& scene = login.scene;
    scene.textures = {loginTexture(64, 0, random), loginTexture(32, ntf::kA8R8G8B8, random),
                      loginTexture(32, ntf::kDxt1, random), loginTexture(32, ntf::kDxt1, random)};
    scene.colormapTexture = 0;
    scene.basemapTexture = 1;
    scene.firstTileTexture = 2;
    LoginMeshSpec quad;
    quad.texture = 1;
    quad.flags = 0x201;
    quad.vertices = {{100, 5, 100, 0, 0, 1, 0, 0, 0}, {110, 5, 100, 0, 0, 1, 1, 0, 0},
                     {110, 9, 100, 0, 0, 1, 1, 1, 0}, {100, 9, 100, 0, 0, 1, 0, 1, 0}};
    quad.indices = {0, 1, 2, 0, 2, 3};
    LoginMeshSpec marker;
    marker.flags = 0x400;
    marker.srcBlend = 2;
    marker.dstBlend = 2;
    marker.tint = {1.0f, 0.8f, 0.2f, 0.5f};
    marker.vertices = {{129, 2, 109, 0, 1, 0, 0, 0, 0}, {131, 2, 109, 0, 1, 0, 0, 0, 0}, {130, 4, 110, 0, 1, 0, 0, 0, 0}};
    marker.indices = {0, 1, 2};
    scene.meshes = {quad, marker};
    scene.heights = loginHeights();
    scene.tileWords.assign(65 * 65, 0u);
    scene.groundVertices = loginGroundVertices(scene.heights, 0.0f);
    // Cells that grow only through their second layer, and cells whose two
    // layers both forbid grass.
    for (int x = 0; x < 64; ++x) {
        for (int z = 0; z < 64; ++z) {
            const bool secondOnly = (x + z) % 3 == 0;
            const bool bare = (x + z) % 5 == 0;
            for (int k = 0; k < 6; ++k) {
                GroundVertexValues& v = scene.groundVertices[std::size_t(x * 64 + z) * 6 + std::size_t(k)];
                if (secondOnly) v[8] = 1.0f;
                if (bare) v[8] = v[11] = 1.0f;
            }
        }
    }
    LoginGrassMask grows;
    for (int bit = 0; bit < 1024; ++bit) {
        if ((bit / 32 + bit % 32) % 3 != 0) grows.bits[std::size_t(bit / 8)] |= std::uint8_t(1u << (bit % 8));
    }
    LoginGrassMask none;
    none.layer = 1;
    login.grassMasks = {grows, none};
    return login;
}

void addGroundFiles(DataFiles& files, const std::vector<ZoneGround>& grounds, const BmpSpec& base,
                    const LoginGround& login, const AssetKeyBytes& textureKey, const AssetKeyBytes& tileLayerKey) {
    std::vector<GrassMapSpec> grass;
    for (const ZoneGround& ground : grounds) {
        const std::string zone = "zones/" + ground.map;
        files[zone + ".gtd"] = writeGtd(ground.gtd);
        files[zone + ".tct"] = writeTileBundle(ground.colorTiles, textureKey);
        TltSpec tlt = ground.tlt;
        // The small map's tile layers go through the asset codec.
        if (ground.gtd.side == 33) tlt.codecKey = tileLayerKey;
        tlt.textureKey = textureKey;
        files[zone + ".tlt"] = writeTlt(tlt);
        if (!ground.shadow.mask.empty()) files[zone + ".shadow"] = writeBakedShadow(ground.shadow);
        for (const GttFile& gtt : ground.gtts) {
            if (!gtt.cached.empty()) {
                Bc1CacheSpec cache;
                cache.gttDigest = gttCacheDigest(gtt.tiles);
                for (std::size_t i = 0; i < gtt.tiles.size(); ++i) {
                    if (gtt.cached[i]) cache.records.emplace_back(bc1Chain(gtt.tiles[i].image));
                    else cache.records.emplace_back();
                }
                files["live/terrain-bc1/v1/" + gtt.path] = writeBc1Cache(cache);
            }
            files[gtt.path] = writeTileBundle(gtt.tiles, textureKey);
        }
        grass.push_back(ground.grass);
    }
    files["live/terrain-grass-v1.bin"] = writeGrassMetadata(grass);
    files["misc/terrain_base.bmp"] = writeBmp(base);
    files["live/login-greenvale-v1.bin"] = writeLoginScene(login.scene);
    files["live/login-grass-masks-v1.bin"] = writeLoginGrassMasks(login.grassMasks);
}

}  // namespace qv::testing
