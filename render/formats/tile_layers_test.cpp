// Tile layer files: the atlas and cell numbers of a sound file, each refusal
// of the strict reading, the budget edge, and the codec fallback.

#include "render/formats/tile_layers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/crypto/rc4.h"
#include "render/formats/format_settings.h"
#include "testing/gamedata/ground_seeds.h"
#include "testing/gamedata/terrain_files.h"
#include "testing/support/error_text.h"

namespace m3 {
namespace {

using qv::testing::errorText;
using qv::testing::GroundReader;
using qv::testing::StreamTile;
using qv::testing::TltRecord;
using qv::testing::TltSpec;
namespace ntf = qv::testing::ntf;

constexpr const char* kName = "zones/vezezoz.tlt";
constexpr qv::testing::AssetKeyBytes kKey = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 22, 33, 44, 55, 66};

// A 32 x 32 tile of one 4-4-4-4 colour; its red `shade`, a multiple of 17,
// comes back exactly.
StreamTile tile32(std::uint8_t shade, int side = 32) {
    return {qv::testing::solidImage(side, side, {shade, 0x11, 0x22, 0xff}), ntf::kA4R4G4B4};
}

TltRecord record(std::vector<std::array<std::uint32_t, 2>> cells, std::uint8_t shade) {
    TltRecord r;
    for (const auto& cell : cells) r.tiles.push_back({cell[0], cell[1], tile32(shade)});
    return r;
}

// Record 0 (two tiles) at patches 0 and 5, record 1 (one tile) at patch 15.
TltSpec sharedSpec() {
    TltSpec spec = qv::testing::emptyTlt(33);
    spec.records = {record({{0, 0}, {1, 0}}, 0x44), record({{7, 7}}, 0x88)};
    spec.patchRecords[0] = 0;
    spec.patchRecords[5] = 0;
    spec.patchRecords[15] = 1;
    return spec;
}

std::vector<std::uint8_t> bytesOf(const std::string& file) { return {file.begin(), file.end()}; }

std::string parseFailure(const std::string& file, std::int32_t side = 33) {
    return errorText([&] { parseTileLayers(bytesOf(file), kName, side); });
}

std::uint8_t atlasRed(const TileLayerAtlas& atlas, int number) {
    const int x = 32 * (number % atlas.tilesPerRow) + 5;
    const int y = 32 * (number / atlas.tilesPerRow) + 9;
    return atlas.pixels[(std::size_t(y) * std::size_t(atlas.width) + std::size_t(x)) * 4];
}

TEST(TileLayers, AnEmptyIndexGivesTheTransparentTile) {
    const std::string file = qv::testing::writeTlt(qv::testing::emptyTlt(33));
    EXPECT_EQ(file.size(), 4u + 4u * 16u);
    const TileLayerAtlas atlas = parseTileLayers(bytesOf(file), kName, 33);
    EXPECT_EQ(atlas.width, 32);
    EXPECT_EQ(atlas.height, 32);
    EXPECT_EQ(atlas.tilesPerRow, 1);
    EXPECT_EQ(atlas.tileCount, 0);
    EXPECT_EQ(atlas.payloadBytes, 0);
    EXPECT_EQ(atlas.pixels, std::vector<std::uint8_t>(32 * 32 * 4, 0));
    EXPECT_EQ(atlas.cellTiles, std::vector<std::int32_t>(33 * 33, 0));
    qv::testing::writeGroundSeed(GroundReader::TileLayers, "empty", file);
}

TEST(TileLayers, ASharedRecordIsPlacedOncePerReference) {
    const std::string file = qv::testing::writeTlt(sharedSpec());
    const TileLayerAtlas atlas = parseTileLayers(bytesOf(file), kName, 33);
    qv::testing::writeGroundSeed(GroundReader::TileLayers, "shared", file);
    EXPECT_EQ(atlas.tileCount, 5);
    EXPECT_EQ(atlas.tilesPerRow, 4);  // 6 numbers with the empty one
    EXPECT_EQ(atlas.width, 128);
    EXPECT_FALSE(atlas.decoded);
    EXPECT_EQ(atlas.payloadBytes, std::int64_t(file.size() - 4 - 64));
    const auto cell = [&](int x, int z) { return atlas.cellTiles[std::size_t(x) * 33 + std::size_t(z)]; };
    EXPECT_EQ(cell(0, 0), 1);    // patch 0
    EXPECT_EQ(cell(1, 0), 2);
    EXPECT_EQ(cell(8, 8), 3);    // patch 5: x 8-15, z 8-15
    EXPECT_EQ(cell(9, 8), 4);
    EXPECT_EQ(cell(31, 31), 5);  // patch 15, local (7, 7)
    EXPECT_EQ(cell(2, 0), 0);
    for (int number : {1, 2, 3, 4}) EXPECT_EQ(atlasRed(atlas, number), 0x44) << number;
    EXPECT_EQ(atlasRed(atlas, 5), 0x88);
    EXPECT_EQ(atlasRed(atlas, 0), 0);
}

struct Refusal {
    const char* name;
    std::function<std::string()> file;
    std::string failure;  // after the file name
    std::int32_t side = 33;
};

TEST(TileLayers, StrictReadingRefusals) {
    const std::string sound = qv::testing::writeTlt(sharedSpec());
    const std::uint64_t payload = 4 + 4 * 16;
    const Refusal refusals[] = {
        {"side 34", [&] { return sound; }, ": invalid terrain grid", 34},
        {"side 521", [&] { return sound; }, ": invalid terrain grid", 521},
        {"version 1",
         [] {
             TltSpec spec = sharedSpec();
             spec.version = 1;
             return qv::testing::writeTlt(spec);
         },
         ": unsupported TLT version"},
        {"two bytes", [] { return std::string("\0\0", 2); }, ": truncated at 0"},
        {"short index", [&] { return sound.substr(0, payload - 1); }, ": truncated TLT index"},
        {"address inside the index",
         [] {
             TltSpec spec = sharedSpec();
             spec.addresses = std::vector<std::int32_t>(16, 0);
             (*spec.addresses)[3] = 67;
             return qv::testing::writeTlt(spec);
         },
         ": TLT address outside record payload"},
        {"address past the file",
         [&] {
             std::string file = sound;
             const std::int32_t past = std::int32_t(file.size()) - 3;
             std::memcpy(&file[4], &past, 4);
             return file;
         },
         ": TLT address outside record payload"},
        {"address above the file size",
         [&] {
             std::string file = sound;
             const std::int32_t beyond = std::int32_t(file.size()) + 1;
             std::memcpy(&file[4], &beyond, 4);
             return file;
         },
         ": invalid count at 4: " + std::to_string(sound.size() + 1) + " (max " + std::to_string(sound.size()) + ")"},
        {"65 tiles",
         [] {
             TltSpec spec = sharedSpec();
             spec.records[1].countField = 65;
             return qv::testing::writeTlt(spec);
         },
         ""},  // filled below: the count's offset
        {"local x 8",
         [] {
             TltSpec spec = sharedSpec();
             spec.records[1].tiles[0].localX = 8;
             return qv::testing::writeTlt(spec);
         },
         ""},
        {"repeated cell",
         [] {
             TltSpec spec = sharedSpec();
             spec.records[0].tiles[1].localX = 0;
             return qv::testing::writeTlt(spec);
         },
         ": duplicate TLT local tile"},
        {"16 x 16 tile",
         [] {
             TltSpec spec = sharedSpec();
             spec.records[1].tiles[0].tile = tile32(1, 16);
             return qv::testing::writeTlt(spec);
         },
         ": unsupported TLT tile size"},
        {"gap between records",
         [] {
             TltSpec spec = sharedSpec();
             spec.records[0].after = "x";
             return qv::testing::writeTlt(spec);
         },
         ": TLT payload overlap/gap or unaddressed bytes"},
        {"byte after the last record", [&] { return sound + "x"; }, ": TLT unaddressed trailing bytes"},
        {"bytes nobody names",
         [] {
             TltSpec spec = sharedSpec();
             spec.patchRecords[15] = -1;
             return qv::testing::writeTlt(spec);
         },
         ": TLT unaddressed trailing bytes"},
        {"record inside a record",
         [&] {
             // Patch 1 points at record 0's first local x (0): a record of no
             // tiles that overlaps record 0.
             std::string file = sound;
             const std::int32_t inside = std::int32_t(payload) + 4;
             std::memcpy(&file[8], &inside, 4);
             return file;
         },
         ": TLT payload overlap/gap or unaddressed bytes"},
        {"fewer tiles than counted",
         [] {
             TltSpec spec = sharedSpec();
             spec.records[1].countField = 2;
             return qv::testing::writeTlt(spec);
         },
         ": truncated at "},  // the missing tile's local x, checked below
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const std::string file = r.file();
        const std::string failure = parseFailure(file, r.side);
        qv::testing::writeGroundSeed(GroundReader::TileLayers, r.name, file);
        const std::string name(r.name);
        if (name == "65 tiles" || name == "local x 8") {
            const bool count = name == "65 tiles";
            EXPECT_TRUE(failure.starts_with(std::string(kName) + ": invalid count at ")) << failure;
            EXPECT_TRUE(failure.ends_with(count ? ": 65 (max 64)" : ": 8 (max 7)")) << failure;
        } else if (name == "fewer tiles than counted") {
            EXPECT_EQ(failure, std::string(kName) + ": truncated at " + std::to_string(file.size()));
        } else {
            EXPECT_EQ(failure, kName + r.failure);
        }
    }
}

TEST(TileLayers, SourceAboveTheBudgetIsRefusedBeforeReading) {
    std::vector<std::uint8_t> huge(kMaxTileLayerFileBytes + 1, 0);
    EXPECT_EQ(errorText([&] { parseTileLayers(huge, kName, 33); }),
              std::string(kName) + ": TLT source exceeds bounded worker budget");
}

// 16383 tiles (255 references of a 64-tile record and one of 63) fill the
// 4096-pixel atlas exactly; one more tile is over the budget.
TEST(TileLayers, The4096AtlasHolds16383Tiles) {
    TltSpec spec = qv::testing::emptyTlt(513);
    std::vector<std::array<std::uint32_t, 2>> all;
    for (std::uint32_t i = 0; i < 64; ++i) all.push_back({i % 8, i / 8});
    spec.records = {record(all, 0x22), record(std::vector(all.begin(), all.end() - 1), 0x66)};
    for (int patch = 0; patch < 255; ++patch) spec.patchRecords[std::size_t(patch)] = 0;
    spec.patchRecords[4095] = 1;
    const TileLayerAtlas atlas = parseTileLayers(bytesOf(qv::testing::writeTlt(spec)), kName, 513);
    EXPECT_EQ(atlas.tileCount, 16383);
    EXPECT_EQ(atlas.tilesPerRow, 128);
    EXPECT_EQ(atlas.width, 4096);
    EXPECT_EQ(atlasRed(atlas, 16320), 0x22);
    EXPECT_EQ(atlasRed(atlas, 16383), 0x66);
    EXPECT_EQ(atlas.cellTiles[std::size_t(512 - 8 + 6) * 513 + (512 - 8 + 7)], 16383);

    spec.records[1] = record(all, 0x66);
    EXPECT_EQ(parseFailure(qv::testing::writeTlt(spec), 513), std::string(kName) + ": TLT atlas exceeds unchanged4096 budget");
}

TEST(TileLayers, CodecIsTriedWhenThePlainReadingFails) {
    FormatSettings settings;
    settings.tileLayerKey = AssetKey(kKey);
    installFormatSettings(settings);
    TltSpec spec = sharedSpec();
    const TileLayerAtlas plain = loadTileLayers(bytesOf(qv::testing::writeTlt(spec)), kName, 33);
    spec.codecKey = kKey;
    const std::string coded = qv::testing::writeTlt(spec);
    qv::testing::writeGroundSeed(GroundReader::TileLayers, "codec", coded);
    const TileLayerAtlas decoded = loadTileLayers(bytesOf(coded), kName, 33);
    EXPECT_TRUE(decoded.decoded);
    EXPECT_FALSE(plain.decoded);
    EXPECT_EQ(decoded.pixels, plain.pixels);
    EXPECT_EQ(decoded.cellTiles, plain.cellTiles);
    EXPECT_EQ(decoded.tileCount, 5);

    spec.version = 1;
    EXPECT_EQ(errorText([&] { loadTileLayers(bytesOf(qv::testing::writeTlt(spec)), kName, 33); }),
              std::string(kName) + ": neither plain-v0 nor own asset-codec-v0 is valid; plain=[" + kName +
                  ": unsupported TLT version]; decoded=[" + kName + ": unsupported TLT version]");
    spec.version = 0;
    spec.records[0].after = "x";  // a gap, and an odd length: 31-byte blocks
    const std::string gapped = qv::testing::writeTlt(spec);
    EXPECT_EQ(errorText([&] { loadTileLayers(bytesOf(gapped), kName, 33); }),
              std::string(kName) + ": neither plain-v0 nor own asset-codec-v0 is valid; plain=[" +
                  parseFailure(gapped) + "]; decoded=[" + kName + ": TLT payload overlap/gap or unaddressed bytes]");
    EXPECT_EQ(errorText([&] { loadTileLayers({0, 0}, kName, 33); }), "TLT codec missing plain prefix");
    installFormatSettings(FormatSettings{});
}

// Blocks of 32 bytes after the 4 plain ones for an even length, 31 for an
// odd one, each with a fresh key schedule.
TEST(TileLayers, CodecBlocksFollowTheLengthsParity) {
    FormatSettings settings;
    settings.tileLayerKey = AssetKey(kKey);
    installFormatSettings(settings);
    for (const std::size_t length : {std::size_t(4), std::size_t(68), std::size_t(67), std::size_t(100)}) {
        std::vector<std::uint8_t> bytes(length);
        for (std::size_t i = 0; i < length; ++i) bytes[i] = std::uint8_t(i * 13);
        std::vector<std::uint8_t> expected = bytes;
        const std::size_t block = length % 2 == 0 ? 32 : 31;
        for (std::size_t at = 4; at < length; at += block) {
            qv::core::rc4Transform(expected.data() + at, std::min(block, length - at), kKey);
        }
        decodeTileLayerCodec(bytes);
        EXPECT_EQ(bytes, expected) << length;
    }
    installFormatSettings(FormatSettings{});
}

}  // namespace
}  // namespace m3
