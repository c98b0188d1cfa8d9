#include "render/formats/terrain_grass.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "render/formats/byte_reader.h"

namespace m3 {
namespace {

constexpr std::int32_t kMaxMaps = 128;
constexpr std::int32_t kMaxSide = 513;
constexpr std::int32_t kMaxMaterials = 1024;
constexpr std::int32_t kMaxGttTile = 255;
constexpr float kMaxPalette = 4.0f;
constexpr std::int32_t kCheckEveryMaterials = 32;
constexpr std::int32_t kBlockCells = 4;
constexpr const char* kVezezoz = "vezezoz";

using Material = std::array<std::uint32_t, kGrassMaterialValues>;

std::string_view readName(ByteReader& reader) {
    return reader.chars(std::uint64_t(qv::core::readCount(reader, kMaxShortString)));
}

class GrassMetadata {
public:
    GrassMetadata(const qv::render::TerrainData& terrain, const std::string& mapName,
                  const std::function<void()>& check)
        : terrain_(terrain), mapName_(mapName), check_(check) {}

    // Fills the matching map's side, palette and materials into `grass`.
    void read(ByteReader& reader, TerrainGrassData& grass) {
        if (std::memcmp(reader.bytes(8).data(), kTerrainGrassMagic, 8) != 0) {
            throw std::runtime_error("Grass metadata version");
        }
        const std::int32_t maps = qv::core::readCount(reader, kMaxMaps);
        bool matched = false;
        for (std::int32_t i = 0; i < maps; ++i) {
            check_();
            const bool matches = readName(reader) == mapName_;
            const std::int32_t side = qv::core::readCount(reader, kMaxSide);
            const std::int32_t materials = qv::core::readCount(reader, kMaxMaterials);
            if (matches && matched) throw std::runtime_error("Duplicate grass map");
            std::array<float, 8> palette{};
            for (float& value : palette) {
                value = readFloat(reader);
                if (value < 0.0f || value > kMaxPalette) throw std::runtime_error("Grass palette bound");
            }
            if (matches) {
                if (side != terrain_.size || std::size_t(materials) != terrain_.detailSources.size()) {
                    throw std::runtime_error("Grass material table generation mismatch");
                }
                matched = true;
                grass.side = side;
                grass.palette = palette;
                grass.isVezezoz = mapName_ == kVezezoz;
            }
            readMaterials(reader, materials, matches ? &grass : nullptr);
        }
        reader.expectEnd();
        if (!matched) throw std::runtime_error("Grass map metadata missing");
    }

private:
    // Materials of a map; kept only for the zone's own map (`grass` set).
    void readMaterials(ByteReader& reader, std::int32_t count, TerrainGrassData* grass) {
        for (std::int32_t j = 0; j < count; ++j) {
            if (j % kCheckEveryMaterials == 0) check_();
            const std::string_view gttName = readName(reader);
            const std::int32_t tile = qv::core::readCount(reader, kMaxGttTile);
            const std::span<const std::uint8_t> values = reader.bytes(sizeof(Material));
            if (grass == nullptr) continue;
            const qv::render::DetailSource& source = terrain_.detailSources[std::size_t(j)];
            if (gttName != source.gttName || tile != source.tile) {
                throw std::runtime_error("Grass material identity mismatch");
            }
            // A tile whose GTT failed to load grows no grass.
            if (source.layer < 0) continue;
            Material& slot = grass->materials[std::size_t(j)];
            for (std::size_t k = 0; k < slot.size(); ++k) {
                slot[k] = qv::core::loadLittleEndian<std::uint32_t>(values.data() + 4 * k);
            }
        }
    }

    const qv::render::TerrainData& terrain_;
    const std::string& mapName_;
    const std::function<void()>& check_;
};

struct Bounds {
    float min[3] = {1e30f, 1e30f, 1e30f};
    float max[3] = {-1e30f, -1e30f, -1e30f};

