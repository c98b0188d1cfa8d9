#include "render/records/dds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/gamedata/dds_writer.h"
#include "testing/support/seeds.h"

namespace qv::render {
namespace {

using testing::DdsFormat;
using testing::DdsSpec;

std::vector<std::uint8_t> dds(DdsSpec spec) {
    return testing::writeDds(spec);
}

DdsSpec spec(DdsFormat format, std::uint32_t width, std::uint32_t height) {
    DdsSpec s;
    s.format = format;
    s.width = width;
    s.height = height;
    return s;
}

void seed(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    testing::writeSeed("dds", name, std::string(bytes.begin(), bytes.end()));
}

TEST(ParseDds, ReadsTheThreeFormatsWithTheirLevels) {
    struct Case {
        const char* name;
        DdsFormat format;
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t glFormat;
        const char* extension;
        std::uint64_t blockBytes;
        std::size_t headerBytes;
    };
    const std::vector<Case> cases = {
        {"dxt1", DdsFormat::Dxt1, 64, 64, 0x83F1, "GL_EXT_texture_compression_dxt1", 8, 128},
        {"dxt5", DdsFormat::Dxt5, 16, 8, 0x83F3, "GL_ANGLE_texture_compression_dxt5", 16, 128},
        {"bc7", DdsFormat::Bc7, 12, 20, 0x8E8C, "GL_EXT_texture_compression_bptc", 16, 148},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dds(spec(c.format, c.width, c.height));
        seed(c.name, file);
        const CompressedTexture texture = parseDds(file);
        ASSERT_TRUE(texture.usable());
        EXPECT_EQ(texture.width, c.width);
        EXPECT_EQ(texture.height, c.height);
        EXPECT_EQ(texture.format, c.glFormat);
        EXPECT_STREQ(texture.extension, c.extension);
        ASSERT_EQ(texture.levels.size(), testing::fullChainLevels(c.width, c.height));
        std::uint64_t offset = c.headerBytes;
        std::uint32_t w = c.width;
        std::uint32_t h = c.height;
        for (const CompressedTexture::Level& level : texture.levels) {
            EXPECT_EQ(level.width, w);
            EXPECT_EQ(level.height, h);
            EXPECT_EQ(level.offset, offset);
            EXPECT_EQ(level.size, c.blockBytes * ((w + 3) / 4) * ((h + 3) / 4));
            offset += level.size;
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
        EXPECT_EQ(offset, file.size());
        EXPECT_EQ(texture.payloadBytes, file.size() - c.headerBytes);
    }
}

TEST(ParseDds, AMipCountOf0Or1GivesOneLevel) {
    for (std::uint32_t declared : {0u, 1u}) {
        DdsSpec s = spec(DdsFormat::Dxt1, 8, 8);
        s.levels = 1;
        s.declaredLevels = declared;
        const CompressedTexture texture = parseDds(dds(s));
        ASSERT_TRUE(texture.usable());
        EXPECT_EQ(texture.levels.size(), 1u);
    }
    const CompressedTexture big = parseDds(dds([] {
        DdsSpec s = spec(DdsFormat::Dxt5, 4096, 4096);
        s.levels = 1;
        return s;
    }()));
    EXPECT_TRUE(big.usable());
}

TEST(ParseDds, RefusesMalformedFilesAsTheUnusableDescriptor) {
    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> build;
    };
    auto with = [](DdsSpec s, const std::function<void(DdsSpec&)>& change) {
        change(s);
        return dds(s);
    };
    auto patched = [](std::vector<std::uint8_t> file, std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return file;
    };
    const DdsSpec dxt1 = spec(DdsFormat::Dxt1, 64, 64);
    const std::vector<Case> cases = {
        {"empty", [] { return std::vector<std::uint8_t>{}; }},
        {"shorter than a header", [&] { auto f = dds(dxt1); f.resize(127); return f; }},
        {"bad magic", [&] { auto f = dds(dxt1); f[3] = 'X'; return f; }},
        {"header size", [&] { return patched(dds(dxt1), 4, 123); }},
        {"pixel format size", [&] { return patched(dds(dxt1), 76, 31); }},
        {"cube map", [&] { return with(dxt1, [](DdsSpec& s) { s.caps2 = 0x200; }); }},
        {"width 0", [&] { return patched(dds(dxt1), 16, 0); }},
        {"height 0", [&] { return patched(dds(dxt1), 12, 0); }},
        {"width 4097", [&] { return with(spec(DdsFormat::Dxt5, 4097, 4), [](DdsSpec& s) { s.levels = 1; }); }},
        {"height 4097", [&] { return with(spec(DdsFormat::Dxt5, 4, 4097), [](DdsSpec& s) { s.levels = 1; }); }},
        {"14 levels", [&] { return with(dxt1, [](DdsSpec& s) { s.declaredLevels = 14; }); }},
        {"10 levels on a 64 x 64 chain of 7", [&] {
             return with(dxt1, [](DdsSpec& s) {
                 s.levels = 7;
                 s.declaredLevels = 10;
                 s.trailingBytes = 3 * 8;
             });
         }},
        {"one byte more", [&] { return with(dxt1, [](DdsSpec& s) { s.trailingBytes = 1; }); }},
        {"one byte fewer", [&] { auto f = dds(dxt1); f.pop_back(); return f; }},
        {"unknown four cc", [&] { return patched(dds(dxt1), 84, 0x33545844); }},  // "DXT3"
        {"DX10 with BC1", [&] { return with(spec(DdsFormat::Bc7, 8, 8), [](DdsSpec& s) { s.dxgiFormat = 71; }); }},
        {"DX10 as an array", [&] { return patched(dds(spec(DdsFormat::Bc7, 8, 8)), 140, 2); }},
        {"DX10 not 2D", [&] { return patched(dds(spec(DdsFormat::Bc7, 8, 8)), 132, 4); }},
        {"DX10 header cut", [&] { auto f = dds(spec(DdsFormat::Bc7, 8, 8)); f.resize(140); return f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = c.build();
        seed(std::string("bad-") + c.name, file);
        const CompressedTexture texture = parseDds(file);
        EXPECT_FALSE(texture.usable());
        EXPECT_EQ(texture.width, 0u);
        EXPECT_EQ(texture.format, 0u);
        EXPECT_TRUE(texture.levels.empty());
    }
}

TEST(CompressedTextureSupport, FollowsTheExtensionsAContextLists) {
    const CompressedTexture dxt1 = parseDds(dds(spec(DdsFormat::Dxt1, 4, 4)));
    const CompressedTexture dxt5 = parseDds(dds(spec(DdsFormat::Dxt5, 4, 4)));
    const CompressedTexture bc7 = parseDds(dds(spec(DdsFormat::Bc7, 4, 4)));
    struct Case {
        const char* name;
        std::vector<const char*> extensions;
        bool dxt1;
        bool dxt5;
        bool bc7;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, false, false, false},
        {"only GL_S3_s3tc", {"GL_S3_s3tc"}, true, true, false},
        {"the S3TC extension", {"GL_OES_x", nullptr, "GL_EXT_texture_compression_s3tc"}, true, true, false},
        {"DXT1 only", {"GL_EXT_texture_compression_dxt1"}, true, false, false},
        {"DXT5 only", {"GL_ANGLE_texture_compression_dxt5"}, false, true, false},
        {"BPTC only", {"GL_EXT_texture_compression_bptc"}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dxt1.isSupportedBy(c.extensions), c.dxt1);
        EXPECT_EQ(dxt5.isSupportedBy(c.extensions), c.dxt5);
        EXPECT_EQ(bc7.isSupportedBy(c.extensions), c.bc7);
    }
    EXPECT_FALSE(CompressedTexture{}.isSupportedBy({"GL_S3_s3tc"}));
}

}  // namespace
}  // namespace qv::render
