#include "render/formats/byte_reader.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "render/formats/asset_path.h"
#include "render/records/character.h"

namespace m3 {
namespace {

constexpr float kMaxKeysPerSecond = 1000.0f;

}  // namespace

V3 readV3(ByteReader& reader) {
    V3 v;
    v.x = readFloat(reader);
    v.y = readFloat(reader);
    v.z = readFloat(reader);
    return v;
}

void readShortString(ByteReader& reader, std::string& out) {
    const std::int32_t length = qv::core::readCount(reader, kMaxShortString);
    out.assign(reader.chars(std::uint64_t(length)));
}

void skipShortString(ByteReader& reader) { reader.skip(std::uint64_t(qv::core::readCount(reader, kMaxShortString))); }

void readFloats(ByteReader& reader, float* out, std::uint64_t count) {
    requireFloats(reader, count);
    const std::uint64_t start = reader.position();
    const std::span<const std::uint8_t> bytes = reader.bytes(count * 4);
    std::memcpy(out, bytes.data(), bytes.size());
    for (std::uint64_t i = 0; i < count; ++i) {
        if ((std::bit_cast<std::uint32_t>(out[i]) & 0x7f800000u) == 0x7f800000u) {
            reader.seek(start + 4 * i);
            readFloat(reader);
        }
    }
}

std::vector<std::int32_t> readCounts(ByteReader& reader, std::uint64_t count, std::int32_t max) {
    if (count > reader.remaining() / 4) {
        for (;;) qv::core::readCount(reader, max);
    }
    const std::uint64_t start = reader.position();
    const std::span<const std::uint8_t> bytes = reader.bytes(count * 4);
    std::vector<std::int32_t> counts(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < counts.size(); ++i) {
        counts[i] = qv::core::loadLittleEndian<std::int32_t>(bytes.data() + 4 * i);
        if (counts[i] < 0 || counts[i] > max) {
            reader.seek(start + 4 * i);
            qv::core::readCount(reader, max);
        }
    }
    return counts;
}

void requireFloats(ByteReader& reader, std::uint64_t count) {
    if (count <= reader.remaining() / 4) return;
    for (;;) readFloat(reader);
}

void readKeyTrack(ByteReader& reader, KeyTrack& track, std::uint32_t expectedKind) {
    track.sharedKeys.reset();
    track.keys.clear();
    const std::int32_t count = qv::core::readCount(reader, kMaxTrackKeys);
    if (count == 0) return;
    const std::uint32_t kind = readU32(reader);
    const float rate = readFloat(reader);
    if (kind != expectedKind || !(rate > 0.0f && rate <= kMaxKeysPerSecond)) {
        throw std::runtime_error("invalid animation key");
    }
    track.kind = kind;
    track.keysPerSecond = rate;
    const std::uint64_t width = kind == 0 ? 3 : 4;
    requireFloats(reader, std::uint64_t(count) * width);
    track.keys.resize(std::size_t(count));
    for (Key4& key : track.keys) readFloats(reader, key.data(), width);
}

void readTransform(ByteReader& reader, AnimatedTransform& transform) {
    skipShortString(reader);
    for (float& value : transform.translation) value = readFloat(reader);
    for (float& value : transform.rotation) value = readFloat(reader);
    for (float& value : transform.scale) value = readFloat(reader);
    readKeyTrack(reader, transform.translationKeys, 0);
    readKeyTrack(reader, transform.rotationKeys, 1);
    readKeyTrack(reader, transform.scaleKeys, 0);
}

void openAssetReader(const AssetLoader& loader, ByteReader& reader, std::string path) {
    std::string normalised = qv::core::checkAssetPath(std::move(path));
    std::vector<std::uint8_t> bytes = loader(normalised);
    reader = ByteReader(std::move(bytes), std::move(normalised));
}

}  // namespace m3
