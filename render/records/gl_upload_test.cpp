#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/records/combat_fx.h"
#include "render/records/dds.h"
#include "render/records/gl_utils.h"
#include "render/records/gpu_records.h"
#include "render/records/live_player.h"
#include "render/records/texture_image.h"
#include "render/records/zone_records.h"
#include "testing/gamedata/dds_writer.h"
#include "testing/gamedata/sky_files.h"
#include "testing/gl/headless_gl.h"
#include "testing/support/log_capture.h"

namespace qv::render {
namespace {

using testing::DdsFormat;

struct Unpack {
    GLint buffer, alignment, rowLength, skipPixels, skipRows;
    bool operator==(const Unpack&) const = default;
};

Unpack readUnpack() {
    Unpack u{};
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &u.buffer);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &u.alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &u.rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &u.skipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &u.skipRows);
    return u;
}

// An unusual unpack state an upload must put back.
Unpack setOddUnpack() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
    return readUnpack();
}

TextureImage rgbaImage(std::int32_t width, std::int32_t height) {
    TextureImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(y);
            p[1] = static_cast<std::uint8_t>(y >> 8);
            p[2] = static_cast<std::uint8_t>(x);
            p[3] = 255;
        }
    }
    return image;
}

std::string readLevel(GLuint texture, int level, int width, int height) {
    testing::OffscreenTarget target(width, height);
    testing::drawTextureToTarget(texture, level);
    return target.readPixels();
}

std::string solid(const testing::Rgba8& colour, std::size_t pixels) {
    std::string out;
    for (std::size_t i = 0; i < pixels; ++i) out.append(reinterpret_cast<const char*>(colour.data()), 4);
    return out;
}

struct Gl : ::testing::Test {
    testing::HeadlessGl gl;
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

TEST_F(Gl, RgbaUploadTransfersEveryBandAndRestoresTheUnpackState) {
    const TextureImage image = rgbaImage(512, 1000);  // bands of 512 rows: 512 and 488
    const Unpack before = setOddUnpack();
    const GLuint texture = image.upload();
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(readUnpack(), before);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    const std::string back = readLevel(texture, 0, 512, 1000);
    EXPECT_TRUE(std::memcmp(back.data(), image.pixels.data(), image.pixels.size()) == 0);
    const TextureImage upload2 = rgbaImage(4096, 70);  // bands of 64 rows: 64 and 6
    const GLuint wide = upload2.upload();
    const std::string wideBack = readLevel(wide, 0, 4096, 70);
    EXPECT_TRUE(std::memcmp(wideBack.data(), upload2.pixels.data(), upload2.pixels.size()) == 0);
    glDeleteTextures(1, &texture);
    glDeleteTextures(1, &wide);
}

TEST_F(Gl, BadImagesFailBeforeAnyGlObjectWithTheUnpackStateUntouched) {
    TextureImage wide = rgbaImage(1, 1);
    wide.width = 16385;
    wide.pixels.resize(16385u * 4);
    TextureImage wideWithDds = wide;
    testing::DdsSpec spec;
    spec.width = 16;
    spec.height = 16;
    wideWithDds.source = std::make_shared<const std::vector<std::uint8_t>>(testing::writeDds(spec));
    TextureImage empty;
    TextureImage shortBuffer = rgbaImage(4, 4);
    shortBuffer.pixels.pop_back();
    TextureImage negative = rgbaImage(4, 4);
    negative.height = -4;
    struct Case {
        const char* name;
        const TextureImage* image;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"width 0", &empty, "Invalid RGBA texture dimensions"},
        {"negative height", &negative, "Invalid RGBA texture dimensions"},
        {"one byte short", &shortBuffer, "RGBA texture buffer size mismatch"},
        {"16385 wide", &wide, "RGBA texture exceeds current GL context limit"},
        {"16385 wide with a DDS of another size", &wideWithDds, "RGBA texture exceeds current GL context limit"},
    };
    GLuint held = 0;
    glGenTextures(1, &held);
    glBindTexture(GL_TEXTURE_2D, held);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Unpack before = setOddUnpack();
        try {
            (void)c.image->upload();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(readUnpack(), before);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), held);  // no texture was made and bound
    }
    glDeleteTextures(1, &held);
}

