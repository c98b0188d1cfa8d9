#include <string>

#include "core/image/decoder_test_support.h"
#include "testing/fixtures/image_writer.h"

namespace qv::core {
namespace {

using test::bytes;
using test::errorOf;
using test::pixelsOf;
using testing::TgaSpec;

std::string decodeAndSeed(const std::string& name, const TgaSpec& spec) {
    const std::string file = testing::writeTga(spec);
    test::writeDecoderSeed(test::SeedFormat::Tga, "tga-" + name, file);
    return pixelsOf(decodeTga(file));
}

// Stored pixels a, b / c, d (B, G, R, A each) in a 2 x 2 picture.
TgaSpec twoByTwo(uint8_t descriptor) {
    TgaSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.descriptor = descriptor;
    spec.pixels = bytes({3, 2, 1, 10, 6, 5, 4, 20, 9, 8, 7, 30, 12, 11, 10, 40});
    return spec;
}

const std::string kA = bytes({1, 2, 3, 10}), kB = bytes({4, 5, 6, 20}), kC = bytes({7, 8, 9, 30}),
                  kD = bytes({10, 11, 12, 40});

TEST(TgaDecoder, FollowsTheDescriptorsOrientation) {
    EXPECT_EQ(decodeAndSeed("top-first", twoByTwo(0x28)), kA + kB + kC + kD);
    EXPECT_EQ(decodeAndSeed("bottom-first", twoByTwo(0x08)), kC + kD + kA + kB);
    EXPECT_EQ(decodeAndSeed("mirrored", twoByTwo(0x18)), kD + kC + kB + kA);
    EXPECT_EQ(decodeAndSeed("top-first-mirrored", twoByTwo(0x38)), kB + kA + kD + kC);
}

TEST(TgaDecoder, ConvertsEachPixelKind) {
    // Without alpha bits in the descriptor the fourth byte is ignored.
    EXPECT_EQ(decodeAndSeed("32-no-alpha-bits", twoByTwo(0x20)).substr(0, 4), bytes({1, 2, 3, 255}));

    TgaSpec rgb;
    rgb.width = 2;
    rgb.pixelDepth = 24;
    rgb.pixels = bytes({3, 2, 1, 6, 5, 4});
    EXPECT_EQ(decodeAndSeed("24", rgb), bytes({1, 2, 3, 255, 4, 5, 6, 255}));

    TgaSpec rgb16;
    rgb16.width = 2;
    rgb16.pixelDepth = 16;
    rgb16.descriptor = 1;
    rgb16.pixels = bytes({0x00, 0x7C, 0x0F, 0x83});  // red with bit 15 clear; green 24 + blue 15 with bit 15 set
    EXPECT_EQ(decodeAndSeed("16-alpha", rgb16), bytes({255, 0, 0, 0, 0, 197, 123, 255}));
    rgb16.descriptor = 0;
    EXPECT_EQ(decodeAndSeed("16", rgb16), bytes({255, 0, 0, 255, 0, 197, 123, 255}));

    TgaSpec grey;
    grey.imageType = 3;
    grey.width = 2;
    grey.pixelDepth = 8;
    grey.pixels = bytes({0, 200});
    EXPECT_EQ(decodeAndSeed("grey8", grey), bytes({0, 0, 0, 255, 200, 200, 200, 255}));
    grey.pixelDepth = 16;
    grey.pixels = bytes({50, 60, 70, 80});
    EXPECT_EQ(decodeAndSeed("grey16", grey), bytes({50, 50, 50, 60, 70, 70, 70, 80}));
}

TgaSpec colourMapped() {
    TgaSpec spec;
    spec.imageType = 1;
    spec.width = 3;
    spec.pixelDepth = 8;
    spec.id = "symbol";
    spec.colourMapType = 1;
    spec.firstMapIndex = 2;
    spec.mapLength = 2;
    spec.mapEntrySize = 24;
    spec.colourMap = bytes({30, 20, 10, 60, 50, 40});
    spec.pixels = bytes({3, 2, 3});
    return spec;
}

TEST(TgaDecoder, LooksUpColourMapEntriesFromTheFirstIndex) {
    EXPECT_EQ(decodeAndSeed("mapped", colourMapped()),
              bytes({40, 50, 60, 255, 10, 20, 30, 255, 40, 50, 60, 255}));

    TgaSpec fifteen = colourMapped();
    fifteen.mapEntrySize = 15;
    fifteen.colourMap = bytes({0x1F, 0x00, 0xE0, 0x03});
    EXPECT_EQ(decodeAndSeed("mapped-15", fifteen), bytes({0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255}));

    for (const int index : {1, 4}) {
        TgaSpec outside = colourMapped();
        outside.pixels[1] = static_cast<char>(index);
        EXPECT_EQ(errorOf(decodeTga, testing::writeTga(outside)), "Invalid TGA palette index");
    }

    // A true-colour picture may carry a colour map: it is read and skipped.
    TgaSpec withMap = twoByTwo(0x28);
    withMap.colourMapType = 1;
    withMap.mapLength = 2;
    withMap.mapEntrySize = 24;
    withMap.colourMap = bytes({1, 1, 1, 2, 2, 2});
    EXPECT_EQ(decodeAndSeed("true-colour-with-map", withMap), kA + kB + kC + kD);
}

TEST(TgaDecoder, DecodesRunLengthPackets) {
    TgaSpec plain = twoByTwo(0x28);
    plain.width = 5;
    plain.height = 3;
    plain.pixels.clear();
    for (const int p : {1, 1, 1, 2, 3, 3, 4, 5, 6, 6, 6, 6, 6, 6, 7}) plain.pixels += bytes({p, p * 2, p * 3, 255});
    TgaSpec packed = plain;
    packed.imageType = 10;
    packed.pixels = testing::tgaRunLength(plain.pixels, 4);
    EXPECT_LT(packed.pixels.size(), plain.pixels.size());
    EXPECT_EQ(decodeAndSeed("rle-32", packed), decodeAndSeed("plain-32", plain));

    TgaSpec mapped = colourMapped();
    mapped.imageType = 9;
    mapped.pixels = bytes({0x81, 3, 0x00, 2});
    EXPECT_EQ(decodeAndSeed("rle-mapped", mapped), bytes({40, 50, 60, 255, 40, 50, 60, 255, 10, 20, 30, 255}));

    TgaSpec grey;
    grey.imageType = 11;
    grey.width = 4;
    grey.pixelDepth = 8;
    grey.pixels = bytes({0x83, 9});
    EXPECT_EQ(decodeAndSeed("rle-grey", grey), bytes({9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255}));

    grey.pixels = bytes({0x81, 9, 0x82, 8});  // 2 + 3 pixels for a picture of 4
    EXPECT_EQ(errorOf(decodeTga, testing::writeTga(grey)), "TGA RLE overflow");
    grey.pixels = bytes({0x81, 9, 0x01, 8});  // the raw packet lacks its second pixel
    EXPECT_EQ(errorOf(decodeTga, testing::writeTga(grey)), "TGA data is incomplete");
    grey.pixels = bytes({0x81, 9});  // no packet for the last two pixels
    EXPECT_EQ(errorOf(decodeTga, testing::writeTga(grey)), "TGA data is incomplete");
}

TEST(TgaDecoder, RejectsMalformedFiles) {
    const auto with = [](TgaSpec spec, auto change) {
        change(spec);
        return testing::writeTga(spec);
    };
    const TgaSpec good = twoByTwo(0x28);
    const struct {
        const char* name;
        std::string file;
        const char* error;
    } cases[] = {
        {"short", testing::writeTga(good).substr(0, 17), "Invalid TGA header"},
        {"zero-wide", with(good, [](TgaSpec& s) { s.width = 0; }), "Image size must be 1..1024 pixels"},
        {"too-high", with(good, [](TgaSpec& s) { s.height = 1025; }), "Image size must be 1..1024 pixels"},
        {"huge", with(good, [](TgaSpec& s) { s.width = s.height = 65535; }), "Image size must be 1..1024 pixels"},
        {"type-0", with(good, [](TgaSpec& s) { s.imageType = 0; }), "TGA image type is not supported"},
        {"type-32", with(good, [](TgaSpec& s) { s.imageType = 32; }), "TGA image type is not supported"},
        {"rgb-15", with(good, [](TgaSpec& s) { s.pixelDepth = 15; }), "TGA bit depth is not supported"},
        {"grey-24", with(good, [](TgaSpec& s) { s.imageType = 3; s.pixelDepth = 24; }), "TGA bit depth is not supported"},
        {"mapped-no-map", with(colourMapped(), [](TgaSpec& s) { s.colourMapType = 0; }), "TGA bit depth is not supported"},
        {"mapped-16", with(colourMapped(), [](TgaSpec& s) { s.pixelDepth = 16; }), "TGA bit depth is not supported"},
        {"map-entry-8", with(colourMapped(), [](TgaSpec& s) { s.mapEntrySize = 8; }), "TGA palette is not supported"},
        {"map-past-end", with(colourMapped(), [](TgaSpec& s) { s.mapLength = 60000; s.pixels.clear(); }),
         "TGA palette is missing"},
        {"no-pixels", testing::writeTga(good).substr(0, 18), "TGA data is incomplete"},
        {"pixels-missing", testing::writeTga(good).substr(0, 18 + 15), "TGA data is incomplete"},
        {"largest-empty", with(good, [](TgaSpec& s) { s.width = s.height = 1024; }), "TGA data is incomplete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(decodeTga, c.file), c.error);
        test::writeDecoderSeed(test::SeedFormat::Tga, std::string("tga-bad-") + c.name, c.file);
    }
}

TEST(TgaDecoder, SurvivesTruncationAndDamage) {
    TgaSpec mapped = colourMapped();
    mapped.imageType = 9;
    mapped.width = 4;
    mapped.height = 2;
    mapped.pixels = bytes({0x81, 3, 0x01, 2, 3, 0x83, 2});
    test::expectRobust(decodeTga, testing::writeTga(mapped));
    TgaSpec rgb = twoByTwo(0x08);
    rgb.imageType = 10;
    rgb.pixels = testing::tgaRunLength(rgb.pixels, 4);
    test::expectRobust(decodeTga, testing::writeTga(rgb));
}

}  // namespace
}  // namespace qv::core
