#include "render/formats/byte_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "render/records/character.h"
#include "testing/gamedata/byte_writer.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::failureText;
using qv::testing::ByteWriter;
using qv::testing::KeyTrackSpec;

ByteReader readerOf(const ByteWriter& out, std::string name = "chr/a.m3joint") {
    return ByteReader(out.vector(), std::move(name));
}

KeyTrackSpec track(std::uint32_t kind, float rate, std::vector<qv::testing::Vec4> keys) {
    KeyTrackSpec spec;
    spec.kind = kind;
    spec.keysPerSecond = rate;
    spec.keys = std::move(keys);
    return spec;
}

TEST(ByteReaderPrimitives, CountsAtTheirLimits) {
    ByteWriter out;
    out.zeros(4).count(64).count(65).count(-1).u16(7);
    ByteReader reader = readerOf(out);
    reader.skip(4);
    EXPECT_EQ(qv::core::readCount(reader, 64), 64);
    EXPECT_EQ(failureText([&] { qv::core::readCount(reader, 64); }), "chr/a.m3joint: invalid count at 8: 65 (max 64)");
    EXPECT_EQ(failureText([&] { qv::core::readCount(reader, 64); }), "chr/a.m3joint: invalid count at 12: -1 (max 64)");
    // Two bytes where a count is due: the truncation, not the count message.
    EXPECT_EQ(failureText([&] { qv::core::readCount(reader, 64); }), "chr/a.m3joint: truncated at 16");
}

TEST(ByteReaderPrimitives, FloatsWithAllExponentBitsFail) {
    for (std::uint32_t bits : {0x7f800000u, 0xff800000u, 0x7fc00000u}) {
        ByteWriter out;
        out.u32(bits);
        ByteReader reader = readerOf(out);
        EXPECT_EQ(failureText([&] { readFloat(reader); }), "chr/a.m3joint: nonfinite float") << bits;
        EXPECT_EQ(reader.position(), 4u);
    }
    ByteWriter out;
    out.u32(0x80000000u).u32(0x00000001u);
    ByteReader reader = readerOf(out);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(readFloat(reader)), 0x80000000u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(readFloat(reader)), 0x00000001u);
}

