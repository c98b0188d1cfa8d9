#include "testing/gl/headless_gl.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace qv::testing {
namespace {

TEST(HeadlessGl, GivesAGles3ContextCurrentOnTheCallingThread) {
    HeadlessGl gl;
    EXPECT_EQ(eglGetCurrentContext(), gl.context());
    EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), gl.surface());
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    EXPECT_GE(major, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).rfind("OpenGL ES 3", 0), 0u);
}

TEST(HeadlessGl, WithoutSurfaceTheContextStaysCurrentButNoDrawSurfaceIs) {
    HeadlessGl gl;
    gl.makeCurrentWithoutSurface();
    EXPECT_EQ(eglGetCurrentContext(), gl.context());
    EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), EGL_NO_SURFACE);
}

TEST(HeadlessGl, TwoContextsKeepTheirOwnObjects) {
    HeadlessGl first;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_TRUE(glIsTexture(texture));
    HeadlessGl second;
    EXPECT_EQ(eglGetCurrentContext(), second.context());
    EXPECT_FALSE(glIsTexture(texture));
    first.makeCurrent();
    EXPECT_TRUE(glIsTexture(texture));
    glDeleteTextures(1, &texture);
}

TEST(HeadlessGl, ContextsOnTwoThreadsAreIndependent) {
    HeadlessGl mine;
    void* other = nullptr;
    std::thread worker([&] {
        HeadlessGl theirs;
        other = eglGetCurrentContext();
    });
    worker.join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, mine.context());
    EXPECT_EQ(eglGetCurrentContext(), mine.context());
}

TEST(OffscreenTarget, ReadsBackAnUploadedTextureRowForRow) {
    HeadlessGl gl;
    const int width = 3;
    const int height = 2;
    std::string pixels;
    for (int i = 0; i < width * height; ++i) pixels += std::string{char(10 * i), char(100 + i), char(200 - i), '\xff'};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    OffscreenTarget target(width, height);
    drawTextureToTarget(texture);
    EXPECT_EQ(target.readPixels(), pixels);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace qv::testing
