#include "render/catalogs/props.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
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

TEST_F(PropsGl, MerchantPropsUploadTheirTexturesOnceByKind) {
    std::array<MerchantProp, 3> props;
    testing::DataFiles broken = files;
    broken.erase("object/vezezoz_bark.dxt");
    EXPECT_EQ(failureText([&] { loadMerchantProp(props, testing::memoryLoader(broken), 2); }),
              "Asset unavailable: object/vezezoz_bark.dxt");
    EXPECT_FALSE(props[2].loaded);

    loadMerchantProp(props, loader, 2);  // read again whole
    ASSERT_TRUE(props[2].loaded);
    EXPECT_FALSE(props[0].loaded);
    ASSERT_EQ(props[2].textures.size(), 2u);
    ASSERT_EQ(props[2].batchMeshes.size(), props[2].objects.batches.size());
    EXPECT_EQ(props[2].batchMeshes.size(), 2u);
    for (std::size_t b = 0; b < props[2].batchMeshes.size(); ++b) {
        const std::vector<MeshVertex>& mesh = props[2].batchMeshes[b];
        const std::vector<ObjectVertex>& source = props[2].objects.batches[b].vertices;
        ASSERT_EQ(mesh.size(), source.size());
        EXPECT_EQ(std::memcmp(&mesh.back(), &source.back(), sizeof(MeshVertex)), 0);
    }
    const testing::RgbaImage& chest = testing::textureAt(world, "misc/itembox.dxt").image;
    const testing::RgbaImage& bark = testing::textureAt(world, "object/vezezoz_bark.dxt").image;
    for (std::size_t t = 0; t < 2; ++t) {
        const testing::RgbaImage& image = t == 0 ? chest : bark;
        testing::OffscreenTarget target(image.width, image.height);
        testing::drawTextureToTarget(props[2].textures[t]);
        EXPECT_EQ(target.readPixels(), image.pixels) << t;
    }

    const std::vector<std::uint32_t> uploaded = props[2].textures;
    loadMerchantProp(props, testing::memoryLoader({}), 2);  // loaded: nothing is read
    EXPECT_EQ(props[2].textures, uploaded);
    loadMerchantProp(props, loader, 0);
    EXPECT_EQ(props[0].textures.size(), 1u);
    EXPECT_EQ(props[0].objects.shapeCount, 1);
    for (MerchantProp& prop : props) glDeleteTextures(GLsizei(prop.textures.size()), prop.textures.data());
}

}  // namespace
}  // namespace qv::render
