#include "bridge/world/scene_natives.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/source/pc_asset_manager.h"
#include "render/preview/scene_objects.h"
#include "testing/gl/headless_gl.h"
#include "testing/support/log_capture.h"

namespace qv::native {
namespace {

struct SceneNatives : ::testing::Test {
    void SetUp() override { gl = std::make_unique<qv::testing::HeadlessGl>(32, 32); }
    void TearDown() override { gl.reset(); }

    jlong create(const std::string& text = "0.1.0") {
        return createSelectionScene(&env, nullptr, &manager, env.NewStringUTF(text.c_str()));
    }
    std::string configure(jlong scene, std::vector<jint> ints) {
        jintArray array = env.NewIntArray(static_cast<jsize>(ints.size()));
        env.SetIntArrayRegion(array, static_cast<jsize>(ints.size()), ints.data());
        jstring result = configureSelectionScene(&env, nullptr, scene, array);
        return result != nullptr ? result->text : "<null>";
    }
    static render::SelectionScene& scene(jlong handle) {
        return *reinterpret_cast<render::SelectionScene*>(static_cast<std::intptr_t>(handle));
    }
    template <class Array>
    static std::vector<typename std::remove_pointer_t<Array>::Element> values(Array array) {
        const auto* first = static_cast<const typename std::remove_pointer_t<Array>::Element*>(array->data());
        return {first, first + array->length()};
    }

