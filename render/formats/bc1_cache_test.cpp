// The BC1 cache of a GTT: accepted only for exactly the GTT's decoded bytes
// and only when every record is sound; anything else is an empty result.

#include "render/formats/bc1_cache.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include "render/formats/format_settings.h"
#include "render/formats/textures.h"
#include "testing/gamedata/ground_seeds.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/seeded_random.h"
#include "testing/gamedata/terrain_files.h"

namespace m3 {
namespace {

using qv::testing::Bc1CacheSpec;
using qv::testing::StreamTile;
using Digest = std::array<std::uint8_t, 32>;
namespace ntf = qv::testing::ntf;

constexpr const char* kGtt = "terrain/test.gtt";
constexpr const char* kCache = "live/terrain-bc1/v1/terrain/test.gtt";

Digest opensslDigest(const std::string& bytes) {
    Digest digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return digest;
}

std::string chain(char fill) { return std::string(kBc1TileBytes, fill); }

// Decodes every tile of the GTT as the detail loader does, then asks the cache.
std::vector<qv::render::SharedBytes> lookUp(const std::string& gtt, const qv::testing::DataFiles& files) {
    ByteReader reader(std::vector<std::uint8_t>(gtt.begin(), gtt.end()), kGtt);
    std::int32_t textures = 0;
    while (reader.remaining() != 0) {
        TextureImage image;
        readStreamTexture(image, reader);
        ++textures;
    }
    return loadBc1TerrainCache(qv::testing::memoryLoader(files), kGtt, reader, textures);
}

struct CacheCase {
    const char* name;
    // Damages the description of a sound cache and returns the file.
    std::function<std::string(Bc1CacheSpec&)> write;
    std::vector<int> entries;  // per tile: the fill of its chain, 0 for none; empty: no cache
};

std::string written(const Bc1CacheSpec& spec) { return qv::testing::writeBc1Cache(spec); }

TEST(Bc1TerrainCache, UsableOnlyWhenWhole) {
    qv::testing::SeededRandom random(3);
    StreamTile webp;
    webp.image = qv::testing::exactImage(8, 8, ntf::kA8R8G8B8, random);
    const std::string gtt = qv::testing::fixtureGtt() + qv::testing::writeStreamTile(webp);
    const CacheCase cases[] = {
        {"two chains and a gap", [](Bc1CacheSpec& s) { return written(s); }, {'a', 0, 'c'}},
        {"no chains",
         [](Bc1CacheSpec& s) {
             s.records = {std::nullopt, std::nullopt, std::nullopt};
             return written(s);
         },
         {0, 0, 0}},
        {"stale digest",
         [](Bc1CacheSpec& s) {
             s.gttDigest[0] ^= 1;
             return written(s);
         },
         {}},
        {"flag 2",
         [](Bc1CacheSpec& s) {
             s.flagOverride = 2;
             return written(s);
         },
         {}},
        {"count one short",
         [](Bc1CacheSpec& s) {
             s.countField = 2;
             return written(s);
         },
         {}},
        {"count over 256",
         [](Bc1CacheSpec& s) {
             s.countField = 257;
             return written(s);
         },
         {}},
        {"magic", [](Bc1CacheSpec& s) { return "LQBC1002" + written(s).substr(8); }, {}},
        {"short chain", [](Bc1CacheSpec& s) { return written(s).substr(0, 44 + 2 * 10937); }, {}},
        {"byte after the records",
         [](Bc1CacheSpec& s) {
             s.records = {std::nullopt, std::nullopt, std::nullopt};
             return written(s) + "x";
         },
         {}},
        // 44 + 3 x 10,937 bytes is the most three tiles allow; one more byte
        // is refused before anything is read.
        {"three chains at the bound",
         [](Bc1CacheSpec& s) {
             s.records[1] = chain('b');
             return written(s);
         },
         {'a', 'b', 'c'}},
        {"one byte over the bound",
         [](Bc1CacheSpec& s) {
             s.records[1] = chain('b');
             return written(s) + "x";
         },
         {}},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bc1CacheSpec spec;
        spec.gttDigest = opensslDigest(gtt);
        spec.records = {chain('a'), std::nullopt, chain('c')};
        const std::string file = c.write(spec);
        const std::vector<qv::render::SharedBytes> entries = lookUp(gtt, {{kGtt, gtt}, {kCache, file}});
        qv::testing::writeGroundSeed(qv::testing::GroundReader::Bc1Cache, c.name, file);
        ASSERT_EQ(entries.size(), c.entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (c.entries[i] == 0) {
                EXPECT_EQ(entries[i], nullptr) << i;
                continue;
            }
            ASSERT_NE(entries[i], nullptr) << i;
            EXPECT_EQ(*entries[i], std::vector<std::uint8_t>(kBc1TileBytes, std::uint8_t(c.entries[i])));
        }
    }
    EXPECT_TRUE(lookUp(gtt, {{kGtt, gtt}}).empty());  // no cache file
}

// Version 7 tiles are deciphered where they lie, and the digest covers the
// GTT as the decoder left it.
TEST(Bc1TerrainCache, DigestCoversVersion7TilesDeciphered) {
    FormatSettings settings;
    settings.textureKey = AssetKey{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    installFormatSettings(settings);
    qv::testing::SeededRandom random(9);
    std::vector<StreamTile> tiles(2);
    for (StreamTile& tile : tiles) {
        tile.format = ntf::kDxt1;
        tile.version = 7;
        tile.image = qv::testing::exactImage(16, 16, ntf::kDxt1, random);
    }
    tiles[1].format = ntf::kR5G6B5;
    tiles[1].image = qv::testing::exactImage(16, 16, ntf::kR5G6B5, random);
    const std::string stored = qv::testing::writeTileBundle(tiles, qv::testing::AssetKeyBytes(*settings.textureKey));
    ASSERT_NE(stored, qv::testing::writeTileBundle(tiles));

    Bc1CacheSpec spec;
    spec.records = {chain('x'), chain('y')};
    spec.gttDigest = qv::testing::gttCacheDigest(tiles);
    EXPECT_EQ(spec.gttDigest, opensslDigest(qv::testing::writeTileBundle(tiles)));
    EXPECT_EQ(lookUp(stored, {{kCache, qv::testing::writeBc1Cache(spec)}}).size(), 2u);
    spec.gttDigest = opensslDigest(stored);
    EXPECT_TRUE(lookUp(stored, {{kCache, qv::testing::writeBc1Cache(spec)}}).empty());
    installFormatSettings(FormatSettings{});
}

}  // namespace
}  // namespace m3