TEST(ByteReaderPrimitives, ShortStrings) {
    ByteWriter out;
    out.string("").string(std::string("a\0b", 3)).string("x", 4097);
    ByteReader reader = readerOf(out);
    std::string text = "old";
    readShortString(reader, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(reader.position(), 4u);
    readShortString(reader, text);
    EXPECT_EQ(text, std::string("a\0b", 3));
    // Bounded even when it would only be skipped.
    EXPECT_EQ(failureText([&] { skipShortString(reader); }), "chr/a.m3joint: invalid count at 11: 4097 (max 4096)");
}

TEST(ByteReaderPrimitives, KeyTracks) {
    KeyTrack kept;
    kept.kind = 1;
    kept.keysPerSecond = 12.0f;
    kept.keys = {{1, 2, 3, 4}};
    kept.sharedKeys = std::make_shared<const std::vector<Key4>>(kept.keys);
    ByteWriter empty;
    empty.keyTrack(track(0, 30, {}));
    ByteReader emptyReader = readerOf(empty);
    readKeyTrack(emptyReader, kept, 0);
    EXPECT_EQ(emptyReader.position(), 4u);
    EXPECT_EQ(kept.kind, 1u);  // kind and rate kept, keys dropped
    EXPECT_EQ(kept.keysPerSecond, 12.0f);
    EXPECT_TRUE(kept.keys.empty());
    EXPECT_FALSE(kept.sharedKeys);

    ByteWriter quaternions;
    quaternions.keyTrack(track(1, 30, {{0, 0, 0, 1}, {0, 1, 0, 0}}));
    ByteReader reader = readerOf(quaternions);
    KeyTrack read;
    readKeyTrack(reader, read, 1);
    EXPECT_EQ(reader.position(), 4u + 4 + 4 + 2 * 16);
    EXPECT_EQ(read.keys, (std::vector<Key4>{{0, 0, 0, 1}, {0, 1, 0, 0}}));

    ByteReader wrongKind = readerOf(quaternions);
    EXPECT_EQ(failureText([&] { readKeyTrack(wrongKind, read, 0); }), "invalid animation key");
    EXPECT_EQ(wrongKind.position(), 12u);

    ByteWriter vectors;
    vectors.keyTrack(track(0, 1000, {{1, 2, 3, 99}}));
    ByteReader vectorReader = readerOf(vectors);
    readKeyTrack(vectorReader, read, 0);
    EXPECT_EQ(read.keys, (std::vector<Key4>{{1, 2, 3, 0}}));
    EXPECT_EQ(vectorReader.position(), vectorReader.size());
    for (float rate : {0.0f, -1.0f, 1000.5f}) {
        ByteWriter bad;
        bad.keyTrack(track(0, rate, {{1, 2, 3, 0}}));
        ByteReader badReader = readerOf(bad);
        EXPECT_EQ(failureText([&] { readKeyTrack(badReader, read, 0); }), "invalid animation key") << rate;
    }
}

// A track that claims 100,000 keys in a few bytes fails where reading the
// keys one by one would: at the first float that is missing, or earlier at a
// float that is not finite.
TEST(ByteReaderPrimitives, KeyTrackLongerThanItsFile) {
    KeyTrackSpec spec = track(1, 30, {{0, 0, 0, 1}});
    spec.count = 100000;
    ByteWriter out;
    out.keyTrack(spec).u16(0);
    ByteReader reader = readerOf(out);
    KeyTrack read;
    EXPECT_EQ(failureText([&] { readKeyTrack(reader, read, 1); }), "chr/a.m3joint: truncated at 28");
    spec.keys = {{0, 0, std::bit_cast<float>(0x7fc00000u), 1}};
    ByteWriter nonFinite;
    nonFinite.keyTrack(spec);
    ByteReader nonFiniteReader = readerOf(nonFinite);
    EXPECT_EQ(failureText([&] { readKeyTrack(nonFiniteReader, read, 1); }), "chr/a.m3joint: nonfinite float");
    spec.count = 100001;
    ByteWriter tooMany;
    tooMany.keyTrack(spec);
    ByteReader tooManyReader = readerOf(tooMany);
    EXPECT_EQ(failureText([&] { readKeyTrack(tooManyReader, read, 1); }),
              "chr/a.m3joint: invalid count at 0: 100001 (max 100000)");
    qv::testing::writeSeed("asset_camera", "long-key-track", "\x01" + out.bytes());
}

// The file order is translation, rotation, scale; the record keeps
// translation, scale, rotation.
TEST(ByteReaderPrimitives, TransformRecords) {
    qv::testing::TransformSpec spec;
    spec.name = "Bip01";
    spec.translation = {1, 2, 3};
    spec.rotation = {0, 0.6f, 0, 0.8f};
    spec.scale = {4, 5, 6};
    spec.translationKeys = track(0, 30, {{1, 1, 1, 0}, {2, 2, 2, 0}});
    spec.rotationKeys = track(1, 15, {{0, 0, 0, 1}});
    ByteWriter out;
    out.transform(spec).u8(0xee);
    ByteReader reader = readerOf(out);
    AnimatedTransform transform;
    readTransform(reader, transform);
    EXPECT_EQ(transform.translation, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(transform.rotation, (std::array<float, 4>{0, 0.6f, 0, 0.8f}));
    EXPECT_EQ(transform.scale, (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ(transform.translationKeys.keys.size(), 2u);
    EXPECT_EQ(transform.rotationKeys.keysPerSecond, 15.0f);
    EXPECT_TRUE(transform.scaleKeys.keys.empty());
    EXPECT_EQ(reader.remaining(), 1u);
    EXPECT_EQ(failureText([&] { reader.expectEnd(); }), "chr/a.m3joint: unexpected trailing bytes");
    reader.skip(1);
    reader.expectEnd();
    qv::testing::writeSeed("asset_camera", "transform", "\x02" + out.bytes());
}

TEST(ByteReaderPrimitives, OpenAssetReaderNormalisesThePath) {
    std::string asked;
    const AssetLoader loader = [&](const std::string& path) {
        asked = path;
        return std::vector<std::uint8_t>{};
    };
    ByteReader reader(std::vector<std::uint8_t>{}, "unused");
    openAssetReader(loader, reader, "CHR\\A.M3CHR");
    EXPECT_EQ(asked, "chr/a.m3chr");
    EXPECT_EQ(reader.name(), "chr/a.m3chr");
    // An empty file fails at its first field.
    EXPECT_EQ(failureText([&] { reader.u32le(); }), "chr/a.m3chr: truncated at 0");
    EXPECT_EQ(failureText([&] { openAssetReader(loader, reader, "A\\..\\B"); }), "invalid asset path: a/../b");
    EXPECT_THROW(openAssetReader(AssetLoader(), reader, "a"), std::bad_function_call);
}

}  // namespace
}  // namespace m3