TEST_F(Gl, DdsSourcesUploadCompressedWithTheirWholeChain) {
    GLint maxLevel = 0;
    for (DdsFormat format : {DdsFormat::Dxt1, DdsFormat::Dxt5, DdsFormat::Bc7}) {
        SCOPED_TRACE(static_cast<int>(format));
        testing::DdsSpec spec;
        spec.format = format;
        spec.width = 64;
        spec.height = 32;
        spec.base = {200, 100, 50, format == DdsFormat::Dxt1 ? std::uint8_t{255} : std::uint8_t{180}};
        TextureImage image = rgbaImage(64, 32);  // the RGBA pixels differ: a read-back tells the path
        image.source = std::make_shared<const std::vector<std::uint8_t>>(testing::writeDds(spec));
        const Unpack before = setOddUnpack();
        const GLuint texture = image.upload();
        EXPECT_EQ(readUnpack(), before);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        EXPECT_EQ(maxLevel, 6);
        std::uint32_t w = 64;
        std::uint32_t h = 32;
        for (std::uint32_t level = 0; level < 7; ++level) {
            const auto expected = testing::decodedColour(format, testing::levelColour(format, spec.base, level));
            EXPECT_EQ(readLevel(texture, static_cast<int>(level), static_cast<int>(w), static_cast<int>(h)),
                      solid(expected, w * h))
                << "level " << level;
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
        glDeleteTextures(1, &texture);
    }
}

TEST_F(Gl, ADdsOfAnotherSizeFallsBackToTheRgbaPixels) {
    testing::DdsSpec spec;
    spec.width = 32;
    spec.height = 32;
    TextureImage image = rgbaImage(16, 16);
    image.source = std::make_shared<const std::vector<std::uint8_t>>(testing::writeDds(spec));
    const GLuint texture = image.upload();
    const std::string back = readLevel(texture, 0, 16, 16);
    EXPECT_TRUE(std::memcmp(back.data(), image.pixels.data(), image.pixels.size()) == 0);
    glDeleteTextures(1, &texture);
}

// Run by its own CTest entry with the compression and anisotropy extensions
// hidden by Mesa; skipped in the plain run.
TEST_F(Gl, WithoutTheFormatsExtensionsADdsOfTheRightSizeFallsBackSilently) {
    if (std::getenv("MESA_EXTENSION_OVERRIDE") == nullptr) GTEST_SKIP() << "needs hidden extensions";
    ASSERT_FALSE(hasGlExtension("GL_EXT_texture_compression_s3tc"));
    testing::DdsSpec spec;
    spec.width = 8;
    spec.height = 8;
    TextureImage image = rgbaImage(8, 8);
    image.source = std::make_shared<const std::vector<std::uint8_t>>(testing::writeDds(spec));
    const GLuint texture = image.upload();  // no anisotropy either: its query would be an error
    const std::string back = readLevel(texture, 0, 8, 8);
    EXPECT_TRUE(std::memcmp(back.data(), image.pixels.data(), image.pixels.size()) == 0);
    glDeleteTextures(1, &texture);
    std::uint8_t bptc = 7;
    probeBptcSurface(bptc, &spec);
    EXPECT_EQ(bptc, 0);
}

TEST_F(Gl, LlvmpipeTakesTheCompressedFormatsAndAnisotropy) {
    if (std::getenv("MESA_EXTENSION_OVERRIDE") != nullptr) GTEST_SKIP();
    std::uint8_t bptc = 0;
    probeBptcSurface(bptc, nullptr);
    EXPECT_EQ(bptc, 0);  // no BC7 data: flag untouched
    probeBptcSurface(bptc, &bptc);
    EXPECT_EQ(bptc, 1);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    constexpr GLenum kMaxAnisotropy = 0x84FE;
    for (auto [level, expected] : {std::pair{2, 8.0f}, std::pair{1, 2.0f}, std::pair{0, 1.0f}, std::pair{5, 1.0f}}) {
        textureFilterLevel.store(level);
        applyAnisotropy(GL_TEXTURE_2D);
        GLfloat value = 0.0f;
        glGetTexParameterfv(GL_TEXTURE_2D, kMaxAnisotropy, &value);
        EXPECT_EQ(value, expected) << "level " << level;
    }
    textureFilterLevel.store(2);
    glDeleteTextures(1, &texture);
}

TEST_F(Gl, ErrorsCarryTheirTextsAndCodes) {
    glEnable(0xFFFF);
    try {
        checkGlError("init");
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "init: GL error 1280");
    }
    EXPECT_NO_THROW(checkGlError("frame"));

    const char* vertex = "#version 300 es\nvoid main(){gl_Position=vec4(0.);}";
    const char* fragment = "#version 300 es\nprecision mediump float;out vec4 c;void main(){c=vec4(1.);}";
    const GLuint program = linkProgram(vertex, fragment);
    EXPECT_TRUE(glIsProgram(program));
    glDeleteProgram(program);
    for (auto [v, f] : {std::pair{vertex, "#version 300 es\nvoid main(){ nonsense; }"},
                        std::pair{"#version 300 es\nbroken", fragment}}) {
        try {
            linkProgram(v, f);
            ADD_FAILURE();
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_FALSE(message.empty());
            EXPECT_EQ(message.find("GL error"), std::string::npos);  // the driver's log alone
        }
    }
}

