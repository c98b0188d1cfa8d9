#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/jni/jni_env.h"

namespace qv::core {
class AssetSource;
}
namespace qv::render {
class IntroScene;
}

// The natives of the login side's two engine scenes, driven by the shell's
// intro and character-scene host bundles on the UI thread with the window's
// GL context current. The selection scene natives have the phone platform's
// shape (environment, class, the scene as an opaque handle); the intro scene
// natives take the scene object itself. None lets an exception escape: start
// failures come back as text, draw failures are kept in the scene and logged,
// create failures give null.
namespace qv::native {

// Over the asset manager object's reader (none for a null or foreign object)
// and a copy of the text; 0 when the scene cannot be made.
jlong createSelectionScene(JNIEnv* env, jclass cls, jobject assetManager, jstring text);
// An empty string on success, else the failure's text (also logged THRONE_ERROR).
jstring configureSelectionScene(JNIEnv* env, jclass cls, jlong scene, jintArray configuration);
void drawSelectionScene(JNIEnv* env, jclass cls, jlong scene, jint a, jint b);
// The scene's CPU side for a request, on any thread (the previous preparation
// when it matches); null once `cancelled` says so.
std::shared_ptr<const void> prepareSelectionScene(const std::string& text, const std::vector<std::int32_t>& request,
                                                  const std::shared_ptr<const void>& previous,
                                                  const std::function<bool()>& cancelled);
// Installs a prepared scene and starts it with the request: as
// configureSelectionScene with that preparation.
jstring commitSelectionScene(JNIEnv* env, jclass cls, jlong scene, jintArray configuration,
                             std::shared_ptr<const void> prepared);
// A started scene without an error.
jboolean isSelectionSceneReady(JNIEnv* env, jclass cls, jlong scene);
// Ready, and the selection camera at the end of its path.
jboolean selectionControlsReady(JNIEnv* env, jclass cls, jlong scene);
// Moves a ready scene's camera to the end of its path; throws
// std::runtime_error "Selection camera not started" when it never started.
void skipSelectionCamera(JNIEnv* env, jclass cls, jlong scene);
// A finite angle becomes the turn, (degrees mod 360) in radians; the tint is
// always set, its top byte cleared.
void throneSetTurnAndTint(JNIEnv* env, jclass cls, jlong scene, jfloat degrees, jint rgb);
// The scene's last error text; "Karakter sahnesi GL tanıtıcısı yok." for no scene.
jstring selectionSceneError(JNIEnv* env, jclass cls, jlong scene);
void advanceSelectionScene(JNIEnv* env, jclass cls, jlong scene);
jboolean isSelectionSceneDone(JNIEnv* env, jclass cls, jlong scene);
// {scene value, ready, current slot, playing}; made (zeroed) for a null scene too.
jfloatArray selectionSceneFlags(JNIEnv* env, jclass cls, jlong scene);
// {ground distance of the two camera points, first point x and z, current slot}.
jfloatArray selectionSceneCamera(JNIEnv* env, jclass cls, jlong scene);
// Seven ints per model group; null when the count does not fit an array.
jintArray selectionSceneTextureStats(JNIEnv* env, jclass cls, jlong scene);
void destroySelectionScene(JNIEnv* env, jclass cls, jlong scene, jboolean releaseGl);

render::IntroScene* createIntroScene(const core::AssetSource* assets);
void renderIntroScene(render::IntroScene* scene, jint a, jint b, jfloat t);
void destroyIntroScene(render::IntroScene* scene, jint a);

}  // namespace qv::native
