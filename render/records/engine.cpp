#include "render/records/engine.h"

#include <GLES3/gl3.h>

#include <chrono>
#include <stdexcept>

#include "assets/source/asset_source.h"

#include "render/loading/world_values.h"
#include "render/worldlock/world_mutex.h"

namespace qv::render {
namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Engine::Engine(NativeAppGlue* record) : app(record), createdAt(steadySeconds()) {
    lastFrameTime = createdAt;
    windowStart = createdAt;
    ownPlayer = copyGlobalLivePlayer();
    worldEntry = ownPlayer.playerPresent;
    worldReady.store(true);
    appliedEntryCount = static_cast<std::int32_t>(ownPlayer.sessionCount);
    {
        std::lock_guard<std::mutex> guard(native::worldMutex());
        resetSharedWorldState(false);
    }
    if (worldEntry != 0) {
        position[0] = ownPlayer.x;
        position[1] = ownPlayer.y;
        position[2] = ownPlayer.z;
        mapPanel = 0;
    }
}

bool bridgeDescentAllowed(const float* /*from*/, const float* /*to*/, bool /*strict*/) {
    // The region of the raised deck comes with the walking passes; until then
    // no step down is excepted from the drop rule.
    return false;
}

double Engine::now() const { return clock ? clock() : steadySeconds(); }

void Engine::beginSwitchRecords() {
    switchSteps = {};
    zoneSwitchStart = now();
    maxGpuStepMs = 0.0;
    uploadFrames = 0;
    worldReady.store(false, std::memory_order_release);
    loadProgress.store(45, std::memory_order_release);
}

void Scene::beginEnvironmentUpload(const ::m3::ZoneEnvironment& environment, std::uint32_t uploadMode) {
    source = &environment;
    mode = uploadMode;
    step = 0;
    steps = static_cast<std::uint32_t>(environment.textures.size() + environment.water.size() + 1);
}

bool Scene::uploadEnvironmentStep() {
    if (source == nullptr || step >= steps) return true;
    if (step < source->textures.size()) textures.push_back(source->textures[step].upload());
    ++step;
    return step >= steps;
}

void Scene::releaseGpu() {
    for (GlName& program : programs) {
        if (program != 0) glDeleteProgram(program);
    }
    if (vertexArray != 0) glDeleteVertexArrays(1, vertexArray.out());
    for (GlName& buffer : buffers) {
        if (buffer != 0) glDeleteBuffers(1, buffer.out());
    }
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.names().data());
    pool.release();
    *this = Scene{};
}

}  // namespace qv::render
