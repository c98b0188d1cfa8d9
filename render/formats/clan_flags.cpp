#include "render/formats/clan_flags.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "render/formats/byte_reader.h"
#include "render/formats/opd_header.h"
#include "render/records/matrix.h"
#include "render/zonemaps/zone_maps.h"

namespace m3 {
namespace {

constexpr std::string_view kFlagMap = "vezezoz";
constexpr std::uint32_t kFlagListVersion = 1;
constexpr std::int32_t kMaxEntries = 256;
constexpr std::size_t kNameBytes = 80;
constexpr std::uint64_t kUnusedAfterName = 4;
constexpr std::uint64_t kUnusedAfterScale = 12;
constexpr std::uint32_t kMaxExtraBytes = 260;
constexpr float kMinAnchorScale = 0.1f;
constexpr float kMaxAnchorScale = 10.0f;

struct FlagEntry {
    std::string name;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{};
    std::array<float, 3> scale{};
    std::uint32_t extraBytes = 0;
};

FlagEntry readEntry(ByteReader& reader) {
    FlagEntry entry;
    const std::string_view name = reader.chars(kNameBytes);
    entry.name.assign(name.substr(0, name.find('\0')));
    reader.skip(kUnusedAfterName);
    readFloats(reader, entry.position.data(), entry.position.size());
    readFloats(reader, entry.rotation.data(), entry.rotation.size());
    readFloats(reader, entry.scale.data(), entry.scale.size());
    reader.skip(kUnusedAfterScale);
    entry.extraBytes = readBoundedWord(reader, kMaxExtraBytes);
    reader.skip(entry.extraBytes);
    readU32(reader);
    return entry;
}

// The anchor number 1 to 10 an entry stands for, or 0: a name of decimal
// digits only (leading zeros allowed) and no extra bytes.
int anchorNumber(const FlagEntry& entry) {
    if (entry.extraBytes != 0 || entry.name.empty()) return 0;
    int value = 0;
    for (char c : entry.name) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        if (value > ClanFlags::kAnchors) return 0;
    }
    return value;
}

void setAnchor(ClanFlagAnchor& anchor, const FlagEntry& entry) {
    if (anchor.valid) throw std::runtime_error("Duplicate clan flag anchor");
    const auto inRange = [](float s) { return s > kMinAnchorScale && s < kMaxAnchorScale; };
    if (!inRange(entry.scale[0]) || !inRange(entry.scale[1])) throw std::runtime_error("Clan flag anchor transform");
    const std::array<float, 4>& q = entry.rotation;
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    anchor.rotation = length > 1e-8f ? std::array<float, 4>{q[0] / length, q[1] / length, q[2] / length, q[3] / length}
                                     : std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f};
    anchor.matrix = qv::render::normalizeQuaternion(anchor.rotation);
    for (int axis = 0; axis < 3; ++axis) anchor.matrix[std::size_t(12 + axis)] = entry.position[std::size_t(axis)];
    anchor.position = entry.position;
    anchor.scale = entry.scale;
    anchor.valid = true;
}

void readFlagList(ClanFlags& flags, const AssetLoader& loader) {
    std::vector<std::uint8_t> bytes = loader(kClanFlagList);
    ByteReader reader(std::move(bytes), kClanFlagList);
    if (readU32(reader) != kFlagListVersion) throw std::runtime_error("Flag list version");
    const std::int32_t count = qv::core::readCount(reader, kMaxEntries);
    for (std::int32_t i = 0; i < count; ++i) {
        const FlagEntry entry = readEntry(reader);
        if (const int number = anchorNumber(entry); number != 0) setAnchor(flags.anchors[std::size_t(number - 1)], entry);
    }
    reader.expectEnd();
    for (const ClanFlagAnchor& anchor : flags.anchors) {
        if (!anchor.valid) throw std::runtime_error("Incomplete clan flag anchors");
    }
}

}  // namespace

void loadClanFlags(ClanFlags& flags, const AssetLoader& loader, std::int32_t zone) {
    qv::render::defaultClanFlagAnchors(flags.anchors.data(), flags.anchors.size());
    flags.enabled = false;
    flags.failure.clear();
    if (qv::core::zoneMapName(zone) != kFlagMap) return;
    try {
        readFlagList(flags, loader);
        flags.enabled = true;
    } catch (const std::exception& error) {
        qv::render::defaultClanFlagAnchors(flags.anchors.data(), flags.anchors.size());
        flags.failure = error.what();
    }
}

}  // namespace m3
