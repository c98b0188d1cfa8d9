#include "render/formats/tile_layers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <stdexcept>

#include "core/crypto/rc4.h"
#include "render/formats/byte_reader.h"
#include "render/formats/format_settings.h"
#include "render/formats/textures.h"

namespace m3 {
namespace {

constexpr std::int32_t kVersion = 0;
constexpr std::int32_t kMaxRecordTiles = 64;
constexpr std::int32_t kMaxLocal = 7;
constexpr std::int32_t kTileSide = 32;
constexpr std::size_t kTilePixelBytes = 32 * 32 * 4;
constexpr std::uint64_t kPlainPrefix = 4;
constexpr const char* kMissingPrefix = "TLT codec missing plain prefix";

class TileLayerFile {
public:
    TileLayerFile(const std::vector<std::uint8_t>& bytes, const std::string& name, std::int32_t side)
        : bytes_(bytes), name_(name), side_(side), reader_(ByteReader::over(bytes, name)) {}

    TileLayerAtlas parse() {
        if (side_ < 33 || side_ > 513 || side_ % 8 != 1) fail(": invalid terrain grid");
        if (bytes_.size() > kMaxTileLayerFileBytes) fail(": TLT source exceeds bounded worker budget");
        if (reader_.i32le() != kVersion) fail(": unsupported TLT version");
        patchesPerSide_ = (side_ - 1) / 8;
        const std::uint64_t patches = std::uint64_t(patchesPerSide_) * std::uint64_t(patchesPerSide_);
        payloadStart_ = 4 + 4 * patches;
        if (bytes_.size() < payloadStart_) fail(": truncated TLT index");
        readIndex(patches);
        const std::int32_t budget = countTiles();
        allocate(budget);
        for (std::size_t k = 0; k < addresses_.size(); ++k) {
            if (addresses_[k] != 0) placeRecord(k, std::uint64_t(addresses_[k]));
        }
        if (budget != atlas_.tileCount + 1) fail(": incomplete TLT record count");
        checkCoverage();
        return std::move(atlas_);
    }

private:
    [[noreturn]] void fail(const char* text) const { throw std::runtime_error(name_ + text); }

    void readIndex(std::uint64_t patches) {
        const std::int32_t fileSize = std::int32_t(bytes_.size());
        addresses_ = readCounts(reader_, patches, fileSize);
        for (std::int32_t address : addresses_) {
            if (address != 0 && (std::uint64_t(address) < payloadStart_ || address > fileSize - 4)) {
                fail(": TLT address outside record payload");
            }
        }
    }

    // The atlas size comes from the counts alone, so it is allocated once.
    std::int32_t countTiles() {
        std::int32_t budget = 1;
        for (std::int32_t address : addresses_) {
            if (address == 0) continue;
            reader_.seek(std::uint64_t(address));
            budget += qv::core::readCount(reader_, kMaxRecordTiles);
            if (budget > kMaxAtlasTiles) fail(": TLT atlas exceeds unchanged4096 budget");
        }
        return budget;
    }

    void allocate(std::int32_t budget) {
        std::int32_t perRow = 1;
        if (budget >= 2) {
            while (perRow * perRow < budget) perRow *= 2;
        }
        budget_ = budget;
        atlas_.tilesPerRow = perRow;
        atlas_.width = atlas_.height = kTileSide * perRow;
        atlas_.pixels.assign(std::size_t(atlas_.width) * std::size_t(atlas_.height) * 4, 0);
        atlas_.cellTiles.assign(std::size_t(side_) * std::size_t(side_), 0);
    }

