#include "bridge/world/scene_natives.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "assets/source/asset_source.h"
#include "assets/source/pc_asset_manager.h"
#include "render/logprint/log_print.h"
#include "render/preview/scene_objects.h"

namespace qv::native {
namespace {

constexpr const char* kTag = "RiveDARozeviz";
constexpr const char* kNoScene = "Karakter sahnesi başlatılamadı.";
constexpr const char* kNotPrepared = "Karakter assetleri worker üzerinde hazırlanmalı.";
constexpr const char* kNoHandle = "Karakter sahnesi GL tanıtıcısı yok.";
constexpr const char* kCameraNotStarted = "Selection camera not started";
constexpr float kPi = 3.14159265358979323846f;
constexpr std::int64_t kStatsPerGroup = 7;

render::SelectionScene* selection(jlong handle) {
    return reinterpret_cast<render::SelectionScene*>(static_cast<std::intptr_t>(handle));
}

jstring failed(JNIEnv* env, const std::string& text) {
    pcshell::logPrint(4, kTag, "THRONE_ERROR %s", text.c_str());
    return env->NewStringUTF(text.c_str());
}

// Reads the wrap mode a texture was given; 0 when it cannot be read.
GLint wrapModeOf(std::uint32_t texture) {
    if (texture == 0 || glIsTexture(texture) != GL_TRUE) return 0;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint mode = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &mode);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return mode;
}

}  // namespace

jlong createSelectionScene(JNIEnv* /*env*/, jclass /*cls*/, jobject assetManager, jstring text) {
    try {
        std::function<bool(const std::string&, std::string&)> reader;
        if (const auto* manager = dynamic_cast<const PcAssetManagerObject*>(assetManager)) reader = manager->packReader;
        auto scene = std::make_unique<render::SelectionScene>(std::move(reader), text != nullptr ? text->text : "");
        return static_cast<jlong>(reinterpret_cast<std::intptr_t>(scene.release()));
    } catch (const std::exception& error) {
        pcshell::logPrint(4, kTag, "THRONE_ERROR %s", error.what());
        return 0;
    }
}

jstring configureSelectionScene(JNIEnv* env, jclass /*cls*/, jlong handle, jintArray configuration) {
    render::SelectionScene* scene = selection(handle);
    try {
        if (scene == nullptr) return failed(env, kNoScene);
        std::vector<std::int32_t> ints;
        if (configuration != nullptr) {
            ints.resize(static_cast<std::size_t>(env->GetArrayLength(configuration)));
            env->GetIntArrayRegion(configuration, static_cast<jsize>(ints.size()), ints.data());
        }
        if (!scene->preparedAssets) return failed(env, kNotPrepared);
        scene->start(ints);
        return env->NewStringUTF("");
    } catch (const std::exception& error) {
        return failed(env, error.what());
    } catch (...) {
        return failed(env, "?");
    }
}

void drawSelectionScene(JNIEnv* /*env*/, jclass /*cls*/, jlong handle, jint a, jint b) {
    render::SelectionScene* scene = selection(handle);
    if (scene == nullptr) return;
    try {
        scene->draw(a, b);
    } catch (const std::exception& error) {
        scene->errorText = error.what();
        pcshell::logPrint(4, kTag, "THRONE_DRAW_ERROR %s", error.what());
    }
}

std::shared_ptr<const void> prepareSelectionScene(const std::string& text, const std::vector<std::int32_t>& request,
                                                  const std::shared_ptr<const void>& previous,
                                                  const std::function<bool()>& cancelled) {
    return render::selectionScenePrepare(text, request, previous, cancelled);
}

jstring commitSelectionScene(JNIEnv* env, jclass cls, jlong handle, jintArray configuration,
                             std::shared_ptr<const void> prepared) {
    render::SelectionScene* scene = selection(handle);
    if (scene == nullptr) return failed(env, kNoScene);
    scene->preparedAssets = std::move(prepared);
    return configureSelectionScene(env, cls, handle, configuration);
}

jboolean isSelectionSceneReady(JNIEnv* /*env*/, jclass /*cls*/, jlong handle) {
    const render::SelectionScene* scene = selection(handle);
    return scene != nullptr && scene->ready && scene->errorText.empty() ? 1 : 0;
}

jboolean selectionControlsReady(JNIEnv* env, jclass cls, jlong handle) {
    return isSelectionSceneReady(env, cls, handle) != 0 && selection(handle)->cameraFinished ? 1 : 0;
}

void skipSelectionCamera(JNIEnv* env, jclass cls, jlong handle) {
    if (isSelectionSceneReady(env, cls, handle) == 0) return;
    render::SelectionScene* scene = selection(handle);
    if (!scene->cameraStarted) throw std::runtime_error(kCameraNotStarted);
    scene->cameraFinished = true;
}

void throneSetTurnAndTint(JNIEnv* /*env*/, jclass /*cls*/, jlong handle, jfloat degrees, jint rgb) {
    render::SelectionScene* scene = selection(handle);
    if (scene == nullptr) return;
    if (std::isfinite(degrees)) scene->turn = std::fmod(degrees, 360.0f) * kPi / 180.0f;
    scene->tint = static_cast<std::uint32_t>(rgb) & 0x00FFFFFFu;
}

