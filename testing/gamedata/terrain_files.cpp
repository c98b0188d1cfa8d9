#include "testing/gamedata/terrain_files.h"

#include <algorithm>
#include <cmath>

#include "core/crypto/rc4.h"
#include "core/crypto/sha256.h"
#include "render/formats/format_settings.h"
#include "testing/gamedata/byte_writer.h"
#include "testing/gamedata/seeded_random.h"
#include "testing/gamedata/zone_files.h"

namespace qv::testing {
namespace {

std::uint64_t patchCount(int side) {
    const std::uint64_t perSide = std::uint64_t(side - 1) / 8;
    return perSide * perSide;
}

std::uint64_t headerBytes(const GtdSpec& spec) {
    const std::uint64_t name = spec.name.size();
    switch (spec.header) {
        case GtdSpec::Header::Named: return 4 + name + 4;
        case GtdSpec::Header::NamedWithVersion: return 4 + name + 8;
        case GtdSpec::Header::Versioned: return 8 + name + 4;
    }
    return 0;
}

std::uint32_t storedCount(std::uint32_t value, bool masked) {
    return masked ? maskCount(value, *m3::formatSettings()) : value;
}

void writeHeader(ByteWriter& out, const GtdSpec& spec) {
    const std::uint32_t side =
        spec.sideField.value_or(storedCount(std::uint32_t(spec.side), spec.maskedSide));
    switch (spec.header) {
        case GtdSpec::Header::Named:
            out.string(spec.name).u32(side);
            break;
        case GtdSpec::Header::NamedWithVersion:
            out.string(spec.name).u32(spec.version).u32(side);
            break;
        case GtdSpec::Header::Versioned:
            out.u32(spec.version).string(spec.name).u32(side);
            break;
    }
}

std::array<float, 3> sunDirection(float hour) {
    const float angle = hour / 24.0f * 6.2831855f + 4.712389f;
    const float x = std::cos(angle);
    const float y = std::sin(angle);
    const float z = 0.3f;
    const float length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

void appendDigest(ByteWriter& out, const std::array<std::uint8_t, 32>& digest) {
    out.append(std::span<const std::uint8_t>(digest.data(), digest.size()));
}

}  // namespace

GtdSpec flatGtd(int side) {
    GtdSpec spec;
    spec.side = side;
    spec.heights.assign(std::size_t(side) * std::size_t(side), 0.0f);
    spec.tileWords.assign(spec.heights.size(), 0u);
    return spec;
}

std::uint64_t gtdDetailOffset(const GtdSpec& spec) {
    const std::uint64_t samples = std::uint64_t(spec.side) * std::uint64_t(spec.side);
    return headerBytes(spec) + 9 * samples + 8 * patchCount(spec.side) + 260;
}

std::uint64_t gtdExtendedOffset(const GtdSpec& spec) { return gtdDetailOffset(spec) + 4 * patchCount(spec.side); }

std::string writeGtd(const GtdSpec& spec) {
    ByteWriter out;
    writeHeader(out, spec);
    for (std::size_t i = 0; i < spec.heights.size(); ++i) {
        out.f32(spec.heights[i]).u32(i < spec.tileWords.size() ? spec.tileWords[i] : 0u);
    }
    SeededRandom random(spec.fillerSeed);
    const std::uint64_t samples = std::uint64_t(spec.side) * std::uint64_t(spec.side);
    out.filler(std::size_t(samples + 8 * patchCount(spec.side) + 260), random);
    if (spec.layout == GtdSpec::Layout::Extended) {
        std::string words = spec.patchWords;
        words.resize(std::size_t(4 * patchCount(spec.side)), '\0');
        out.append(words);
    }
    const std::uint32_t tiles = spec.tileField.value_or(storedCount(std::uint32_t(spec.tiles.size()), spec.maskedCounts));
    out.u32(tiles);
    if (tiles != 0 || spec.sourceField) {
        out.u32(spec.sourceField.value_or(storedCount(std::uint32_t(spec.gttNames.size()), spec.maskedCounts)));
    }
    for (const std::string& name : spec.gttNames) {
        std::string field = name;
        field.resize(260, '\0');
        out.append(field);
    }
    for (const GtdTileEntry& tile : spec.tiles) {
        out.u16(std::uint16_t(tile.source)).u16(std::uint16_t(tile.tile));
    }
    out.append(spec.tail);
    return out.take();
}

std::string emptyWaterTail(const std::string& first, const std::string& second) {
    WaterSectionSpec water;
    water.riverSection = first;
    water.pondSection = second;
    return writeWaterSection(water);
}

std::uint32_t tileWord(bool detail, std::uint32_t firstOrientation, std::uint32_t secondOrientation,
                       std::uint32_t firstTile, std::uint32_t secondTile) {
    return (detail ? 1u : 0u) | (firstOrientation & 31) << 1 | (secondOrientation & 31) << 6 |
           (firstTile & 1023) << 11 | (secondTile & 1023) << 21;
}

RgbaImage solidImage(int width, int height, std::array<std::uint8_t, 4> rgba) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.reserve(std::size_t(width) * std::size_t(height) * 4);
    for (int i = 0; i < width * height; ++i) image.pixels.append(reinterpret_cast<const char*>(rgba.data()), 4);
    return image;
}

std::string writeStreamTile(const StreamTile& tile, const std::optional<AssetKeyBytes>& textureKey) {
    if (tile.format == 0) return writeWebp(tile.image);
    return writeStreamTexture(tile.image, tile.format, tile.mipmaps, tile.version, textureKey);
}

std::string writeTileBundle(const std::vector<StreamTile>& tiles, const std::optional<AssetKeyBytes>& textureKey) {
    std::string out;
    for (const StreamTile& tile : tiles) out += writeStreamTile(tile, textureKey);
    return out;
}

TltSpec emptyTlt(int side) {
    TltSpec spec;
    spec.side = side;
    spec.patchRecords.assign(std::size_t(patchCount(side)), -1);
    return spec;
}

std::string writeTlt(const TltSpec& spec) {
    const std::uint64_t indexEnd = 4 + 4 * spec.patchRecords.size();
    std::vector<std::string> records;
    std::vector<std::int32_t> starts;
    std::uint64_t at = indexEnd;
    for (const TltRecord& record : spec.records) {
        ByteWriter bytes;
        bytes.count(record.countField.value_or(std::int32_t(record.tiles.size())));
        for (const TltTile& tile : record.tiles) {
            bytes.u32(tile.localX).u32(tile.localZ).append(writeStreamTile(tile.tile, spec.textureKey));
        }
        starts.push_back(std::int32_t(at));
        at += bytes.size() + record.after.size();
        records.push_back(bytes.take() + record.after);
    }
    ByteWriter out;
    out.i32(spec.version);
    if (spec.addresses) {
        for (std::int32_t address : *spec.addresses) out.i32(address);
    } else {
        for (int record : spec.patchRecords) out.i32(record < 0 ? 0 : starts[std::size_t(record)]);
    }
    for (const std::string& record : records) out.append(record);
    std::string bytes = out.take();
    if (spec.codecKey) applyTileLayerCodec(bytes, *spec.codecKey);
    return bytes;
}

void applyTileLayerCodec(std::string& bytes, const AssetKeyBytes& key) {
    const std::size_t block = bytes.size() % 2 == 0 ? 32 : 31;
    for (std::size_t at = 4; at < bytes.size(); at += block) {
        core::rc4Transform(reinterpret_cast<std::uint8_t*>(bytes.data()) + at, std::min(block, bytes.size() - at),
                           key);
    }
}

std::string bc1Chain(const RgbaImage& tile) {
    std::string chain;
    RgbaImage level = tile;
    for (int i = 0; i < 8; ++i) {
        chain += encodeTopLevel(level, ntf::kDxt1);
        level = halvedImage(level);
    }
    return chain;
}

std::string writeBc1Cache(const Bc1CacheSpec& spec) {
    ByteWriter out;
    out.append("LQBC1001");
    appendDigest(out, spec.gttDigest);
    out.count(spec.countField.value_or(std::int32_t(spec.records.size())));
    for (const std::optional<std::string>& record : spec.records) {
        if (!record) {
            out.u8(0);
            continue;
        }
        out.u8(spec.flagOverride.value_or(1)).append(*record);
    }
    return out.take();
}

std::array<std::uint8_t, 32> gttCacheDigest(const std::vector<StreamTile>& tiles) {
    const std::string decoded = writeTileBundle(tiles);
    return core::sha256(decoded.data(), decoded.size());
}

std::string writeBakedShadow(const BakedShadowSpec& spec) {
    ByteWriter out;
    out.append(spec.magic).count(spec.side).f32(spec.extent).append(spec.mask);
    return out.take();
}

StaticShadowSpec staticShadowSpec(const std::string& zone, float extent,
                                  const std::array<std::uint8_t, 32>& sourceGraphDigest, std::uint32_t seed) {
    StaticShadowSpec spec;
    spec.algorithmDigest = m3::formatSettings()->shadowAlgorithmDigest;
    spec.extent = extent;
    spec.identity = zone;
    spec.sourceGraphDigest = sourceGraphDigest;
    SeededRandom random(seed);
    spec.mask.resize(std::size_t(spec.side) * std::size_t(spec.side));
    // Soft blobs of shade: runs of one value, so the mask compresses in a pack.
    for (std::size_t i = 0; i < spec.mask.size(); i += 256) {
        spec.mask.replace(i, 256, 256, char(random.byte() & 0xf0));
    }
    return spec;
}

std::string writeStaticShadow(const StaticShadowSpec& spec) {
    ByteWriter out;
    out.append(spec.magic).u32(spec.algorithmRevision).u32(spec.qualityRevision);
    appendDigest(out, spec.algorithmDigest);
    out.count(spec.side).f32(spec.extent).f32(spec.sunHour);
    const std::array<float, 3> direction = spec.direction.value_or(sunDirection(spec.sunHour));
    out.floats(std::span<const float>(direction.data(), direction.size()));
    out.f32(spec.quality).string(spec.identity);
    appendDigest(out, spec.sourceGraphDigest);
    appendDigest(out, spec.maskDigest.value_or(core::sha256(spec.mask.data(), spec.mask.size())));
    out.append(spec.mask).append(spec.trailing);
    return out.take();
}

std::string writeGrassMetadata(const std::vector<GrassMapSpec>& maps, const std::string& magic) {
    ByteWriter out;
    out.append(magic).count(std::int32_t(maps.size()));
    for (const GrassMapSpec& map : maps) {
        out.string(map.name).count(map.side).count(std::int32_t(map.materials.size()));
        out.floats(std::span<const float>(map.palette.data(), map.palette.size()));
        for (const GrassMaterialSpec& material : map.materials) {
            out.string(material.gttName).u32(material.tile);
            for (std::uint32_t value : material.values) out.u32(value);
        }
    }
    return out.take();
}

std::string writeBmp(const BmpSpec& spec) {
    const RgbaImage& image = spec.image;
    const std::size_t stride = (std::size_t(image.width) * 3 + 3) & ~std::size_t(3);
    const std::int32_t pixelOffset = 14 + spec.headerSize;
    ByteWriter out;
    out.append(spec.signature);
    out.u32(std::uint32_t(std::size_t(pixelOffset) + stride * std::size_t(image.height))).u32(0);
    out.i32(pixelOffset).i32(spec.headerSize).i32(image.width);
    out.i32(spec.heightField.value_or(spec.bottomUp ? image.height : -image.height));
    out.u16(spec.planes).u16(spec.bitsPerPixel).i32(spec.compression);
    out.zeros(std::size_t(std::max(0, spec.headerSize - 20)));
    for (int row = 0; row < image.height; ++row) {
        const int y = spec.bottomUp ? image.height - 1 - row : row;
        std::string line;
        for (int x = 0; x < image.width; ++x) {
            const auto texel = image.texel(x, y);
            line += char(texel[2]);
            line += char(texel[1]);
            line += char(texel[0]);
        }
        line.resize(stride, '\0');
        out.append(line);
    }
    return out.take();
}

}  // namespace qv::testing