    // The decoder never changes the bytes it reads, so a shared record parses
    // the same for every patch that names it.
    void placeRecord(std::size_t patch, std::uint64_t address) {
        reader_.seek(address);
        const std::int32_t count = qv::core::readCount(reader_, kMaxRecordTiles);
        std::uint64_t seen = 0;
        const std::size_t cellX = 8 * (patch % std::size_t(patchesPerSide_));
        const std::size_t cellZ = 8 * (patch / std::size_t(patchesPerSide_));
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t localX = qv::core::readCount(reader_, kMaxLocal);
            const std::int32_t localZ = qv::core::readCount(reader_, kMaxLocal);
            const std::uint64_t bit = std::uint64_t(1) << (localX * 8 + localZ);
            if (seen & bit) fail(": duplicate TLT local tile");
            seen |= bit;
            readStreamTexture(tile_, reader_);
            if (tile_.width != kTileSide || tile_.height != kTileSide) fail(": unsupported TLT tile size");
            if (tile_.pixels.size() != kTilePixelBytes) fail(": incomplete TLT tile pixels");
            const std::int32_t number = ++atlas_.tileCount;
            if (number >= budget_) fail(": inconsistent TLT record count");
            atlas_.cellTiles[(cellX + std::size_t(localX)) * std::size_t(side_) + cellZ + std::size_t(localZ)] = number;
            copyIntoAtlas(number);
        }
        const std::uint64_t end = reader_.position();
        const auto [known, first] = recordEnds_.emplace(address, end);
        if (!first && known->second != end) fail(": inconsistent shared TLT record");
    }

    void copyIntoAtlas(std::int32_t number) {
        const std::size_t rowBytes = std::size_t(atlas_.width) * 4;
        const std::size_t x = std::size_t(kTileSide) * std::size_t(number % atlas_.tilesPerRow);
        const std::size_t y = std::size_t(kTileSide) * std::size_t(number / atlas_.tilesPerRow);
        for (std::size_t r = 0; r < std::size_t(kTileSide); ++r) {
            std::memcpy(atlas_.pixels.data() + (y + r) * rowBytes + x * 4, tile_.pixels.data() + r * kTileSide * 4,
                        kTileSide * 4);
        }
    }

    void checkCoverage() {
        std::uint64_t expected = payloadStart_;
        for (const auto& [address, end] : recordEnds_) {
            if (address != expected) fail(": TLT payload overlap/gap or unaddressed bytes");
            if (end < address || end > bytes_.size()) fail(": TLT record outside file");
            expected = end;
        }
        if (expected != bytes_.size()) fail(": TLT unaddressed trailing bytes");
        atlas_.payloadBytes = std::int64_t(expected - payloadStart_);
    }

    const std::vector<std::uint8_t>& bytes_;
    const std::string& name_;
    const std::int32_t side_;
    ByteReader reader_;
    std::int32_t patchesPerSide_ = 0;
    std::uint64_t payloadStart_ = 0;
    std::vector<std::int32_t> addresses_;
    std::int32_t budget_ = 0;
    std::map<std::uint64_t, std::uint64_t> recordEnds_;  // address -> end, in address order
    TextureImage tile_;
    TileLayerAtlas atlas_;
};

}  // namespace

TileLayerAtlas parseTileLayers(const std::vector<std::uint8_t>& bytes, const std::string& name, std::int32_t side) {
    return TileLayerFile(bytes, name, side).parse();
}

void decodeTileLayerCodec(std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < kPlainPrefix) throw std::runtime_error(kMissingPrefix);
    const std::shared_ptr<const FormatSettings> settings = formatSettings();
    if (!settings->tileLayerKey) throw std::runtime_error("TLT codec key not installed");
    const std::size_t block = bytes.size() % 2 == 0 ? 32 : 31;
    for (std::size_t at = kPlainPrefix; at < bytes.size(); at += block) {
        qv::core::rc4Transform(bytes.data() + at, std::min(block, bytes.size() - at), *settings->tileLayerKey);
    }
}

TileLayerAtlas loadTileLayers(std::vector<std::uint8_t> bytes, const std::string& name, std::int32_t side) {
    std::string plainFailure;
    try {
        return parseTileLayers(bytes, name, side);
    } catch (const std::exception& plain) {
        plainFailure = plain.what();
    }
    if (bytes.size() < kPlainPrefix) throw std::runtime_error(kMissingPrefix);
    try {
        decodeTileLayerCodec(bytes);
        TileLayerAtlas atlas = parseTileLayers(bytes, name, side);
        atlas.decoded = true;
        return atlas;
    } catch (const std::exception& decoded) {
        throw std::runtime_error(name + ": neither plain-v0 nor own asset-codec-v0 is valid; plain=[" + plainFailure +
                                 "]; decoded=[" + decoded.what() + "]");
    }
}

}  // namespace m3