    void widen(const float low[3], const float high[3]) {
        for (int i = 0; i < 3; ++i) {
            min[i] = std::min(min[i], low[i]);
            max[i] = std::max(max[i], high[i]);
        }
    }
};

void cutBlocks(const qv::render::TerrainData& terrain, TerrainGrassData& grass, const std::function<void()>& check) {
    const std::int32_t n = terrain.size;
    if (n < 2) return;
    std::array<bool, kGrassMaterialSlots> active{};
    for (std::size_t k = 0; k < kGrassMaterialSlots; ++k) {
        const Material& slot = grass.materials[k];
        active[k] = std::any_of(slot.begin(), slot.end(), [](std::uint32_t value) { return value != 0; });
    }
    auto grows = [&](std::int32_t x, std::int32_t z) {
        const std::uint32_t word = terrain.tileWords[std::size_t(x) * std::size_t(n) + std::size_t(z)];
        return (word & 1u) != 0 && (active[word >> 11 & 1023] || active[word >> 21 & 1023]);
    };
    for (std::int32_t bx = 0; bx < n - 1; bx += kBlockCells) {
        for (std::int32_t bz = 0; bz < n - 1; bz += kBlockCells) {
            check();
            const std::int32_t cellsX = std::min(n - 1, bx + kBlockCells) - bx;
            const std::int32_t cellsZ = std::min(n - 1, bz + kBlockCells) - bz;
            GrassBlock block;
            for (std::int32_t dz = 0; dz < cellsZ; ++dz) {
                std::uint32_t inRow = 0;
                for (std::int32_t dx = 0; dx < cellsX; ++dx) {
                    if (!grows(bx + dx, bz + dz)) continue;
                    block.mask = std::uint16_t(block.mask | 1u << (dz * 4 + dx));
                    block.rowCodes[dz] |= std::uint32_t(dx) << (2 * inRow);
                    ++inRow;
                }
                block.rowCodes[dz] |= inRow << 8;
                block.cellCount += inRow;
            }
            if (block.mask == 0) continue;
            block.maskAgain = block.mask;
            block.origin[0] = 4.0f * float(bx);
            block.origin[2] = 4.0f * float(bz);
            Bounds bounds;
            for (std::int32_t x = bx; x <= bx + cellsX; ++x) {
                for (std::int32_t z = bz; z <= bz + cellsZ; ++z) {
                    const float h = terrain.heights[std::size_t(x) * std::size_t(n) + std::size_t(z)];
                    const float low[3] = {4.0f * float(x) - 0.5f, h - 0.05f, 4.0f * float(z) - 0.5f};
                    const float high[3] = {4.0f * float(x) + 0.5f, h + 1.3f, 4.0f * float(z) + 0.5f};
                    bounds.widen(low, high);
                }
            }
            std::copy(bounds.min, bounds.min + 3, block.boundsMin);
            std::copy(bounds.max, bounds.max + 3, block.boundsMax);
            grass.blocks.push_back(block);
        }
    }
}

}  // namespace

std::shared_ptr<TerrainGrassData> loadTerrainGrass(const qv::render::TerrainData& terrain, const AssetLoader& loader,
                                                   const std::string& mapName, const std::function<void()>& check) {
    const std::size_t samples = std::size_t(std::max(terrain.size, 0)) * std::size_t(std::max(terrain.size, 0));
    if (terrain.heights.size() != samples || terrain.tileWords.size() != samples) {
        throw std::runtime_error("Missing terrain samples");
    }
    std::vector<std::uint8_t> bytes = loader(kTerrainGrassPath);
    if (bytes.size() > kMaxTerrainGrassBytes) throw std::runtime_error("Grass metadata budget");
    ByteReader reader(std::move(bytes), "Terrain grass metadata");
    auto grass = std::make_shared<TerrainGrassData>();
    GrassMetadata(terrain, mapName, check).read(reader, *grass);
    cutBlocks(terrain, *grass, check);
    if (grass->blocks.empty()) return nullptr;
    grass->heights = terrain.heights;
    grass->tileWords = terrain.tileWords;
    grass->grassState.assign(2 * samples, 0u);
    return grass;
}

}  // namespace m3
