#pragma once

// The writing side of the 3D formats' bounded reader: every primitive the
// reader has (little- and big-endian integers, checked floats, the
// length-prefixed string, counts and masked counts, key tracks and transform
// records) appended to one growing file. The writers of the format families
// build on it and never on reader code, so a mistake shared by a reader and
// its writer cannot hide. Nothing is checked: a count, a kind or a length can
// be anything, which is how tests build damaged files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace m3 {
struct FormatSettings;
}

namespace qv::testing {

class SeededRandom;

using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;
using Matrix4 = std::array<float, 16>;

inline constexpr Matrix4 kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// One key track as stored: a count, then (when the stored count is not 0) the
// kind, the rate and the keys, three floats per key for kind 0 and four
// otherwise.
struct KeyTrackSpec {
    std::uint32_t kind = 0;
    float keysPerSecond = 30.0f;
    std::vector<Vec4> keys;
    // Written in place of the number of keys when set.
    std::optional<std::int32_t> count;
};

inline KeyTrackSpec quaternionTrack() {
    KeyTrackSpec track;
    track.kind = 1;
    return track;
}

// A transform record: name, translation, rotation, scale (file order), then
// the translation, rotation and scale tracks.
struct TransformSpec {
    std::string name;
    Vec3 translation{};
    Vec4 rotation{0, 0, 0, 1};
    Vec3 scale{1, 1, 1};
    KeyTrackSpec translationKeys{};
    KeyTrackSpec rotationKeys = quaternionTrack();
    KeyTrackSpec scaleKeys{};
};

class ByteWriter {
public:
    ByteWriter& u8(std::uint8_t value);
    ByteWriter& u16(std::uint16_t value);
    ByteWriter& u32(std::uint32_t value);
    ByteWriter& u64(std::uint64_t value);
    ByteWriter& i32(std::int32_t value);
    ByteWriter& u16be(std::uint16_t value);
    ByteWriter& u32be(std::uint32_t value);
    // The bit pattern of the float, so NaNs and infinities go in unchanged.
    ByteWriter& f32(float value);
    ByteWriter& floats(std::span<const float> values);
    ByteWriter& floats(std::initializer_list<float> values) { return floats(std::span(values.begin(), values.size())); }
    ByteWriter& append(std::string_view bytes);
    ByteWriter& append(std::span<const std::uint8_t> bytes);
    ByteWriter& zeros(std::size_t count);
    // Deterministic bytes for the blocks a reader skips, so a reader that
    // skips the wrong amount meets data instead of zeros.
    ByteWriter& filler(std::size_t count, SeededRandom& random);

    // A count is a signed 32-bit value.
    ByteWriter& count(std::int32_t value) { return i32(value); }
    // The count stored masked with the settings' mask.
    ByteWriter& maskedCount(std::uint32_t value, const m3::FormatSettings& settings);
    // Its length as a count, then the bytes (no terminator).
    ByteWriter& string(std::string_view text);
    // The length written as given, then the bytes.
    ByteWriter& string(std::string_view text, std::int32_t storedLength);
    ByteWriter& keyTrack(const KeyTrackSpec& track);
    ByteWriter& transform(const TransformSpec& transform);

    // Overwrites bytes already written (for damaged files and back-patched
    // sizes).
    void putU32(std::size_t offset, std::uint32_t value);

    std::size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }
    std::string take() { return std::move(bytes_); }
    std::vector<std::uint8_t> vector() const { return {bytes_.begin(), bytes_.end()}; }

private:
    std::string bytes_;
};

// The stored form of a masked count.
std::uint32_t maskCount(std::uint32_t value, const m3::FormatSettings& settings);

// A byte vector as the readers take it.
std::vector<std::uint8_t> toVector(std::string_view bytes);

}  // namespace qv::testing
