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

// A zone is built on a worker into a shared job that the frame reads after
// seeing `done`, and its players' shared textures live exactly as long as
// their last reference in the registry.
TEST(ZoneHandover, AWorkerFilledJobIsReadByTheFrameAfterDone) {
    auto job = std::make_shared<Engine::ZoneLoadJob>();
    job->zone = 21;
    std::thread worker([job] {
        job->terrain.size = 33;
        job->terrain.heights.assign(33 * 33, 1.5f);
        ShapeInfo tree;
        tree.objectId = 4;
        job->worldObjects.shapeInfos.push_back(tree);
        job->environment.rivers = 2;
        job->fullGeometry->pageSet.table[2303] = 9.0f;
        job->done.exchange(true, std::memory_order_acq_rel);
    });
    while (!job->isDone()) std::this_thread::yield();
    worker.join();
    EXPECT_FALSE(job->isCancelled());
    job->cancel();
    EXPECT_TRUE(job->isCancelled());
    EXPECT_EQ(job->terrain.size, 33);
    EXPECT_EQ(job->worldObjects.shapeInfos.at(0).objectId, 4);
    EXPECT_EQ(job->environment.rivers, 2);
    EXPECT_EQ(job->fullGeometry->pageSet.table[2303], 9.0f);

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
