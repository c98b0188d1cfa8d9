#include "render/formats/gtd.h"

#include <cstring>
#include <stdexcept>

#include "render/formats/asset_path.h"
#include "render/formats/format_settings.h"

namespace m3 {
namespace {

constexpr std::int32_t kMaxHeaderName = 512;
constexpr std::uint32_t kMaxHeaderVersion = 2;
constexpr std::int32_t kSides[] = {33, 65, 129, 257, 513};
constexpr std::uint64_t kUnreadBlock = 260;
// The empty lights and water block of the empty-tail layout.
constexpr std::int32_t kMaxTailItems = 100000;
constexpr std::uint32_t kMaxTailFlag = 1;

std::uint64_t patchCount(std::int32_t side) {
    const std::uint64_t perSide = std::uint64_t(side - 1) / 8;
    return perSide * perSide;
}

std::uint32_t readEncodedCount(ByteReader& reader, const FormatSettings& settings) {
    return settings.decodeCount(readU32(reader));
}

// The extended layout's probe: every name a ".gtt" path of more than four
// characters. Reads with `reader`, whose position is the caller's to restore.
void checkExtendedNames(ByteReader& reader, std::uint32_t sources) {
    for (std::uint32_t i = 0; i < sources; ++i) {
        const std::string name = readGttName(reader);
        if (name.size() <= 4 || !name.ends_with(".gtt")) {
            throw std::runtime_error("Invalid extended GTD texture table");
        }
    }
}

// The empty-tail layout after T = 0: no lights, two water entries with a
// non-empty name, a 0/1 flag and no items, and nothing after them. Any rule
// that fails, a short file included, only means "not this layout".
bool isEmptyTail(ByteReader& reader) {
    try {
        if (qv::core::readCount(reader, kMaxTailItems) != 0) return false;
        for (int entry = 0; entry < 2; ++entry) {
            const std::int32_t nameLength = qv::core::readCount(reader, kMaxShortString);
            if (nameLength < 1) return false;
            reader.skip(std::uint64_t(nameLength));
            if (readU32(reader) > kMaxTailFlag) return false;
            if (readU32(reader) != 0) return false;
        }
        return reader.remaining() == 0;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Opens the GTD for the two table-only entry points: header, side check,
// detail table.
ByteReader openDetailTable(const AssetLoader& loader, const std::string& gtdPath, std::int32_t& tiles,
                           std::int32_t& sources) {
    ByteReader reader(std::vector<std::uint8_t>{}, std::string{});
    openAssetReader(loader, reader, gtdPath);
    const std::int32_t side = readGtdHeader(reader);
    checkDetailTerrainSide(side);
    readGtdDetailTable(reader, side, tiles, sources);
    return reader;
}

}  // namespace

std::int32_t readGtdHeader(ByteReader& reader) {
    const std::int32_t first = qv::core::readCount(reader, kMaxHeaderName);
    std::uint32_t stored = 0;
    if (first > std::int32_t(kMaxHeaderVersion)) {
        reader.skip(std::uint64_t(first));
        stored = readU32(reader);
        // A value this small was a version, and the side follows it.
        if (stored <= kMaxHeaderVersion) stored = readU32(reader);
    } else {
        reader.skip(std::uint64_t(qv::core::readCount(reader, kMaxShortString)));
        stored = readU32(reader);
    }
    const std::uint32_t side = formatSettings()->decodeCount(stored);
    for (std::int32_t accepted : kSides) {
        if (side == std::uint32_t(accepted)) return accepted;
    }
    throw std::runtime_error("Unsupported GTD dimensions or count encoding");
}

std::uint32_t readTerrainCount(ByteReader& reader, std::uint32_t max) {
    const std::uint64_t at = reader.position();
    const std::uint32_t count = formatSettings()->decodeCount(readU32(reader));
    if (count > max) throw std::runtime_error(reader.name() + ": invalid terrain count at " + std::to_string(at));
    return count;
}

void readGtdDetailTable(ByteReader& reader, std::int32_t side, std::int32_t& tiles, std::int32_t& sources) {
    const std::shared_ptr<const FormatSettings> settings = formatSettings();
    const std::uint64_t samples = std::uint64_t(side) * std::uint64_t(side);
    const std::uint64_t patches = patchCount(side);
    reader.skip(9 * samples + 8 * patches + kUnreadBlock);
    const std::uint64_t detailAt = reader.position();
    std::uint32_t t = readEncodedCount(reader, *settings);
    std::uint32_t s = readEncodedCount(reader, *settings);
    const bool plain = s != 0 && t <= kMaxDetailTiles && s <= kMaxDetailSources;
    const std::uint64_t extendedAt = detailAt + 4 * patches;
    if (!plain && reader.size() >= extendedAt + 8) {
        const std::uint64_t plainEnd = reader.position();
        reader.seek(extendedAt);
        const std::uint32_t probeTiles = readEncodedCount(reader, *settings);
        const std::uint32_t probeSources = readEncodedCount(reader, *settings);
        if (probeTiles >= 1 && probeTiles <= kMaxDetailTiles && probeSources >= 1 &&
            probeSources <= kMaxDetailSources) {
            checkExtendedNames(reader, probeSources);
            reader.seek(extendedAt);
            t = readTerrainCount(reader, kMaxDetailTiles);
            s = readTerrainCount(reader, kMaxDetailSources);
        } else {
            bool emptyTail = false;
            if (probeTiles == 0) {
                reader.seek(extendedAt + 4);
                emptyTail = isEmptyTail(reader);
            }
            if (emptyTail) {
                reader.seek(extendedAt + 4);
                t = s = 0;
            } else {
                reader.seek(plainEnd);
            }
        }
    }
    // Without tiles there is no source count: the four bytes after T belong
    // to the tail, whatever they hold.
    if (t > kMaxDetailTiles || (t != 0 && s > kMaxDetailSources)) throw std::runtime_error("Invalid GTD detail table");
    if (t == 0 && reader.position() == detailAt + 8) {
        reader.seek(detailAt + 4);
        s = 0;
    }
    tiles = std::int32_t(t);
    sources = std::int32_t(s);
}

std::string readGttName(ByteReader& reader) {
    const std::span<const std::uint8_t> field = reader.bytes(kGttNameBytes);
    const void* zero = std::memchr(field.data(), 0, field.size());
    const std::size_t length = zero ? std::size_t(static_cast<const std::uint8_t*>(zero) - field.data()) : field.size();
    return qv::core::checkAssetPath(std::string(reinterpret_cast<const char*>(field.data()), length));
}

void checkDetailTerrainSide(std::int32_t side) {
    if (side < 33 || side > 513 || (side - 1) % 8 != 0) throw std::runtime_error("Invalid detail terrain size");
}

std::vector<std::string> listGttFiles(const AssetLoader& loader, const std::string& gtdPath) {
    std::int32_t tiles = 0;
    std::int32_t sources = 0;
    ByteReader reader = openDetailTable(loader, gtdPath, tiles, sources);
    std::vector<std::string> names;
    names.reserve(std::size_t(sources));
    for (std::int32_t i = 0; i < sources; ++i) names.push_back(readGttName(reader));
    return names;
}

std::int64_t gtdTailOffset(const AssetLoader& loader, const std::string& gtdPath) {
    std::int32_t tiles = 0;
    std::int32_t sources = 0;
    ByteReader reader = openDetailTable(loader, gtdPath, tiles, sources);
    reader.skip(kGttNameBytes * std::uint64_t(sources) + 4 * std::uint64_t(tiles));
    return std::int64_t(reader.position());
}

}  // namespace m3
