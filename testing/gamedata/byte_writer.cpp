#include "testing/gamedata/byte_writer.h"

#include <bit>

#include "render/formats/format_settings.h"
#include "testing/gamedata/seeded_random.h"

namespace qv::testing {
namespace {

void putLittleEndian(std::string& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(char(value >> (8 * i)));
}

void putBigEndian(std::string& out, std::uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(char(value >> (8 * i)));
}

}  // namespace

ByteWriter& ByteWriter::u8(std::uint8_t value) {
    bytes_.push_back(char(value));
    return *this;
}

ByteWriter& ByteWriter::u16(std::uint16_t value) {
    putLittleEndian(bytes_, value, 2);
    return *this;
}

ByteWriter& ByteWriter::u32(std::uint32_t value) {
    putLittleEndian(bytes_, value, 4);
    return *this;
}

ByteWriter& ByteWriter::u64(std::uint64_t value) {
    putLittleEndian(bytes_, value, 8);
    return *this;
}

ByteWriter& ByteWriter::i32(std::int32_t value) { return u32(std::uint32_t(value)); }

ByteWriter& ByteWriter::u16be(std::uint16_t value) {
    putBigEndian(bytes_, value, 2);
    return *this;
}

ByteWriter& ByteWriter::u32be(std::uint32_t value) {
    putBigEndian(bytes_, value, 4);
    return *this;
}

ByteWriter& ByteWriter::f32(float value) { return u32(std::bit_cast<std::uint32_t>(value)); }

ByteWriter& ByteWriter::floats(std::span<const float> values) {
    for (float value : values) f32(value);
    return *this;
}

ByteWriter& ByteWriter::append(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
}

ByteWriter& ByteWriter::append(std::span<const std::uint8_t> bytes) {
    bytes_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return *this;
}

ByteWriter& ByteWriter::zeros(std::size_t count) {
    bytes_.append(count, '\0');
    return *this;
}

ByteWriter& ByteWriter::filler(std::size_t count, SeededRandom& random) { return append(random.bytes(count)); }

ByteWriter& ByteWriter::maskedCount(std::uint32_t value, const m3::FormatSettings& settings) {
    return u32(maskCount(value, settings));
}

ByteWriter& ByteWriter::string(std::string_view text) { return string(text, std::int32_t(text.size())); }

ByteWriter& ByteWriter::string(std::string_view text, std::int32_t storedLength) {
    count(storedLength);
    return append(text);
}

ByteWriter& ByteWriter::keyTrack(const KeyTrackSpec& track) {
    const std::int32_t stored = track.count.value_or(std::int32_t(track.keys.size()));
    count(stored);
    if (stored == 0) return *this;
    u32(track.kind);
    f32(track.keysPerSecond);
    const std::size_t width = track.kind == 0 ? 3 : 4;
    for (const Vec4& key : track.keys) floats(std::span(key.data(), width));
    return *this;
}

ByteWriter& ByteWriter::transform(const TransformSpec& transform) {
    string(transform.name);
    floats(transform.translation);
    floats(transform.rotation);
    floats(transform.scale);
    keyTrack(transform.translationKeys);
    keyTrack(transform.rotationKeys);
    return keyTrack(transform.scaleKeys);
}

void ByteWriter::putU32(std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = char(value >> (8 * i));
}

std::uint32_t maskCount(std::uint32_t value, const m3::FormatSettings& settings) { return value ^ settings.countMask; }

std::vector<std::uint8_t> toVector(std::string_view bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace qv::testing