    std::unique_ptr<qv::testing::HeadlessGl> gl;
    _JNIEnv env;
    PcAssetManagerObject manager;
};

TEST_F(SceneNatives, StartingAnswersWithTheFailuresText) {
    qv::testing::LogCapture log;
    EXPECT_EQ(configure(0, {1}), "Karakter sahnesi başlatılamadı.");
    EXPECT_EQ(log.count("THRONE_ERROR Karakter sahnesi başlatılamadı."), 1);

    const jlong handle = create("Release 7");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(scene(handle).text, "Release 7");
    EXPECT_EQ(scene(handle).context, gl->context()) << "the scene keeps the context current at creation";
    EXPECT_EQ(configure(handle, {1}), "Karakter assetleri worker üzerinde hazırlanmalı.");
    scene(handle).preparedAssets = std::make_shared<int>(1);
    EXPECT_EQ(configure(handle, {99}), "Own selection slot invalid");
    EXPECT_EQ(configure(handle, {2}), "");
    EXPECT_EQ(values(selectionSceneFlags(&env, nullptr, handle)), (std::vector<float>{0, 1, 2, 0}));
    EXPECT_EQ(log.count("THRONE_ERROR"), 3);
    EXPECT_FALSE(env.ExceptionCheck());
    destroySelectionScene(&env, nullptr, handle, 1);
}

TEST_F(SceneNatives, TheSceneIsDoneOnceAdvancedToItsEnd) {
    const jlong handle = create();
    render::SelectionScene::Model model;
    model.clipFrames = 30;
    scene(handle).models.push_back(model);
    EXPECT_EQ(isSelectionSceneDone(&env, nullptr, handle), 0) << "not before it was advanced";
    advanceSelectionScene(&env, nullptr, handle);
    EXPECT_EQ(scene(handle).position, -1);
    EXPECT_EQ(scene(handle).end, 30);
    EXPECT_EQ(isSelectionSceneDone(&env, nullptr, handle), 0);
    advanceSelectionScene(&env, nullptr, handle);
    EXPECT_EQ(isSelectionSceneDone(&env, nullptr, handle), 1);
    EXPECT_EQ(isSelectionSceneDone(&env, nullptr, 0), 0);
    destroySelectionScene(&env, nullptr, handle, 0);
}

TEST_F(SceneNatives, AFailedDrawIsKeptAndLoggedEachTimeAndLaterDrawsGoOn) {
    qv::testing::LogCapture log;
    const jlong handle = create();
    qv::testing::OffscreenTarget target(8, 8);
    drawSelectionScene(&env, nullptr, handle, 0, 8);
    drawSelectionScene(&env, nullptr, handle, 8, -1);
    EXPECT_EQ(log.count("THRONE_DRAW_ERROR"), 2);
    EXPECT_FALSE(scene(handle).errorText.empty());
    destroySelectionScene(&env, nullptr, handle, 1);

    render::IntroScene* intro = createIntroScene(nullptr);
    ASSERT_NE(intro, nullptr);
    renderIntroScene(intro, 16, 16, 1.5f);
    EXPECT_TRUE(intro->usable);
    EXPECT_EQ(intro->lastSeconds, 1.5f);
    renderIntroScene(intro, 0, 16, 2.0f);
    EXPECT_FALSE(intro->usable);
    EXPECT_EQ(log.count("GREEN_LOGIN_RENDER"), 1);
    destroyIntroScene(intro, 1);
    destroyIntroScene(nullptr, 0);
}

TEST_F(SceneNatives, TextureStatsCountSevenValuesPerGroupWithTheWrapModesReadBack) {
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    for (const GLuint texture : textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    const jlong handle = create();
    render::SelectionScene::Model model;
    model.ids[0] = 7;
    model.ids[1] = 8;
    model.value = 3;
    model.parts = {{true, true, textures[0], false},    // asks to clamp, repeats: counted
                   {false, true, textures[1], true},    // clamps as asked; a coordinate outside
                   {true, false, textures[0], false}};  // repeats as asked
    scene(handle).models.push_back(model);
    scene(handle).models.push_back(render::SelectionScene::Model{});
    EXPECT_EQ(values(selectionSceneTextureStats(&env, nullptr, handle)),
              (std::vector<jint>{7, 8, 3, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(values(selectionSceneFlags(&env, nullptr, 0)), (std::vector<float>{0, 0, 0, 0}));
    scene(handle).camera[0][0] = 1;
    scene(handle).camera[1][0] = 4;
    scene(handle).camera[1][2] = 4;
    EXPECT_EQ(values(selectionSceneCamera(&env, nullptr, handle)), (std::vector<float>{5, 1, 0, 0}));
    destroySelectionScene(&env, nullptr, handle, 1);
    EXPECT_EQ(glIsTexture(textures[0]), GL_FALSE) << "released with GL";
}

TEST_F(SceneNatives, APreparedSceneIsCommittedAndReusedWhenTheRequestMatches) {
    qv::testing::LogCapture log;
    const std::shared_ptr<const void> first = prepareSelectionScene("0.1.0", {2}, nullptr, {});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(prepareSelectionScene("0.1.0", {2}, first, {}), first);
    EXPECT_NE(prepareSelectionScene("0.1.0", {3}, first, {}), first) << "another request";
    EXPECT_EQ(prepareSelectionScene("0.1.0", {2}, first, [] { return true; }), nullptr) << "superseded";
    EXPECT_EQ(log.count("SELECTION_CPU_READY"), 3);
    EXPECT_EQ(log.count("sceneReused=1"), 1);

    jintArray request = env.NewIntArray(1);
    const jint slot = 2;
    env.SetIntArrayRegion(request, 1, &slot);
    EXPECT_EQ(commitSelectionScene(&env, nullptr, 0, request, first)->text, "Karakter sahnesi başlatılamadı.");
    EXPECT_EQ(log.count("THRONE_ERROR Karakter sahnesi başlatılamadı."), 1);
    const jlong handle = create();
    EXPECT_EQ(isSelectionSceneReady(&env, nullptr, handle), 0);
    EXPECT_EQ(commitSelectionScene(&env, nullptr, handle, request, nullptr)->text,
              "Karakter assetleri worker üzerinde hazırlanmalı.");
    EXPECT_EQ(commitSelectionScene(&env, nullptr, handle, request, first)->text, "");
    EXPECT_EQ(isSelectionSceneReady(&env, nullptr, handle), 1);
    EXPECT_EQ(selectionControlsReady(&env, nullptr, handle), 1);
    skipSelectionCamera(&env, nullptr, handle);
    EXPECT_TRUE(scene(handle).cameraFinished);

    scene(handle).errorText = "çizim bozuk";
    EXPECT_EQ(isSelectionSceneReady(&env, nullptr, handle), 0) << "an error is never ready";
    EXPECT_EQ(selectionSceneError(&env, nullptr, handle)->text, "çizim bozuk");
    EXPECT_EQ(selectionSceneError(&env, nullptr, 0)->text, "Karakter sahnesi GL tanıtıcısı yok.");
    destroySelectionScene(&env, nullptr, handle, 1);
}

TEST_F(SceneNatives, SkippingACameraThatNeverStartedRaises) {
    const jlong handle = create();
    scene(handle).ready = true;
    EXPECT_THROW(skipSelectionCamera(&env, nullptr, handle), std::runtime_error);
    skipSelectionCamera(&env, nullptr, 0);  // no scene: nothing to skip
    destroySelectionScene(&env, nullptr, handle, 1);
}

TEST_F(SceneNatives, TurnIsTheAngleModuloAFullTurnAndTintDropsTheTopByte) {
    const jlong handle = create();
    throneSetTurnAndTint(&env, nullptr, handle, 725.0f, static_cast<jint>(0xAB123456u));
    EXPECT_NEAR(scene(handle).turn, 5.0f * 3.14159265f / 180.0f, 1e-6f);
    EXPECT_EQ(scene(handle).tint, 0x123456u);
    throneSetTurnAndTint(&env, nullptr, handle, std::numeric_limits<float>::quiet_NaN(), 0x00FF00);
    EXPECT_NEAR(scene(handle).turn, 5.0f * 3.14159265f / 180.0f, 1e-6f) << "a non-finite angle changes nothing";
    EXPECT_EQ(scene(handle).tint, 0x00FF00u);
    throneSetTurnAndTint(&env, nullptr, handle, -30.0f, 0);
    EXPECT_NEAR(scene(handle).turn, -30.0f * 3.14159265f / 180.0f, 1e-6f);
    throneSetTurnAndTint(&env, nullptr, 0, 10.0f, 0);  // no scene
    destroySelectionScene(&env, nullptr, handle, 1);
}

}  // namespace
}  // namespace qv::native