jstring selectionSceneError(JNIEnv* env, jclass /*cls*/, jlong handle) {
    const render::SelectionScene* scene = selection(handle);
    return env->NewStringUTF(scene == nullptr ? kNoHandle : scene->errorText.c_str());
}

void advanceSelectionScene(JNIEnv* /*env*/, jclass /*cls*/, jlong handle) {
    render::SelectionScene* scene = selection(handle);
    if (scene == nullptr) return;
    if (!scene->started) {
        scene->started = true;
        scene->position = -1;
        const bool hasModel = scene->slot >= 0 && static_cast<std::size_t>(scene->slot) < scene->models.size();
        scene->end = hasModel ? scene->models[static_cast<std::size_t>(scene->slot)].clipFrames : 0;
        return;
    }
    scene->position = scene->end;
}

jboolean isSelectionSceneDone(JNIEnv* /*env*/, jclass /*cls*/, jlong handle) {
    const render::SelectionScene* scene = selection(handle);
    return scene != nullptr && scene->started && scene->position >= scene->end ? 1 : 0;
}

jfloatArray selectionSceneFlags(JNIEnv* env, jclass /*cls*/, jlong handle) {
    jfloatArray out = env->NewFloatArray(4);
    const render::SelectionScene* scene = selection(handle);
    if (scene == nullptr) return out;
    const float values[4] = {scene->value, scene->ready ? 1.0f : 0.0f, static_cast<float>(scene->slot),
                             scene->playing ? 1.0f : 0.0f};
    env->SetFloatArrayRegion(out, 4, values);
    return out;
}

jfloatArray selectionSceneCamera(JNIEnv* env, jclass /*cls*/, jlong handle) {
    jfloatArray out = env->NewFloatArray(4);
    const render::SelectionScene* scene = selection(handle);
    if (scene == nullptr) return out;
    const float dx = scene->camera[1][0] - scene->camera[0][0];
    const float dz = scene->camera[1][2] - scene->camera[0][2];
    const float values[4] = {std::sqrt(dx * dx + dz * dz), scene->camera[0][0], scene->camera[0][2],
                             static_cast<float>(scene->slot)};
    env->SetFloatArrayRegion(out, 4, values);
    return out;
}

jintArray selectionSceneTextureStats(JNIEnv* env, jclass /*cls*/, jlong handle) {
    const render::SelectionScene* scene = selection(handle);
    if (scene == nullptr) return env->NewIntArray(0);
    const std::int64_t count = static_cast<std::int64_t>(scene->models.size()) * kStatsPerGroup;
    if (count > std::numeric_limits<jsize>::max()) return nullptr;
    std::vector<jint> stats;
    stats.reserve(static_cast<std::size_t>(count));
    for (const render::SelectionScene::Model& model : scene->models) {
        jint flagged = 0;
        jint wrongWrap = 0;
        jint outside = 0;
        for (const render::SelectionScene::Part& part : model.parts) {
            if (part.flagged) ++flagged;
            const GLint expected = part.wantsClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
            if (wrapModeOf(part.texture) != expected) ++wrongWrap;
            if (part.uvOutside) ++outside;
        }
        const jint group[kStatsPerGroup] = {model.ids[0], model.ids[1], static_cast<jint>(model.parts.size()),
                                            model.value, flagged, wrongWrap, outside};
        stats.insert(stats.end(), group, group + kStatsPerGroup);
    }
    jintArray out = env->NewIntArray(static_cast<jsize>(stats.size()));
    env->SetIntArrayRegion(out, static_cast<jsize>(stats.size()), stats.data());
    return out;
}

void destroySelectionScene(JNIEnv* /*env*/, jclass /*cls*/, jlong handle, jboolean releaseGl) {
    std::unique_ptr<render::SelectionScene> scene(selection(handle));
    if (!scene) return;
    try {
        scene->releaseModels(releaseGl != 0);
    } catch (const std::exception& error) {
        pcshell::logPrint(4, kTag, "THRONE_ERROR %s", error.what());
    }
}

render::IntroScene* createIntroScene(const core::AssetSource* assets) {
    try {
        render::IntroScene::Reader reader = [assets](const std::string& name) {
            if (assets == nullptr) return std::vector<std::uint8_t>();
            const std::string bytes = assets->read(name);
            return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        };
        return new render::IntroScene(std::move(reader));
    } catch (const std::exception& error) {
        pcshell::logPrint(4, kTag, "GREEN_LOGIN_CREATE %s", error.what());
        return nullptr;
    }
}

void renderIntroScene(render::IntroScene* scene, jint a, jint b, jfloat t) {
    if (scene == nullptr) return;
    try {
        scene->draw(a, b, t);
        if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
            throw std::runtime_error("green login: GL error " + std::to_string(error));
        }
    } catch (const std::exception& error) {
        scene->errorText = error.what();
        scene->usable = false;
        pcshell::logPrint(4, kTag, "GREEN_LOGIN_RENDER %s", error.what());
    }
}

void destroyIntroScene(render::IntroScene* scene, jint a) {
    std::unique_ptr<render::IntroScene> owned(scene);
    if (!owned) return;
    try {
        owned->release(a);
    } catch (const std::exception& error) {
        pcshell::logPrint(4, kTag, "GREEN_LOGIN_CREATE %s", error.what());
    }
}

}  // namespace qv::native
