#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "render/records/actor_texture_pool.h"
#include "render/records/engine.h"
#include "testing/gl/headless_gl.h"

namespace qv::render {
namespace {

// A zone is built on a worker into a shared job, moved into a snapshot the
// frame takes after joining the worker, and its players' shared textures live
// exactly as long as their last reference in the registry.
TEST(ZoneHandover, AWorkerFilledJobBecomesTheFramesSnapshot) {
    auto job = std::make_shared<Engine::ZoneLoadJob>();
    job->zone = 21;
    std::thread worker([job] {
        job->started.exchange(1);
        TerrainData& terrain = job->scene.terrain;
        terrain.size = 33;
        terrain.heights.assign(33 * 33, 1.5f);
        terrain.colorPixels.assign(64 * 64 * 4, 200);
        ShapeInfo tree;
        tree.objectId = 4;
        job->scene.objects.shapeInfos.push_back(tree);
        job->scene.environment.rivers = 2;
        job->scene.environment.waterSource = "river";
        job->ownPlayer.player.name = "Tarn";
        job->ownPlayer.player.zoneId = 21;
        job->zoneName = "Ardream";
        job->geometry[0] = std::make_shared<SceneUploadGeometry>();
        job->geometry[0]->pageSet.table[2303] = 9.0f;
        job->geometry[0]->pageSet.pages[3] = 4;
        job->done.exchange(1);
    });
    worker.join();
    ASSERT_EQ(job->done.load(), 1);
    const float* heights = job->scene.terrain.heights.data();
    auto snapshot = std::make_shared<const Engine::ZoneSnapshot>(job->takeSnapshot());
    EXPECT_EQ(snapshot->scene.terrain.heights.data(), heights);  // moved, not copied
    EXPECT_TRUE(job->scene.terrain.heights.empty());
    EXPECT_EQ(snapshot->scene.terrain.size, 33);
    EXPECT_EQ(snapshot->scene.objects.shapeInfos.at(0).objectId, 4);
    EXPECT_EQ(snapshot->scene.environment.waterSource, "river");
    EXPECT_EQ(snapshot->ownPlayer.player.zone(), 21);
    EXPECT_EQ(snapshot->zoneName, "Ardream");
    EXPECT_EQ(snapshot->geometry.pageSet.table[2303], 9.0f);
    EXPECT_EQ(snapshot->geometry.pageSet.pages.at(3), 4);

    testing::HeadlessGl gl;
    std::vector<GLuint> textures(3);
    glGenTextures(3, textures.data());
    for (GLuint t : textures) {
        glBindTexture(GL_TEXTURE_2D, t);
        ActorTexturePool::add(t);  // the uploads' own reference
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    PlayerRenderer::Instance first;
    PlayerRenderer::Instance second;
    ASSERT_TRUE(ActorTexturePool::acquire({textures[0], textures[1]}, first.ownTextures.names()));
    ASSERT_TRUE(ActorTexturePool::acquire({textures[1], textures[2]}, second.ownTextures.names()));
    for (GLuint t : textures) ActorTexturePool::release(t);  // the uploads hand over
    for (GLuint t : textures) EXPECT_TRUE(glIsTexture(t));

    first.releaseGpu();
    EXPECT_FALSE(glIsTexture(textures[0]));
    EXPECT_TRUE(glIsTexture(textures[1]));
    EXPECT_TRUE(glIsTexture(textures[2]));
    second.releaseGpu();
    EXPECT_FALSE(glIsTexture(textures[1]));
    EXPECT_FALSE(glIsTexture(textures[2]));
    EXPECT_EQ(ActorTexturePool::countForContext(), 0u);
}

}  // namespace
}  // namespace qv::render
