#include "render/records/character_scene_context.h"

#include <EGL/egl.h>

#include <utility>

namespace qv::render {

CharacterSceneContext::CharacterSceneContext(void* manager, std::string name)
    : eglContext(eglGetCurrentContext()), assetManager(manager), sceneName(std::move(name)) {
    saved.capture();
    // The per-unit flags and two words describe the creating context's own
    // draw; the scene starts without them.
    saved.bindings.unitFlags.fill(0);
    saved.bindings.words.fill(0);
}

}  // namespace qv::render
