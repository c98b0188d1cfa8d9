#pragma once

#include <cstdint>
#include <string>

#include "render/records/draw_state.h"

namespace qv::render {

// The second rendering context of the character selection scene, created by
// the native character-scene entry on the thread whose context is current and
// used only on that thread.
struct CharacterSceneContext {
    CharacterSceneContext(void* assetManager, std::string sceneName);

    void* eglContext = nullptr;
    void* assetManager = nullptr;
    std::string sceneName;
    GlStateSave saved;
    std::int32_t selected = -1;
    std::int32_t slots[3] = {-1, -1, -1};
    std::int32_t hovered = -1;
    float turn = -1.0f;
    float scale = 1.0f;
    std::string status;
};

}  // namespace qv::render