TEST_F(Gl, AtlasPagesAllocateOnlyForANewSize) {
    AtlasPageTexture page;
    EXPECT_TRUE(page.ensure(64, 32));
    const GLuint first = page.texture;
    EXPECT_TRUE(glIsTexture(first));
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_FALSE(page.ensure(64, 32));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);  // no GL call made
    EXPECT_TRUE(page.ensure(128, 32));
    EXPECT_EQ(page.texture, first);
    EXPECT_EQ(page.width, 128);
    NameAtlasGpu atlas;
    atlas.pages[0] = std::move(page);
    atlas.release();
    EXPECT_FALSE(glIsTexture(first));
    atlas.release();  // twice is harmless
}

TEST_F(Gl, AFailingSkillEffectTextureIsLoggedAndKeptAsZero) {
    testing::LogCapture log;
    CombatFx fx;
    fx.pendingTextures["a"].image = rgbaImage(2, 2);
    fx.pendingTextures["b"].image = TextureImage{};
    fx.pendingTextures["c"].image = rgbaImage(4, 4);
    fx.uploadedTextures["c"] = 0;  // failed before: not tried again
    fx.uploadSkillFxTextures();
    EXPECT_TRUE(fx.pendingTextures.empty());
    EXPECT_NE(fx.uploadedTextures.at("a"), 0u);
    EXPECT_EQ(fx.uploadedTextures.at("b"), 0u);
    EXPECT_EQ(fx.uploadedTextures.at("c"), 0u);
    EXPECT_EQ(log.count("SKILL_FX_ERROR Invalid RGBA texture dimensions"), 1);
    const GLuint a = fx.uploadedTextures.at("a");
    fx.releaseGpu(false);
    EXPECT_FALSE(glIsTexture(a));
    EXPECT_TRUE(fx.uploadedTextures.empty());
}

TEST_F(Gl, ASceneUploadStartsOnce) {
    SceneGpu scene;
    TerrainData terrain;
    terrain.grass = std::make_shared<int>(1);
    WorldObjects objects;
    auto upload = std::make_shared<SceneUploadGeometry>();
    upload->shapeFirst = {0, 3, 9};
    upload->shapeCount = {3, 6, 3};
    upload->pageSet.table[7] = 3.5f;
    scene.beginUpload(&terrain, &objects, upload);
    EXPECT_EQ(scene.shapeFirst, upload->shapeFirst);
    EXPECT_EQ(scene.shapeCount, upload->shapeCount);
    EXPECT_EQ(scene.pageSet.table[7], 3.5f);
    EXPECT_EQ(scene.grass, terrain.grass);
    EXPECT_EQ(scene.noGrass, 0);
    EXPECT_EQ(scene.acceptsDxt1, 1);
    try {
        scene.beginUpload(&terrain, &objects, upload);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Scene upload already started");
    }
    SceneGpu second;
    second.grass = std::make_shared<int>(2);
    try {
        second.beginUpload(&terrain, &objects, upload);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Grass upload already owned");
    }
    EXPECT_EQ(second.upload, upload);
    scene.release();
    EXPECT_EQ(scene.upload, nullptr);
    EXPECT_EQ(scene.grass, nullptr);
    scene.beginUpload(&terrain, &objects, std::make_shared<SceneUploadGeometry>());
    EXPECT_EQ(scene.noGrass, 0);
    scene.resetUpload();
    EXPECT_EQ(scene.upload, nullptr);
    EXPECT_EQ(scene.grass, nullptr);
}

TEST_F(Gl, ReleasesDeleteTheirObjectsAndAreHarmlessTwice) {
    SkyCatalog catalog;
    catalog.files = testing::plainSkyTextureFiles();
    SkyGpu sky;
    uploadSky(sky, catalog, false);
    const GLuint first = sky.textures[0];
    EXPECT_TRUE(glIsTexture(first));
    const GLuint second = sky.textures[6];
    sky.release();
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_FALSE(glIsTexture(second));
    EXPECT_FALSE(sky.uploaded);
    sky.release();

    MeshGeometry mesh;
    glGenVertexArrays(1, mesh.vertexArray.out());
    glGenBuffers(1, mesh.vertexBuffer.out());
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLuint buffer = mesh.vertexBuffer;
    mesh.lod0Counts = {3};
    mesh.releaseGpu();
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_TRUE(mesh.lod0Counts.empty());
    mesh.releaseGpu();
}

}  // namespace
}  // namespace qv::render
