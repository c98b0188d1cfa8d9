#include "render/records/renderers.h"

#include <GLES3/gl3.h>

#include "render/records/actor_texture_pool.h"
#include "render/records/draw_state.h"
#include "render/records/gl_utils.h"

#include <algorithm>
#include <exception>

namespace qv::render {
namespace {

// A decode result still pending is awaited (its task was told to stop) and
// dropped; a wait that fails leaves the release going on.
template <typename Result>
void dropPending(std::future<Result>& result, bool& taken) {
    if (result.valid() && !taken) {
        try {
            Result dropped = result.get();
            (void)dropped;
        } catch (const std::exception&) {
        }
    }
    result = std::future<Result>();
    taken = false;
}

}  // namespace

OwnedGlBuffer& OwnedGlBuffer::operator=(const OwnedGlBuffer& other) {
    if (this != &other) name_ = 0;
    return *this;
}

OwnedGlBuffer& OwnedGlBuffer::operator=(OwnedGlBuffer&& other) noexcept {
    if (this == &other) return *this;
    if (name_ != 0) glDeleteBuffers(1, name_.out());
    name_ = other.name_.take();
    return *this;
}

void ModelProgram::release() {
    if (buffer != 0) glDeleteBuffers(1, buffer.out());
    if (program != 0) {
        GlThreadState::current().programs.erase(program);
        glDeleteProgram(program);
    }
    buffer = 0;
    program = 0;
    flag = 0;
    lastValue = -1.0f;
    lastTime = -1.0e10f;
}

void ImpostorGpu::release() {
    if (framebuffer != 0) glDeleteFramebuffers(1, framebuffer.out());
    if (texture != 0) glDeleteTextures(1, texture.out());
    if (renderbuffer != 0) glDeleteRenderbuffers(1, renderbuffer.out());
    if (program != 0) glDeleteProgram(program);
    if (vertexArray != 0) glDeleteVertexArrays(1, vertexArray.out());
    if (buffer != 0) glDeleteBuffers(1, buffer.out());
    framebuffer = texture = renderbuffer = program = vertexArray = buffer = 0;
    entries.clear();
    slots.clear();
    free.clear();
    flag = 0;
}

PlayerRenderer::Instance::Instance(Instance&& other) noexcept : InstanceRecord(std::move(other)) {
    other.registration.reset();
    repoint();
}

PlayerRenderer::Instance& PlayerRenderer::Instance::operator=(Instance&& other) noexcept {
    if (this == &other) return *this;
    auto mine = std::move(registration);
    InstanceRecord::operator=(std::move(other));
    other.registration = std::move(mine);
    repoint();
    other.repoint();
    return *this;
}

void PlayerRenderer::Instance::repoint() {
    if (registration) registration->owner = this;
}

bool PlayerRenderer::Instance::cpuOnly() const {
    return ownTextures.empty() && capeTexture == 0 && mesh.vertexArray == 0 && extraBuffer == 0;
}

void PlayerRenderer::Instance::releaseGpu() {
    mesh.releaseGpu();
    if (extraBuffer != 0) glDeleteBuffers(1, extraBuffer.out());
    extraBuffer = 0;
    for (std::uint32_t texture : ownTextures) ActorTexturePool::release(texture);
    ownTextures.clear();
    if (capeTexture != 0) glDeleteTextures(1, capeTexture.out());
    capeTexture = 0;
    cosmetics.releaseTextures();
    auto kept = std::move(registration);
    static_cast<InstanceRecord&>(*this) = InstanceRecord{};
    registration = std::move(kept);
}

void NpcRenderer::releaseGpu() {
    dropPending(decode, decodeTaken);
    deleteTextures(modelTextures);
    pendingMesh = MeshGeometry{};
    pendingCharacter = ::m3::Character{};
    modelValue = 0;
    for (auto& row : bounds) std::fill(std::begin(row), std::end(row), 0.0f);
    hasModel = 0;
    program.release();
    for (auto& [id, model] : models) {
        for (auto& level : model.mesh.batches) {
            for (auto& list : level) list.clear();
        }
        deleteVertexArray(model.mesh.vertexArray);
        deleteBuffer(model.mesh.vertexBuffer);
        deleteBuffer(model.mesh.indexBuffer);
        model.mesh = MeshGeometry{};
        deleteTextures(model.textures);
    }
    models.clear();
    tables[0].clear();
    for (auto& [id, entry] : entries) {
        deleteVertexArray(entry.vertexArray);
        deleteBuffer(entry.buffer);
        entry.vertices = std::vector<MeshVertex>();
        entry.indices.clear();
        entry.pending.clear();
        deleteBuffer(entry.secondBuffer);
        entry.visible = 0;
        entry.target = -1;
    }
}

void PlayerRenderer::releaseGpu() {
    pendingRequests.clear();
    if (cancel) cancel->exchange(1);
    dropPending(decode, decodeTaken);
    dropPending(secondDecode, secondDecodeTaken);
    current.releaseGpu();
    currentId = -1;
    cancel.reset();
    sharedState.reset();
    for (auto& [id, instance] : cached) {
        if (instance) instance->releaseGpu();
    }
    for (auto& [id, instance] : staged) {
        if (instance) instance->releaseGpu();
    }
    staged.clear();
    stagedCount = 0;
    lookCache = std::make_shared<LookCache>();
    std::fill(std::begin(statistics), std::end(statistics), 0);
    pendingDecodes = 0;
    program.release();
    impostors.release();
    requests.clear();
}

}  // namespace qv::render
