#include "render/catalogs/props.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <string>

#include "render/formats/asset_keys.h"
#include "render/formats/format_settings.h"
#include "render/records/world_objects.h"
#include "testing/gamedata/data_root.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/objects.h"
#include "testing/gl/headless_gl.h"
#include "testing/support/failure_text.h"

namespace qv::render {
namespace {

using testing::failureText;

struct PropsGl : ::testing::Test {
    PropsGl() { m3::installAssetKeys(loader); }  // the chest texture is a version 7 file
    ~PropsGl() override { m3::installFormatSettings(m3::FormatSettings{}); }

    testing::HeadlessGl gl{64, 64};
    const testing::MiniWorld world = testing::miniWorld();
    testing::DataFiles files = testing::worldFiles(world);
    m3::AssetLoader loader = testing::memoryLoader(files);
};

TEST_F(PropsGl, TheLootChestLoadsOnceAndDrawsItsTexels) {
    LootChestModel chest;
    chest.ensureLoaded(loader);
    ASSERT_NE(chest.texture, 0u);
    EXPECT_FALSE(chest.mesh.empty());
    EXPECT_EQ(chest.mesh.size() % 3, 0u);
    EXPECT_GT(chest.height, 0.01f);

    const testing::RgbaImage& image = testing::textureAt(world, "misc/itembox.dxt").image;
    testing::OffscreenTarget target(image.width, image.height);
    testing::drawTextureToTarget(chest.texture);
    EXPECT_EQ(target.readPixels(), image.pixels);

    const std::uint32_t texture = chest.texture;
    files.erase("misc/itembox_itembox.m3pmesh");
    chest.ensureLoaded(testing::memoryLoader(files));  // loaded already: nothing is read
    EXPECT_EQ(chest.texture, texture);
    glDeleteTextures(1, &texture);
}

TEST_F(PropsGl, AFailedChestStaysUnloadedAndIsReadAgain) {
    // A flat mesh: every corner at y = 0.
    testing::MeshVertexSpec a, b, c;
    b.position = {1, 0, 0};
    c.position = {0, 0, 1};
    testing::DataFiles flat = files;
    flat["misc/itembox_itembox.m3pmesh"] = testing::writePmesh(testing::progressiveMesh({a, b, c}, {0, 1, 2}, 3).spec);
    LootChestModel chest;
    EXPECT_EQ(failureText([&] { chest.ensureLoaded(testing::memoryLoader(flat)); }), "Invalid loot chest height");
    EXPECT_EQ(chest.texture, 0u);

    testing::PmeshSpec noTriangles;  // one vertex, no index
    noTriangles.vertices = {a};
    noTriangles.coarseVertexCount = 1;
    testing::DataFiles empty = files;
    empty["misc/itembox_itembox.m3pmesh"] = testing::writePmesh(noTriangles);
    EXPECT_EQ(failureText([&] { chest.ensureLoaded(testing::memoryLoader(empty)); }), "Empty loot chest mesh");

    testing::DataFiles noTexture = files;
    noTexture.erase("misc/itembox.dxt");
    EXPECT_EQ(failureText([&] { chest.ensureLoaded(testing::memoryLoader(noTexture)); }),
              "Asset unavailable: misc/itembox.dxt");
    EXPECT_EQ(chest.texture, 0u);

    chest.ensureLoaded(loader);  // the next call starts again
    EXPECT_NE(chest.texture, 0u);
    glDeleteTextures(1, &chest.texture);
}

TEST_F(PropsGl, TheObjectVertexLayoutHasSixFloatAttributes) {
    GLuint vertexArray = 0, buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    bindObjectVertexLayout();
    struct Expect {
        GLint components;
        std::uintptr_t offset;
    };
    const Expect expects[6] = {{3, 0}, {3, 12}, {2, 24}, {3, 32}, {1, 44}, {1, 48}};
    for (GLuint i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        GLint value = 0;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_TRUE);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, expects[i].components);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, 52);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
        EXPECT_EQ(value, GL_FLOAT);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &value);
        EXPECT_EQ(value, GL_FALSE);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(GLuint(value), buffer);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), expects[i].offset);
    }
    GLint sixth = 0;
    glGetVertexAttribiv(6, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &sixth);
    EXPECT_EQ(sixth, GL_FALSE);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vertexArray);
}

}  // namespace
}  // namespace qv::render
