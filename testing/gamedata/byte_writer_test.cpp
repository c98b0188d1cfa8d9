#include "testing/gamedata/byte_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>

#include "core/crypto/hex.h"
#include "core/text/read_count.h"
#include "core/bytes/bounded_reader.h"
#include "render/formats/format_settings.h"
#include "testing/gamedata/seeded_random.h"

namespace qv::testing {
namespace {

KeyTrackSpec track(std::uint32_t kind, float keysPerSecond, std::vector<Vec4> keys) {
    KeyTrackSpec spec;
    spec.kind = kind;
    spec.keysPerSecond = keysPerSecond;
    spec.keys = std::move(keys);
    return spec;
}

std::string hexOf(const ByteWriter& out) { return core::toHex(out.bytes().data(), out.size()); }

struct Primitive {
    const char* name;
    std::function<void(ByteWriter&)> write;
    const char* hex;
};

void PrintTo(const Primitive& value, std::ostream* out) { *out << value.name; }

const Primitive kPrimitives[] = {
    {"U8", [](ByteWriter& w) { w.u8(0xfe); }, "fe"},
    {"U16", [](ByteWriter& w) { w.u16(0x1234); }, "3412"},
    {"U32", [](ByteWriter& w) { w.u32(0x01020304); }, "04030201"},
    {"U64", [](ByteWriter& w) { w.u64(0x0102030405060708ull); }, "0807060504030201"},
    {"NegativeCount", [](ByteWriter& w) { w.count(-1); }, "ffffffff"},
    {"U16BigEndian", [](ByteWriter& w) { w.u16be(0x1234); }, "1234"},
    {"U32BigEndian", [](ByteWriter& w) { w.u32be(0x01020304); }, "01020304"},
    {"Float", [](ByteWriter& w) { w.f32(1.0f); }, "0000803f"},
    {"NegativeZero", [](ByteWriter& w) { w.f32(-0.0f); }, "00000080"},
    {"QuietNaNKeepsItsBits", [](ByteWriter& w) { w.f32(std::bit_cast<float>(0x7fc00001u)); }, "0100c07f"},
    {"Infinity", [](ByteWriter& w) { w.f32(std::numeric_limits<float>::infinity()); }, "0000807f"},
    {"String", [](ByteWriter& w) { w.string("ab"); }, "020000006162"},
    {"EmptyString", [](ByteWriter& w) { w.string(""); }, "00000000"},
    {"StringWithItsOwnLength", [](ByteWriter& w) { w.string("ab", 4097); }, "011000006162"},
    {"Zeros", [](ByteWriter& w) { w.zeros(3); }, "000000"},
    {"MaskedCount",
     [](ByteWriter& w) {
         m3::FormatSettings settings;
         settings.countMask = 0xabcd1234u;
         w.maskedCount(7, settings);
     },
     "3312cdab"},
    {"EmptyKeyTrack", [](ByteWriter& w) { w.keyTrack(track(1, 15, {})); }, "00000000"},
    {"VectorKeysHaveThreeFloats",
     [](ByteWriter& w) { w.keyTrack(track(0, 1, {{1, 2, 3, 9}})); },
     "01000000"
     "00000000"
     "0000803f"
     "0000803f00000040"
     "00004040"},
    {"CountWrittenAsGiven",
     [](ByteWriter& w) {
         KeyTrackSpec spec = track(1, 1, {});
         spec.count = 100001;
         w.keyTrack(spec);
     },
     "a1860100"
     "01000000"
     "0000803f"},
};

class PrimitiveTest : public ::testing::TestWithParam<Primitive> {};

TEST_P(PrimitiveTest, WritesItsBytes) {
    ByteWriter out;
    GetParam().write(out);
    EXPECT_EQ(hexOf(out), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrimitiveTest, ::testing::ValuesIn(kPrimitives),
                         [](const auto& param) { return std::string(param.param.name); });

// The sizes the reader's edge cases count on.
TEST(ByteWriter, KeyTrackAndTransformSizes) {
    ByteWriter quaternions;
    quaternions.keyTrack(track(1, 30, {{0, 0, 0, 1}, {0, 1, 0, 0}}));
    EXPECT_EQ(quaternions.size(), 4u + 4 + 4 + 2 * 16);

    TransformSpec transform;
    transform.name = "root";
    transform.translation = {1, 2, 3};
    transform.rotation = {4, 5, 6, 7};
    transform.scale = {8, 9, 10};
    transform.rotationKeys.keys = {{0, 0, 0, 1}};
    ByteWriter out;
    out.transform(transform);
    EXPECT_EQ(out.size(), 8u + 10 * 4 + 4 + (4 + 4 + 4 + 16) + 4);
    // File order: translation, rotation, scale.
    const auto floatAt = [&](std::size_t offset) {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= std::uint32_t(std::uint8_t(out.bytes()[offset + i])) << (8 * i);
        return std::bit_cast<float>(bits);
    };
    EXPECT_EQ(floatAt(8), 1.0f);
    EXPECT_EQ(floatAt(8 + 12), 4.0f);
    EXPECT_EQ(floatAt(8 + 28), 8.0f);
}

// Counts and strings come back through the reader the 3D formats use.
TEST(ByteWriter, CountsAndStringsReadBack) {
    ByteWriter out;
    out.count(64).string("chr/a.m3joint").count(65).putU32(0, 63);
    core::BoundedReader reader(out.vector(), "written");
    EXPECT_EQ(core::readCount(reader, 64), 63);
    const std::int32_t length = core::readCount(reader, 4096);
    std::string text(std::size_t(length), '\0');
    reader.read(text.data(), text.size());
    EXPECT_EQ(text, "chr/a.m3joint");
    EXPECT_THROW(core::readCount(reader, 64), std::runtime_error);
    EXPECT_EQ(reader.position(), reader.size());
}

TEST(SeededRandom, FollowsTheGamesGenerator) {
    SeededRandom random(0);
    EXPECT_EQ(random.next(), 1013904223u);
    EXPECT_EQ(random.next(), 1013904223u * 1664525u + 1013904223u);
    SeededRandom drawn(0);
    EXPECT_EQ(drawn.draw(), float(1013904223u >> 8) / 16777216.0f);
    SeededRandom a(7), b(7);
    EXPECT_EQ(a.bytes(64), b.bytes(64));
    for (int i = 0; i < 1000; ++i) EXPECT_LT(a.below(10), 10u);
}

}  // namespace
}  // namespace qv::testing
