#pragma once

// Writers of a zone's ground files: the GTD (header, heights, detail tables),
// colour and detail tile bundles (TCT, GTT), tile layers (TLT, plain or
// through the asset codec), the BC1 cache of a GTT, the baked ".shadow"
// (KSB1), the static shadow cache (KSB2), the terrain grass metadata and the
// terrain base bitmap. Each writes the fields as its spec gives them, so a
// test can damage any one; defaults make a well-formed file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/gamedata/textures.h"

namespace qv::testing {

// ---- GTD -------------------------------------------------------------------

// One detail tile entry: the GTT (index into the names) and the tile in it.
struct GtdTileEntry {
    std::int16_t source = 0;
    std::int16_t tile = 0;
};

struct GtdSpec {
    // The three header forms: name length, name, side; name length, name,
    // version, side; version, name length, name, side.
    enum class Header { Named, NamedWithVersion, Versioned };
    enum class Layout { Plain, Extended };

    Header header = Header::Named;
    std::string name = "vezezoz";
    std::uint32_t version = 1;  // at most 2 to read as a version
    int side = 33;
    bool maskedSide = false;
    // Written in place of the side when set.
    std::optional<std::uint32_t> sideField;
    // side * side each, index x * side + z.
    std::vector<float> heights;
    std::vector<std::uint32_t> tileWords;
    // The bytes nobody reads (one per sample, 8 per patch, 260) are filler
    // from this seed, so a reader that skips the wrong amount meets data.
    std::uint32_t fillerSeed = 1;
    Layout layout = Layout::Plain;
    // The extended layout's 4 bytes per patch (zeros when shorter).
    std::string patchWords;
    bool maskedCounts = false;
    // Written in place of T or S when set; S is written only when T (as
    // written) is not 0 unless `sourceField` is set.
    std::optional<std::uint32_t> tileField;
    std::optional<std::uint32_t> sourceField;
    std::vector<std::string> gttNames;  // zero-padded to 260 bytes
    std::vector<GtdTileEntry> tiles;
    // Everything after the last tile entry (the lights and water).
    std::string tail;
};

// A flat grid of `side` samples at height 0 with zero tile words.
GtdSpec flatGtd(int side);
std::string writeGtd(const GtdSpec& spec);
// Where the detail section starts (D) and where the extended layout's tables
// start (E = D + 4 bytes per patch).
std::uint64_t gtdDetailOffset(const GtdSpec& spec);
std::uint64_t gtdExtendedOffset(const GtdSpec& spec);
// The lights and water block of the empty-tail layout: no lights, two water
// entries named as given with flag 0 and no items.
std::string emptyWaterTail(const std::string& first = "river", const std::string& second = "pond");

// A tile word: detail flag, two UV orientations (0-7) and two tile numbers.
std::uint32_t tileWord(bool detail, std::uint32_t firstOrientation, std::uint32_t secondOrientation,
                       std::uint32_t firstTile, std::uint32_t secondTile);

// ---- Tile bundles (TCT colour tiles, GTT detail tiles) ----------------------

// An image of one colour.
RgbaImage solidImage(int width, int height, std::array<std::uint8_t, 4> rgba);

// One stream texture of a bundle: a lossless WebP stream (format 0) or a
// stream record in DXT1/3/5 or a 16-bit format, version 3 or 7.
struct StreamTile {
    RgbaImage image;
    std::uint32_t format = 0;
    bool mipmaps = false;
    std::uint8_t version = 3;
};

// Version 7 records are enciphered with `textureKey`; without one they are
// written in the clear, as a decoder that deciphers in place leaves them.
std::string writeStreamTile(const StreamTile& tile, const std::optional<AssetKeyBytes>& textureKey = std::nullopt);
// The tiles back to back, nothing else (a TCT in column-major tile order, or
// a GTT).
std::string writeTileBundle(const std::vector<StreamTile>& tiles,
                            const std::optional<AssetKeyBytes>& textureKey = std::nullopt);

// ---- TLT ---------------------------------------------------------------------

struct TltTile {
    std::uint32_t localX = 0;
    std::uint32_t localZ = 0;
    StreamTile tile;  // 32 x 32
};

struct TltRecord {
    std::vector<TltTile> tiles;
    std::optional<std::int32_t> countField;  // in place of the tile count
    std::string after;  // bytes after the record that belong to none
};

struct TltSpec {
    int side = 33;
    std::int32_t version = 0;
    // One entry per 8 x 8-cell patch: the record it names, or -1 for none.
    std::vector<int> patchRecords;
    std::vector<TltRecord> records;  // laid out in this order after the index
    // Written in place of the computed addresses when set.
    std::optional<std::vector<std::int32_t>> addresses;
    // Stored through the asset codec with this key.
    std::optional<AssetKeyBytes> codecKey;
    // Enciphers the version 7 tiles.
    std::optional<AssetKeyBytes> textureKey;
};

// An index of `side`'s patches naming no record.
TltSpec emptyTlt(int side);
std::string writeTlt(const TltSpec& spec);
// The asset codec: the first 4 bytes plain, then RC4 blocks of 32 bytes (31
// for an odd length), each with a fresh key schedule. Its own inverse.
void applyTileLayerCodec(std::string& bytes, const AssetKeyBytes& key);

// ---- BC1 cache -------------------------------------------------------------

inline constexpr std::size_t kBc1ChainBytes = 10936;

// A tile's eight BC1 levels (128 x 128 down to 1 x 1), each level the
// previous one halved by a box filter.
std::string bc1Chain(const RgbaImage& tile);
// "LQBC1001", the digest, the record count (the number of records unless set)
// and per record a flag with the chain (an empty optional writes flag 0).
struct Bc1CacheSpec {
    std::array<std::uint8_t, 32> gttDigest{};
    std::optional<std::int32_t> countField;
    std::vector<std::optional<std::string>> records;
    std::optional<std::uint8_t> flagOverride;  // written for every present record
};
std::string writeBc1Cache(const Bc1CacheSpec& spec);
// The digest a cache carries for a GTT of `tiles`: SHA-256 of the file as the
// reader holds it once every tile is decoded (version 7 payloads deciphered).
std::array<std::uint8_t, 32> gttCacheDigest(const std::vector<StreamTile>& tiles);

// ---- Shadows ----------------------------------------------------------------

// ".shadow": "KSB1", side, extent, side * side mask bytes.
struct BakedShadowSpec {
    std::string magic = "KSB1";
    std::int32_t side = 64;
    float extent = 128.0f;
    std::string mask;  // side * side bytes unless damaged
};
std::string writeBakedShadow(const BakedShadowSpec& spec);

// ".shadow2": the static shadow cache. The direction defaults to the one the
// sun hour gives and the mask digest to the mask's SHA-256.
struct StaticShadowSpec {
    std::string magic = "KSB2";
    std::uint32_t algorithmRevision = 2;
    std::uint32_t qualityRevision = 1;
    std::array<std::uint8_t, 32> algorithmDigest{};  // set from the format settings by staticShadowSpec
    std::int32_t side = 4096;
    float extent = 512.0f;
    float sunHour = 13.0f;
    std::optional<std::array<float, 3>> direction;
    float quality = 2.0f;
    std::string identity = "vezezoz";
    std::array<std::uint8_t, 32> sourceGraphDigest{};
    std::optional<std::array<std::uint8_t, 32>> maskDigest;
    std::string mask;
    std::string trailing;
};
// A well-formed cache of a 4096 x 4096 mask filled from `seed`.
StaticShadowSpec staticShadowSpec(const std::string& zone, float extent,
                                  const std::array<std::uint8_t, 32>& sourceGraphDigest, std::uint32_t seed = 7);
std::string writeStaticShadow(const StaticShadowSpec& spec);

// ---- Terrain grass metadata -------------------------------------------------

struct GrassMaterialSpec {
    std::string gttName;
    std::uint32_t tile = 0;
    std::array<std::uint32_t, 32> values{};
};

struct GrassMapSpec {
    std::string name;
    std::int32_t side = 0;
    std::array<float, 8> palette{};
    std::vector<GrassMaterialSpec> materials;
};

std::string writeGrassMetadata(const std::vector<GrassMapSpec>& maps, const std::string& magic = "QVGRASS1");

// ---- Terrain base bitmap ----------------------------------------------------

struct BmpSpec {
    RgbaImage image;  // alpha is not stored
    bool bottomUp = true;
    std::string signature = "BM";
    std::int32_t headerSize = 40;
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 24;
    std::int32_t compression = 0;
    std::optional<std::int32_t> heightField;  // in place of +-height
};
std::string writeBmp(const BmpSpec& spec);

}  // namespace qv::testing
