#include "render/records/combat_fx.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "render/logprint/log_print.h"

namespace qv::render {

CombatFx::CombatFx() {
    const char* glow = std::getenv("MOBILEQV_ZUROZE_BASIC_GLOW");
    basicGlow = glow != nullptr && std::strcmp(glow, "1") == 0 ? 1 : 0;
}

void CombatFx::uploadSkillFxTextures() {
    for (const auto& [key, pending] : pendingTextures) {
        if (uploadedTextures.count(key) != 0) continue;
        std::uint32_t name = 0;
        try {
            name = pending.image.upload();
        } catch (const std::exception& error) {
            pcshell::logPrint(4, "RiveDARozeviz", "SKILL_FX_ERROR %s", error.what());
        }
        uploadedTextures.emplace(key, name);
    }
    pendingTextures.clear();
}

void CombatFx::releaseGpu(bool keepLive) {
    indexValid = 0;
    indexedCount = 0;
    eventIndex.clear();
    for (auto& [key, texture] : uploadedTextures) {
        if (texture != 0) glDeleteTextures(1, &texture);
    }
    uploadedTextures.clear();
    pendingTextures.clear();
    if (events.empty()) return;
    if (!keepLive) {
        events.clear();
        return;
    }
    // Live events move down over the ended ones, in their order.
    events.erase(std::remove_if(events.begin(), events.end(), [](const Event& e) { return !e.live(); }), events.end());
}

void CombatFxScene::releaseMeshes() {
    for (auto& [key, mesh] : meshes) {
        glDeleteVertexArrays(1, mesh.vertexArray.out());
        glDeleteBuffers(1, mesh.buffer.out());
    }
    meshes.clear();
    meshCount = 0;
    meshBytes = 0;
}

}  // namespace qv::render
