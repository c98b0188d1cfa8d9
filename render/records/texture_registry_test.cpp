#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "render/records/actor_texture_pool.h"
#include "render/records/previews.h"
#include "render/records/renderers.h"
#include "testing/gl/headless_gl.h"

namespace qv::render {
namespace {

using testing::makeBuffer;
using testing::makeTexture;

TEST(ActorTexturePool, EntriesBelongToTheContextThatMadeThem) {
    testing::HeadlessGl first;
    const GLuint texture = makeTexture();
    ActorTexturePool::add(texture);
    EXPECT_EQ(ActorTexturePool::countForContext(), 1u);

    testing::HeadlessGl second;
    std::vector<std::uint32_t> out;
    EXPECT_FALSE(ActorTexturePool::acquire({texture}, out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(ActorTexturePool::countForContext(), 0u);
    ActorTexturePool::release(texture);  // not this context's entry: nothing happens

    first.makeCurrent();
    EXPECT_EQ(ActorTexturePool::count(texture), 1u);
    EXPECT_TRUE(glIsTexture(texture));
    ActorTexturePool::release(texture);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(ActorTexturePool::countForContext(), 0u);

    testing::HeadlessGl::releaseCurrent();
    ActorTexturePool::add(77);  // no context: an entry nobody with a context sees
    first.makeCurrent();
    EXPECT_EQ(ActorTexturePool::countForContext(), 0u);
    ActorTexturePool::purgeContext(nullptr);
}

TEST(ActorTexturePool, TheLastReleaseDeletesAndAPartialAcquireStaysCounted) {
    testing::HeadlessGl gl;
    const GLuint a = makeTexture();
    const GLuint b = makeTexture();
    const GLuint c = makeTexture();
    ActorTexturePool::add(a);
    ActorTexturePool::add(c);
    std::vector<std::uint32_t> out;
    EXPECT_FALSE(ActorTexturePool::acquire({a, b, c}, out));
    EXPECT_EQ(out, std::vector<std::uint32_t>{a});
    EXPECT_EQ(ActorTexturePool::count(a), 2u);
    EXPECT_EQ(ActorTexturePool::count(c), 1u);

    ActorTexturePool::release(a);
    EXPECT_TRUE(glIsTexture(a));
    ActorTexturePool::release(a);
    EXPECT_FALSE(glIsTexture(a));
    ActorTexturePool::release(a);  // a third release finds nothing
    ActorTexturePool::release(0);

    EXPECT_EQ(ActorTexturePool::countForContext(), 1u);
    ActorTexturePool::purgeContext(gl.context());
    EXPECT_EQ(ActorTexturePool::countForContext(), 0u);
    EXPECT_TRUE(glIsTexture(c));  // a purge forgets, it does not delete
    glDeleteTextures(1, &b);
    glDeleteTextures(1, &c);
}

TEST(ActorTexturePool, ASharedCosmeticTextureGoesWithTheSecondRelease) {
    testing::HeadlessGl gl;
    const GLuint shared = makeTexture();
    ActorTexturePool::add(shared);
    ActorTexturePool::add(shared);
    Cosmetics::Instance first;
    first.items.resize(1);
    first.items[0].textures.push_back(shared);
    Cosmetics::Instance second;
    second.items.resize(2);
    second.items[1].textures.push_back(shared);
    first.releaseTextures();
    EXPECT_TRUE(glIsTexture(shared));
    EXPECT_TRUE(first.items.empty());
    second.releaseTextures();
    EXPECT_FALSE(glIsTexture(shared));
}

TEST(PlayerInstance, MovingDeletesTheDestinationsExtraBufferOnceAndRepointsRegistrations) {
    testing::HeadlessGl gl;
    const GLuint held = makeBuffer();
    const GLuint incoming = makeBuffer();
    PlayerRenderer::Instance destination;
    destination.extraBuffer = held;
    destination.registration = std::make_shared<PlayerRenderer::Registration>();
    destination.registration->owner = &destination;
    auto destinationNode = destination.registration;

    PlayerRenderer::Instance source;
    source.extraBuffer = incoming;
    source.mesh.vertexArray = 41;
    source.queued[0] = 5;
    source.body.name = "race-1";
    source.registration = std::make_shared<PlayerRenderer::Registration>();
    auto sourceNode = source.registration;

    destination = std::move(source);
    EXPECT_FALSE(glIsBuffer(held));
    EXPECT_TRUE(glIsBuffer(incoming));
    EXPECT_EQ(destination.extraBuffer, incoming);
    EXPECT_EQ(source.extraBuffer, 0u);       // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.mesh.vertexArray, 41u);  // the mesh names stay in the source
    EXPECT_EQ(std::uint64_t(source.queued[0]), 0u);
    EXPECT_EQ(std::uint64_t(destination.queued[0]), 5u);
    EXPECT_EQ(destination.body.name, "race-1");
    EXPECT_EQ(sourceNode->owner, &destination);
    EXPECT_EQ(destinationNode->owner, &source);

    PlayerRenderer::Instance& self = destination;
    destination = std::move(self);
    EXPECT_TRUE(glIsBuffer(incoming));
    EXPECT_EQ(destination.extraBuffer, incoming);

    PlayerRenderer::Instance built(std::move(destination));
    EXPECT_EQ(built.extraBuffer, incoming);
    EXPECT_EQ(sourceNode->owner, &built);
    EXPECT_FALSE(built.cpuOnly());
    built.releaseGpu();
    EXPECT_FALSE(glIsBuffer(incoming));
    EXPECT_TRUE(built.cpuOnly());
    EXPECT_EQ(sourceNode->owner, &built);
}

struct InspectionFixture : ::testing::Test {
    testing::HeadlessGl gl;
    std::vector<GLuint> textures;
    ::m3::Character character;

    void SetUp() override {
        for (int i = 0; i < 5; ++i) {
            textures.push_back(makeTexture());
            ActorTexturePool::add(textures.back());
        }
        character.parts.resize(5);
        character.clips.add(::m3::Clip{});
        character.clips.seal();
    }
    void TearDown() override {
        for (GLuint t : textures) {
            while (ActorTexturePool::count(t) > 0) ActorTexturePool::release(t);
        }
    }
    static InspectionRequest request(std::int32_t id) {
        InspectionRequest r;
        r.present = true;
        r.key.id = id;
        return r;
    }
};

TEST_F(InspectionFixture, RefusesMismatchedInputsBeforeTakingAnyReference) {
    InspectionPreviewGpu preview;
    const std::vector<std::uint32_t> four(textures.begin(), textures.begin() + 4);
    EXPECT_FALSE(preview.rebuild(request(1), character, four, {}));
    for (GLuint t : textures) EXPECT_EQ(ActorTexturePool::count(t), 1u);

    const std::vector<std::uint32_t> withMissing = {textures[0], textures[1], 999, textures[3], textures[4]};
    EXPECT_FALSE(preview.rebuild(request(1), character, withMissing, {}));
    for (GLuint t : textures) EXPECT_EQ(ActorTexturePool::count(t), 1u);  // partial references went back
    EXPECT_FALSE(preview.rebuild(InspectionRequest{}, character, textures, {}));
    EXPECT_EQ(preview.builds, 0u);
}

TEST_F(InspectionFixture, StoresALookOnceAndGivesItsReferencesBackOnCancel) {
    InspectionPreviewGpu preview;
    ASSERT_TRUE(preview.rebuild(request(7), character, textures, {}));
    EXPECT_EQ(preview.builds, 1u);
    EXPECT_EQ(preview.registry, 1);
    ASSERT_NE(preview.character, nullptr);
    EXPECT_EQ(preview.character->parts.size(), 5u);
    for (GLuint t : textures) EXPECT_EQ(ActorTexturePool::count(t), 2u);

    EXPECT_FALSE(preview.rebuild(request(7), character, textures, {}));  // same key: nothing touched
    for (GLuint t : textures) EXPECT_EQ(ActorTexturePool::count(t), 2u);

    ASSERT_TRUE(preview.rebuild(request(8), character, textures, {}));  // the old look's references go back
    for (GLuint t : textures) EXPECT_EQ(ActorTexturePool::count(t), 2u);

    preview.cancel();
    for (GLuint t : textures) EXPECT_EQ(ActorTexturePool::count(t), 1u);
    EXPECT_EQ(preview.hasLook, 0);
    EXPECT_EQ(preview.character, nullptr);
}

TEST(LoginCastLoader, IsFreedAfterItsThreadFinished) {
    std::atomic<bool> ran{false};
    auto loader = std::make_unique<LoginCastLoader>();
    loader->worker = std::thread([&] { ran = true; });
    while (!ran) std::this_thread::yield();
    loader.reset();
    EXPECT_TRUE(ran);

}

}  // namespace
}  // namespace qv::render
