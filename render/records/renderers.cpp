#include "render/records/renderers.h"

#include <GLES3/gl3.h>

#include "render/records/actor_texture_pool.h"
#include "render/records/draw_state.h"

namespace qv::render {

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

}  // namespace qv::render
