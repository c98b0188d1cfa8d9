#include "render/records/sky.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/records/gpu_records.h"
#include "testing/gamedata/sky_files.h"
#include "testing/gl/headless_gl.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace qv::render {
namespace {

using testing::failureText;

// A sky texture file of `width` x `height` with the given channel byte and
// `extra` bytes after the pixels (negative: missing bytes).
std::vector<std::uint8_t> skyFile(std::uint32_t width, std::uint32_t height, std::uint8_t channels = 4,
                                  std::int64_t extra = 0) {
    std::vector<std::uint8_t> file = {std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
                                      std::uint8_t(height >> 8), channels};
    file.resize(std::size_t(std::int64_t(file.size()) + std::int64_t(width) * height * 4 + extra), 0x7f);
    return file;
}

struct HeaderCase {
    const char* name;
    std::vector<std::uint8_t> file;
    const char* failure;
};

class SkyTextureFiles : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(SkyTextureFiles, ChecksSidesChannelsAndExactSize) {
    const HeaderCase& c = GetParam();
    testing::writeSeed("source_fx_mesh", std::string("sky-") + c.name,
                       "\x01" + std::string(c.file.begin(), c.file.end()));
    EXPECT_EQ(failureText([&] { checkSkyTexture(c.file, "Own sky RGBA bounds"); }),
              c.failure ? c.failure : "(no failure)");
}

INSTANTIATE_TEST_SUITE_P(
    Files, SkyTextureFiles,
    ::testing::Values(HeaderCase{"OnePixelOfNineBytes", skyFile(1, 1), nullptr},
                      HeaderCase{"OneExtraByte", skyFile(1, 1, 4, 1), "Own sky RGBA bounds"},
                      HeaderCase{"OneByteShort", skyFile(2, 2, 4, -1), "Own sky RGBA bounds"},
                      HeaderCase{"FourBytes", {1, 0, 1, 0}, "Own sky texture header"},
                      HeaderCase{"Empty", {}, "Own sky texture header"},
                      HeaderCase{"ThreeChannels", skyFile(1, 1, 3), "Own sky RGBA bounds"},
                      HeaderCase{"ZeroWidth", skyFile(0, 1), "Own sky RGBA bounds"},
                      HeaderCase{"WidestRow", skyFile(4096, 1), nullptr},
                      HeaderCase{"TooWide", skyFile(4097, 1), "Own sky RGBA bounds"},
                      HeaderCase{"TooTall", skyFile(1, 4097), "Own sky RGBA bounds"}),
    [](const ::testing::TestParamInfo<HeaderCase>& row) { return std::string(row.param.name); });

// The largest texture is 64 MiB and 5 bytes, one file the asset loader's cap
// never lets through; the bound itself still holds for bytes given directly.
TEST(SkyTexture, TheLargestTexturePassesTheCheck) {
    const std::vector<std::uint8_t> file = skyFile(4096, 4096);
    EXPECT_EQ(file.size(), 64u * 1024 * 1024 + 5);
    const SkyTextureHeader header = checkSkyTexture(file, "Own sky RGBA bounds");
    EXPECT_EQ(header.width, 4096u);
    EXPECT_EQ(header.height, 4096u);
}

struct SkyGl : ::testing::Test {
    testing::HeadlessGl gl;

    static SkyCatalog catalog() {
        SkyCatalog sky;
        sky.files = testing::plainSkyTextureFiles();
        sky.schedule.zones[21] = "day";
        sky.schedule.skies["day"].changes.push_back({2, 3600, 0x102030, 0x405060, 1.5f});
        return sky;
    }
};

GLint wrapOf(GLuint texture, GLenum axis) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, axis, &value);
    return value;
}

TEST_F(SkyGl, CloudsAndDomeRepeatWhileSunAndMoonClamp) {
    SkyGpu sky;
    sky.id = 4;
    uploadSky(sky, catalog(), false);
    for (std::size_t slot = 0; slot < 7; ++slot) {
        SCOPED_TRACE(kSkyTextureNames[slot]);
        ASSERT_TRUE(glIsTexture(sky.textures[slot]));
        const GLint expected = slot < 3 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        EXPECT_EQ(wrapOf(sky.textures[slot], GL_TEXTURE_WRAP_S), expected);
        EXPECT_EQ(wrapOf(sky.textures[slot], GL_TEXTURE_WRAP_T), expected);
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
    }
    EXPECT_TRUE(sky.uploaded);
    EXPECT_EQ(sky.id, -1);

    // The dome's texels arrive as the file holds them.
    testing::OffscreenTarget target(3, 2);
    testing::drawTextureToTarget(sky.textures[2]);
    const std::string pixels = target.readPixels();
    EXPECT_EQ(std::uint8_t(pixels[0]), 32);
    EXPECT_EQ(std::uint8_t(pixels[1]), 223);
    EXPECT_EQ(std::uint8_t(pixels[2]), 40);
    sky.release();
}

TEST_F(SkyGl, PublishingReplacesTheScheduleThePassReads) {
    PublishedSkySchedule& published = skySchedule();
    published = PublishedSkySchedule{};
    SkyGpu selection;
    uploadSky(selection, catalog(), false);  // the selection scene's own sky
    EXPECT_FALSE(published.present);

    SkyDefinition stale;
    published.active = &stale;
    SkyGpu engine;
    uploadSky(engine, catalog(), true);
    EXPECT_TRUE(published.present);
    EXPECT_EQ(published.active, nullptr);
    EXPECT_EQ(published.schedule.zones.at(21), "day");
    EXPECT_EQ(published.schedule.skies.at("day").changes.at(0).colorB, 0x405060u);
    selection.release();
    engine.release();
}

TEST_F(SkyGl, AFailedUploadKeepsThePreviousTextures) {
    SkyGpu sky;
    uploadSky(sky, catalog(), false);
    std::array<std::uint32_t, 7> names{};
    for (std::size_t i = 0; i < 7; ++i) names[i] = sky.textures[i];

    for (const auto& [slot, file] : {std::pair{std::size_t(5), skyFile(2, 2, 4, 1)},
                                     std::pair{std::size_t(0), std::vector<std::uint8_t>{1, 0}}}) {
        SkyCatalog broken = catalog();
        broken.files[slot] = file;
        sky.id = 2;
        EXPECT_EQ(failureText([&] { uploadSky(sky, broken, true); }),
                  slot == 0 ? "Own sky texture header" : "Own full-color sky texture bounds");
        for (std::size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(std::uint32_t(sky.textures[i]), names[i]);
            EXPECT_TRUE(glIsTexture(names[i]));
        }
        EXPECT_EQ(sky.id, 2);
    }

    // A later good upload replaces all seven and deletes the old ones.
    uploadSky(sky, catalog(), false);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_FALSE(glIsTexture(names[i]));
    sky.release();
}

}  // namespace
}  // namespace qv::render
