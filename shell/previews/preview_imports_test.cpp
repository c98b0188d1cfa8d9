#include "shell/previews/preview_imports.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bridge/world/native_world.h"
#include "bridge/world/preview_natives.h"
#include "testing/gl/headless_gl.h"
#include "ui/toolkit/cairo/pixels.h"

namespace pcshell {
namespace {

using qv::native::PreviewTexture;

// Textures made here on Mesa stand in for the engine's renders, reported
// through the world's preview table as the engine reports them.
struct PreviewImportsTest : ::testing::Test {
    ~PreviewImportsTest() override {
        for (GLuint texture : textures) glDeleteTextures(1, &texture);
    }
    // A texture of one premultiplied RGBA colour per row, bottom row first.
    GLuint texture(int width, int height, const std::vector<std::uint32_t>& rowsRgba) {
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < height; ++y) {
            const std::uint32_t rgba = rowsRgba[static_cast<std::size_t>(y) % rowsRgba.size()];
            for (int x = 0; x < width; ++x) {
                for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(rgba >> shift));
            }
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        textures.push_back(name);
        return name;
    }
    PreviewTexture report(int width, int height, std::int32_t stamp = 1, std::int32_t generation = 1) {
        return {texture(width, height, {0xFF000080u}), width, height, stamp, generation};
    }
    std::uint32_t word(std::int32_t bitmap, int x, int y) const {
        qv::render::TableBitmap image;
        if (!imports.lookup(bitmap, image)) return 0;
        return image.pixels->row(y)[x];
    }
    bool has(std::int32_t bitmap) const {
        qv::render::TableBitmap image;
        return imports.lookup(bitmap, image);
    }

    qv::testing::HeadlessGl gl;
    qv::native::NativeApp world;
    PreviewImports imports;
    std::vector<GLuint> textures;
};

TEST_F(PreviewImportsTest, ATextureIsReadBackTopRowFirstAsPremultipliedArgb) {
    // Bottom row opaque red, top row half-transparent green (premultiplied).
    world.previews.a = {texture(3, 2, {0xFF0000FFu, 0x00800080u}), 3, 2, 7, 1};
    imports.importA(&world);
    EXPECT_EQ(word(kPreviewABitmap, 0, 0), 0x80008000u) << "GL's top row is the image's first";
    EXPECT_EQ(word(kPreviewABitmap, 2, 1), 0xFFFF0000u);
    qv::render::TableBitmap image;
    ASSERT_TRUE(imports.lookup(kPreviewABitmap, image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_FALSE(imports.lookup(-2000500, image)) << "not a reserved id";
    EXPECT_FALSE(imports.lookup(kPreviewBBitmap, image)) << "no render B";
}

TEST_F(PreviewImportsTest, AnImageIsReadAgainOnlyWhenItsKeyChanges) {
    world.previews.b = report(8, 8, 1, 5);
    imports.importB(&world);
    ASSERT_TRUE(has(kPreviewBBitmap));
    EXPECT_EQ(imports.readBacks, 1);
    const std::int64_t first = imports.changes(kPreviewBBitmap);

    imports.importB(&world);
    EXPECT_EQ(imports.readBacks, 1) << "same key, same image";
    EXPECT_EQ(imports.changes(kPreviewBBitmap), first);

    world.previews.b.generation = 6;
    imports.importB(&world);
    EXPECT_EQ(imports.readBacks, 1) << "a new generation alone is told, not read";
    EXPECT_EQ(imports.changes(kPreviewBBitmap), first + 1);

    // Same generation, new size: a new image.
    world.previews.b = report(16, 4, 1, 6);
    imports.importB(&world);
    EXPECT_EQ(imports.readBacks, 2);
    EXPECT_GT(imports.changes(kPreviewBBitmap), first + 1);
    qv::render::TableBitmap image;
    ASSERT_TRUE(imports.lookup(kPreviewBBitmap, image));
    EXPECT_EQ(image.width, 16);

    world.previews.b.stamp = 2;
    imports.importB(&world);
    EXPECT_EQ(imports.readBacks, 3) << "a new stamp is a new render";
    EXPECT_EQ(imports.changes(kCapePreviewBitmap), 0) << "only A, B and C count changes";
}

TEST_F(PreviewImportsTest, ASlotThatIsNoLongerReportedLosesItsImageAtOnce) {
    for (PreviewTexture& slot : world.previews.slots) slot = report(4, 4);
    imports.importSlots(&world);
    for (int slot = 0; slot < PreviewImports::kSlots; ++slot) EXPECT_TRUE(has(kPreviewSlotBitmap - slot)) << slot;
    EXPECT_EQ(imports.readBacks, 4);

    world.previews.slots[2] = {};
    imports.importSlots(&world);
    EXPECT_FALSE(has(kPreviewSlotBitmap - 2));
    EXPECT_TRUE(has(kPreviewSlotBitmap - 1));
    EXPECT_TRUE(has(kPreviewSlotBitmap - 3));
    EXPECT_EQ(imports.readBacks, 4) << "the others are kept";
}

TEST_F(PreviewImportsTest, WithoutANativeWorldEveryImageGoesOnTheNextFrame) {
    world.previews.cape = report(4, 4);
    world.previews.a = report(4, 4);
    world.previews.c = report(4, 4);
    world.previews.slots[0] = report(4, 4);
    imports.importCape(&world);
    imports.importSlots(&world);
    imports.importA(&world);
    imports.importC(&world);
    const std::int64_t changesA = imports.changes(kPreviewABitmap);

    imports.importCape(nullptr);
    imports.importSlots(nullptr);
    imports.importA(nullptr);
    imports.importC(nullptr);
    for (std::int32_t id : {kCapePreviewBitmap, kPreviewSlotBitmap, kPreviewABitmap, kPreviewCBitmap}) {
        EXPECT_FALSE(has(id)) << id;
    }
    EXPECT_EQ(imports.changes(kPreviewABitmap), changesA + 1);
    imports.importA(nullptr);
    EXPECT_EQ(imports.changes(kPreviewABitmap), changesA + 1) << "nothing left to drop";
}

TEST_F(PreviewImportsTest, TheCapePreviewCountsImportsAndPresentedFrames) {
    imports.importCape(&world);
    EXPECT_EQ(imports.presented, 0);
    world.previews.cape = report(8, 8, 3);
    imports.importCape(&world);
    imports.importCape(&world);
    EXPECT_EQ(imports.imports, 1);
    EXPECT_EQ(imports.presented, 2);
    world.previews.cape.stamp = 4;  // a new readback counter
    imports.importCape(&world);
    EXPECT_EQ(imports.imports, 2);
    EXPECT_EQ(imports.presented, 3);
}

}  // namespace
}  // namespace pcshell
