#include "render/records/gpu_records.h"

#include <GLES3/gl3.h>

#include "render/records/gl_utils.h"

namespace qv::render {
void VertexArrayPool::release() {
    for (Entry& entry : entries) {
        glDeleteBuffers(1, entry.buffer.out());
        glDeleteVertexArrays(1, entry.vertexArray.out());
    }
    entries.clear();
    cursor = -1;
    count = 0;
}

void QuadBatchGpu::release() {
    deleteProgram(program);
    deleteVertexArray(vertexArray);
    deleteBuffer(buffers[0]);
    deleteBuffer(buffers[1]);
    vertices.clear();
    batchTextures.clear();
    batchCounts.clear();
}

void BloomTargets::releaseTargets() {
    GLuint pair[2] = {framebuffers[0], framebuffers[1]};
    glDeleteFramebuffers(2, pair);
    pair[0] = textures[0];
    pair[1] = textures[1];
    glDeleteTextures(2, pair);
    deleteProgram(program);
    glDeleteVertexArrays(1, vertexArray.out());
    framebuffers[0] = framebuffers[1] = textures[0] = textures[1] = vertexArray = 0;
    size[0] = size[1] = 0;
    ids[0] = ids[1] = -1;
}

void BloomTargets::release() {
    releaseTargets();
    deleteFramebuffer(finalFramebuffer);
    deleteTexture(finalTexture);
    deleteRenderbuffer(finalDepth);
    deleteProgram(compositeProgram);
    deleteVertexArray(compositeVertexArray);
    finalSize = 0;
}

void EffectRendererGpu::release() {
    deleteProgram(program);
    deleteVertexArray(vertexArray);
    deleteBuffer(buffer);
    for (GlName& texture : textures) deleteTexture(texture);
    entries.clear();
    order.clear();
    counter = 0;
    vertices.clear();
    indices.clear();
    groups.clear();
    bytes = 0;
    source.reset();
    second.clear();
    id = -1;
}

bool AtlasPageTexture::ensure(std::int32_t newWidth, std::int32_t newHeight) {
    if (texture != 0 && width == newWidth && height == newHeight) return false;
    glActiveTexture(GL_TEXTURE0);
    if (texture == 0) glGenTextures(1, texture.out());
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, newWidth, newHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    width = newWidth;
    height = newHeight;
    return true;
}

void NameAtlasGpu::release() {
    for (AtlasPageTexture& page : pages) deleteTexture(page.texture);
    pages.clear();
    labels.clear();
    counter = 0;
    quads[0].release();
    quads[1].release();
    order.clear();
    for (SingleTexture& single : singles) {
        deleteTexture(single.texture);
        single.size[0] = single.size[1] = 0;
    }
}

void SkyGpu::release() {
    deleteProgram(program);
    deleteVertexArray(vertexArray);
    GLuint names[7];
    for (std::size_t i = 0; i < textures.size(); ++i) names[i] = textures[i];
    glDeleteTextures(7, names);
    textures.fill(GlName{});
    id = -1;
    uploaded = false;
}

void SceneOffscreenTarget::release() {
    glDeleteFramebuffers(1, framebuffer.out());
    glDeleteTextures(1, texture.out());
    deleteProgram(program);
    glDeleteVertexArrays(1, vertexArray.out());
    glDeleteBuffers(1, buffer.out());
    framebuffer = texture = vertexArray = buffer = 0;
    *this = SceneOffscreenTarget{};
}

void DynamicMeshGpu::release() {
    deleteVertexArray(vertexArray);
    deleteBuffer(buffer);
    vertices.reset();
    scratch.clear();
    indices.clear();
}

void LootChestGpu::release() {
    deleteTexture(texture);
    chests.clear();
}

}  // namespace qv::render
