#include "testing/gamedata/textures.h"

#include <gtest/gtest.h>
#include <webp/decode.h>

#include "core/crypto/hex.h"
#include "render/records/dds.h"
#include "testing/gamedata/seeded_random.h"

namespace qv::testing {
namespace {

RgbaImage onePixel(std::array<std::uint8_t, 4> rgba) {
    RgbaImage image{1, 1, std::string(4, '\0')};
    image.setTexel(0, 0, rgba);
    return image;
}

std::string hexOf(const std::string& bytes) { return core::toHex(bytes.data(), bytes.size()); }

// Stored pixels per the format table (little-endian words).
TEST(TextureWriters, RawPixelsFollowTheFormatTable) {
    struct Case {
        std::uint32_t format;
        std::array<std::uint8_t, 4> rgba;
        const char* hex;
    };
    const Case cases[] = {
        {ntf::kA8R8G8B8, {0x11, 0x22, 0x33, 0x80}, "33221180"},
        {ntf::kX8R8G8B8, {0x11, 0x22, 0x33, 0x80}, "33221100"},  // X is not alpha
        {ntf::kR5G6B5, {255, 255, 255, 255}, "ffff"},
        {ntf::kR5G6B5, {8, 8, 8, 255}, "4108"},
        {ntf::kX1R5G5B5, {255, 255, 255, 255}, "ff7f"},
        {ntf::kA1R5G5B5, {0, 0, 0, 255}, "0080"},
        {ntf::kA1R5G5B5, {255, 255, 255, 0}, "ff7f"},
        {ntf::kA4R4G4B4, {0x11, 0x22, 0x33, 0x44}, "2341"},
    };
    for (const Case& c : cases) EXPECT_EQ(hexOf(encodeTopLevel(onePixel(c.rgba), c.format)), c.hex) << c.format;
}

TEST(TextureWriters, BlockFormatsCoverPartialBlocks) {
    SeededRandom random(5);
    const RgbaImage image = exactImage(5, 3, ntf::kDxt1, random);
    EXPECT_EQ(encodeTopLevel(image, ntf::kDxt1).size(), 16u);
    EXPECT_EQ(encodeTopLevel(image, ntf::kDxt3).size(), 32u);
    EXPECT_EQ(encodeTopLevel(image, ntf::kDxt5).size(), 32u);
}

// The record sizes of the stream size rule, and records of exactly that size.
TEST(TextureWriters, StreamRecordsFollowTheSizeRule) {
    EXPECT_EQ(streamPixelDataSize(128, 128, ntf::kDxt1, true), 21832u);
    EXPECT_EQ(streamPixelDataSize(128, 128, ntf::kDxt1, false), 40960u);
    EXPECT_EQ(streamPixelDataSize(128, 128, ntf::kR5G6B5, false), 32768u);
    EXPECT_EQ(streamPixelDataSize(128, 128, ntf::kR5G6B5, true), 43680u);
    SeededRandom random(6);
    const std::size_t header = 4 + 4 + 4 * 4;  // empty string, tag, width, height, format, flag
    for (std::uint32_t format : {ntf::kDxt1, ntf::kDxt3, ntf::kDxt5, ntf::kR5G6B5, ntf::kA4R4G4B4}) {
        for (bool mipmaps : {false, true}) {
            const RgbaImage image = exactImage(32, 16, format, random);
            EXPECT_EQ(writeStreamTexture(image, format, mipmaps).size(),
                      header + streamPixelDataSize(32, 16, format, mipmaps))
                << format << " " << mipmaps;
        }
    }
}

TEST(TextureWriters, CompanionsCarryTheirSourceDigest) {
    SeededRandom random(7);
    const RgbaImage image = exactImage(32, 16, ntf::kDxt1, random);
    const std::string dds = companionPayload(image);
    const auto parsed = render::parseDds({dds.begin(), dds.end()});
    ASSERT_TRUE(parsed.usable());
    EXPECT_EQ(parsed.width, 32u);
    EXPECT_EQ(parsed.levels.size(), 6u);  // 32x16 down to 1x1

    // FNV-1a of "source bytes", then the payload.
    const std::string companion = writeDdsCompanion("source bytes", dds);
    EXPECT_EQ(hexOf(companion.substr(0, 4)), "53cac834");
    EXPECT_EQ(companion.substr(4), dds);
    EXPECT_EQ(writeDdsCompanion("source bytes", dds, 0x01020304u).substr(0, 4), "\x04\x03\x02\x01");
    EXPECT_EQ(ddsCompanionPath("misc/itembox.dxt"), "live/pc-static-textures/v1/misc/itembox.dxt.dds");
}

// Lossless, including the colour of fully transparent pixels.
TEST(TextureWriters, WebpKeepsEveryPixel) {
    SeededRandom random(8);
    RgbaImage image = exactImage(20, 12, ntf::kA8R8G8B8, random);
    image.setTexel(3, 3, {200, 100, 50, 0});
    const std::string webp = writeWebp(image);
    int width = 0, height = 0;
    std::uint8_t* pixels =
        WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(webp.data()), webp.size(), &width, &height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 12);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pixels), image.pixels.size()), image.pixels);
    WebPFree(pixels);
}

}  // namespace
}  // namespace qv::testing
