#include "render/loading/data_texture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <vector>

#include "render/records/engine.h"
#include "testing/gl/headless_gl.h"

namespace qv::render {
namespace {

constexpr float kUntouched = -7.0f;

DataRecord recordFor(std::uint64_t index) {
    const float i = float(index);
    return {i, i + 0.25f, -i, 1.0f};
}

// A 1024-wide float texture full of kUntouched, read back through a float
// colour attachment.
struct DataTextureGl : ::testing::Test {
    testing::HeadlessGl gl;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLint rows = 0;

    void makeTexture(GLint height) {
        rows = height;
        const std::vector<float> fill(std::size_t(kDataTextureWidth) * std::size_t(height) * 4, kUntouched);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, GLsizei(kDataTextureWidth), height, 0, GL_RGBA, GL_FLOAT,
                     fill.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    std::vector<float> readBack() {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        std::vector<float> texels(std::size_t(kDataTextureWidth) * std::size_t(rows) * 4);
        glReadPixels(0, 0, GLsizei(kDataTextureWidth), rows, GL_RGBA, GL_FLOAT, texels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return texels;
    }

    static DataRecord texel(const std::vector<float>& texels, std::uint64_t x, std::uint64_t y) {
        const std::size_t at = std::size_t((y * kDataTextureWidth + x) * 4);
        return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
    }

    ~DataTextureGl() override { glDeleteTextures(1, &texture); }
};

std::vector<DataRecord> records(std::uint64_t count) {
    std::vector<DataRecord> out;
    for (std::uint64_t i = 0; i < count; ++i) out.push_back(recordFor(i));
    return out;
}

GLint boundOn(GLenum unit) {
    glActiveTexture(unit);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
}

TEST_F(DataTextureGl, ATailAcrossARowFinishesOneRowAndStartsTheNext) {
    makeTexture(2);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);  // left by some other upload
    uploadDataTextureTail(std::int32_t(texture), 8, records(1030), 1000);
    GLint rowLength = 0;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(rowLength, 7);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    EXPECT_EQ(boundOn(GL_TEXTURE8), GLint(texture));

    const std::vector<float> texels = readBack();
    const DataRecord untouched = {kUntouched, kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(texel(texels, 999, 0), untouched);
    for (std::uint64_t x = 1000; x < 1024; ++x) EXPECT_EQ(texel(texels, x, 0), recordFor(x)) << x;
    for (std::uint64_t x = 0; x < 6; ++x) EXPECT_EQ(texel(texels, x, 1), recordFor(1024 + x)) << x;
    EXPECT_EQ(texel(texels, 6, 1), untouched);
    EXPECT_EQ(texel(texels, 0, 0), untouched);
}

TEST_F(DataTextureGl, WholeRowsGoAtOnceAndANothingLeftOnlyBinds) {
    makeTexture(4);
    uploadDataTextureTail(std::int32_t(texture), 9, records(3072), 0);
    std::vector<float> texels = readBack();
    for (std::uint64_t index : {0ull, 1023ull, 1024ull, 2047ull, 3071ull}) {
        EXPECT_EQ(texel(texels, index % 1024, index / 1024), recordFor(index)) << index;
    }
    EXPECT_EQ(texel(texels, 0, 3)[0], kUntouched);

    glActiveTexture(GL_TEXTURE10);
    glBindTexture(GL_TEXTURE_2D, 0);
    std::vector<DataRecord> changed = records(3072);
    changed[5] = {9, 9, 9, 9};
    uploadDataTextureTail(std::int32_t(texture), 10, changed, 3072);
    EXPECT_EQ(boundOn(GL_TEXTURE10), GLint(texture));
    texels = readBack();
    EXPECT_EQ(texel(texels, 5, 0), recordFor(5));  // nothing was sent

    uploadDataTextureTail(std::int32_t(texture), 10, changed, 3000);  // past the end of a short array too
    uploadDataTextureTail(std::int32_t(texture), 10, {}, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(DisplayMode, OnlyBitOneTurnsTheLabelPickingOff) {
    for (std::uint32_t mode : {0u, 1u, 2u, 3u}) {
        Engine engine(nullptr);
        engine.displayMode = mode;
        EXPECT_EQ(engine.modeBit1Clear(), mode < 2) << mode;
    }
}

}  // namespace
}  // namespace qv::render
