#include <string>
#include <vector>

#include "core/image/decoder_test_support.h"
#include "testing/fixtures/image_writer.h"

namespace qv::core {
namespace {

using test::bytes;
using test::errorOf;
using test::pixelsOf;
using testing::BmpSpec;

std::string decodeAndSeed(const char* name, const BmpSpec& spec) {
    const std::string file = testing::writeBmp(spec);
    test::writeDecoderSeed(test::SeedFormat::Bmp, std::string("bmp-") + name, file);
    return pixelsOf(decodeBmp(file));
}

// Palette of four colours, B, G, R, reserved as BMP stores them.
const std::string kPalette = bytes({30, 20, 10, 0, 60, 50, 40, 0, 90, 80, 70, 0, 120, 110, 100, 0});

TEST(BmpDecoder, BottomUpAndTopDownGiveTheSamePicture) {
    BmpSpec bottomUp;
    bottomUp.width = 3;
    bottomUp.height = 2;
    // Stored bottom row first.
    bottomUp.rows = bytes({7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5, 6, 250, 251, 252});
    const std::string expected =
        bytes({3, 2, 1, 255, 6, 5, 4, 255, 252, 251, 250, 255, 9, 8, 7, 255, 12, 11, 10, 255, 15, 14, 13, 255});
    EXPECT_EQ(decodeAndSeed("24-bottom-up", bottomUp), expected);

    BmpSpec topDown = bottomUp;
    topDown.height = -2;
    topDown.rows = bottomUp.rows.substr(9) + bottomUp.rows.substr(0, 9);
    EXPECT_EQ(decodeAndSeed("24-top-down", topDown), expected);
}

TEST(BmpDecoder, DecodesPalettePictures) {
    BmpSpec one;
    one.width = 10;
    one.bitCount = 1;
    one.palette = kPalette.substr(0, 8);
    one.rows = bytes({0b10110000, 0b01000000});
    std::string expected;
    for (const int bit : {1, 0, 1, 1, 0, 0, 0, 0, 0, 1}) expected += bit ? bytes({40, 50, 60, 255}) : bytes({10, 20, 30, 255});
    EXPECT_EQ(decodeAndSeed("1-bit", one), expected);

    // Colours-used 0 means the full 16 entries of a 4-bit picture.
    BmpSpec four;
    four.width = 3;
    four.bitCount = 4;
    four.palette = kPalette + std::string(12 * 4, '\0') ;
    four.palette.replace(15 * 4, 4, bytes({3, 2, 1, 0}));
    four.rows = bytes({0x2F, 0x30});
    EXPECT_EQ(decodeAndSeed("4-bit", four), bytes({70, 80, 90, 255, 1, 2, 3, 255, 100, 110, 120, 255}));

    BmpSpec eight;
    eight.width = 2;
    eight.bitCount = 8;
    eight.coloursUsed = 4;
    eight.palette = kPalette;
    eight.rows = bytes({3, 1});
    EXPECT_EQ(decodeAndSeed("8-bit", eight), bytes({100, 110, 120, 255, 40, 50, 60, 255}));
}

TEST(BmpDecoder, IndexOutsideThePaletteFails) {
    BmpSpec spec;
    spec.width = 2;
    spec.bitCount = 8;
    spec.coloursUsed = 16;
    spec.palette = std::string(16 * 4, '\x11');
    spec.rows = bytes({15, 16});
    EXPECT_EQ(errorOf(decodeBmp, testing::writeBmp(spec)), "Invalid BMP palette index");
}

TEST(BmpDecoder, SplitsSixteenAndThirtyTwoBitPixelsByMasks) {
    BmpSpec rgb555;
    rgb555.width = 2;
    rgb555.bitCount = 16;
    rgb555.rows = bytes({0x00, 0x7C, 0xEF, 0x03});  // pure red, then green 31 + blue 15
    EXPECT_EQ(decodeAndSeed("16-555", rgb555), bytes({255, 0, 0, 255, 0, 255, 123, 255}));

    BmpSpec rgb565 = rgb555;
    rgb565.compression = 3;
    rgb565.masks = {0xF800, 0x07E0, 0x001F};
    rgb565.rows = bytes({0x20, 0x00, 0x1F, 0xF8});  // green 1 of 63; then red 31 + blue 31
    EXPECT_EQ(decodeAndSeed("16-565", rgb565), bytes({0, 4, 0, 255, 255, 0, 255, 255}));

    BmpSpec bgra;
    bgra.width = 2;
    bgra.bitCount = 32;
    bgra.rows = bytes({1, 2, 3, 0, 4, 5, 6, 128});
    EXPECT_EQ(decodeAndSeed("32-bgra", bgra), bytes({3, 2, 1, 0, 6, 5, 4, 128}));

    // A masked alpha channel with a 56-byte header, here in the low byte.
    BmpSpec rgba = bgra;
    rgba.compression = 3;
    rgba.masks = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    rgba.rows = bytes({77, 3, 2, 1, 0, 6, 5, 4});
    EXPECT_EQ(decodeAndSeed("32-bitfields-alpha", rgba), bytes({1, 2, 3, 77, 4, 5, 6, 0}));
}

TEST(BmpDecoder, AllZeroAlphaMeansOpaque) {
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitCount = 32;
    spec.rows = bytes({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0});
    EXPECT_EQ(decodeAndSeed("32-zero-alpha", spec),
              bytes({9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255}));

    spec.compression = 3;
    spec.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    EXPECT_EQ(decodeAndSeed("32-bitfields-zero-alpha", spec),
              bytes({9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255}));
}

std::string withField32(std::string file, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
    return file;
}

TEST(BmpDecoder, RejectsMalformedFiles) {
    BmpSpec rgb;
    rgb.width = 2;
    rgb.height = 2;
    rgb.rows = std::string(12, '\x40');
    const std::string good = testing::writeBmp(rgb);
    std::string notBm = good;
    notBm[1] = 'A';

    BmpSpec noMasks;
    noMasks.bitCount = 16;
    noMasks.compression = 3;
    noMasks.rows = bytes({1, 2});
    BmpSpec shortPalette;
    shortPalette.bitCount = 8;
    shortPalette.coloursUsed = 256;
    shortPalette.palette = kPalette;
    shortPalette.rows = bytes({0});

    const struct {
        const char* name;
        std::string file;
        const char* error;
    } cases[] = {
        {"short", good.substr(0, 53), "Invalid BMP header"},
        {"not-bm", notBm, "Invalid BMP header"},
        {"info-12", withField32(good, 14, 12), "Invalid BMP header"},
        {"info-past-end", withField32(good, 14, 0x7FFFFFFF), "Invalid BMP header"},
        {"zero-wide", withField32(good, 18, 0), "Image size must be 1..1024 pixels"},
        {"negative-wide", withField32(good, 18, 0xFFFFFFFE), "Image size must be 1..1024 pixels"},
        {"too-high", withField32(good, 22, 1025), "Image size must be 1..1024 pixels"},
        {"too-high-top-down", withField32(good, 22, static_cast<uint32_t>(-1025)), "Image size must be 1..1024 pixels"},
        {"int-min-high", withField32(good, 22, 0x80000000), "Image size must be 1..1024 pixels"},
        {"rle8", withField32(good, 30, 1), "Compressed BMP is not supported"},
        {"bitfields-24", withField32(good, 30, 3), "Compressed BMP is not supported"},
        {"bit-count-2", withField32(good, 28, 2), "BMP bit depth is not supported"},
        {"offset-past-end", withField32(good, 10, 0xFFFFFFF0), "BMP data is incomplete"},
        {"rows-missing", good.substr(0, good.size() - 1), "BMP data is incomplete"},
        {"huge-but-allowed", withField32(withField32(good, 18, 1024), 22, 1024), "BMP data is incomplete"},
        {"mask-missing", testing::writeBmp(noMasks), "BMP mask is missing"},
        {"palette-missing", testing::writeBmp(shortPalette), "BMP palette is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(decodeBmp, c.file), c.error);
        test::writeDecoderSeed(test::SeedFormat::Bmp, std::string("bmp-bad-") + c.name, c.file);
    }
}

TEST(BmpDecoder, SurvivesTruncationAndDamage) {
    BmpSpec four;
    four.width = 5;
    four.height = 3;
    four.bitCount = 4;
    four.coloursUsed = 4;
    four.palette = kPalette;
    four.rows = bytes({0x01, 0x23, 0x30, 0x12, 0x30, 0x10, 0x33, 0x22, 0x10});
    test::expectRobust(decodeBmp, testing::writeBmp(four));

    BmpSpec masked;
    masked.width = 3;
    masked.height = -2;
    masked.bitCount = 32;
    masked.compression = 3;
    masked.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    masked.rows = std::string(24, '\x5A');
    test::expectRobust(decodeBmp, testing::writeBmp(masked));
}

}  // namespace
}  // namespace qv::core
