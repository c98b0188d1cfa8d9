#include "render/frame/frame_view.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "render/records/engine.h"
#include "render/records/matrix.h"

namespace qv::render {
namespace {

constexpr float kOverlayWidth = 1024.0f;
constexpr float kShortestOverlay = 576.0f;
constexpr GLsizei kMeshVertexBytes = 32;

}  // namespace

FrameView& frameView() {
    thread_local FrameView view;
    return view;
}

void setSunUniforms(std::uint32_t program) {
    const FrameView& view = frameView();
    const GLint direction = glGetUniformLocation(program, "sunDir");
    const GLint colour = glGetUniformLocation(program, "sunColor");
    const GLint ambient = glGetUniformLocation(program, "ambient");
    if (direction >= 0) glUniform3fv(direction, 1, view.sunDirection.data());
    if (colour >= 0) glUniform3fv(colour, 1, view.sunColour.data());
    if (ambient >= 0) glUniform3fv(ambient, 1, view.ambient.data());
}

float overlayHeight(const Engine& engine) {
    if (engine.viewport[0] <= 0) return kShortestOverlay;
    return std::max(kShortestOverlay, kOverlayWidth * float(engine.viewport[1]) / float(engine.viewport[0]));
}

void ensureOverlayQuad(Engine& engine) {
    if (engine.overlayVertexArray != 0 && engine.overlayBuffer != 0) return;
    if (engine.overlayVertexArray == 0) glGenVertexArrays(1, engine.overlayVertexArray.out());
    if (engine.overlayBuffer == 0) glGenBuffers(1, engine.overlayBuffer.out());
    glBindVertexArray(engine.overlayVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, engine.overlayBuffer);
    for (GLuint attribute = 0; attribute < 3; ++attribute) glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kMeshVertexBytes, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kMeshVertexBytes, reinterpret_cast<const void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kMeshVertexBytes, reinterpret_cast<const void*>(24));
    glBindVertexArray(0);
}

void Engine::drawTexturedQuad(std::uint32_t texture, const Matrix4& model, const Matrix4& viewProjection,
                              const std::array<float, 4>& tint, float alpha) {
    ensureOverlayQuad(*this);
    Matrix4 mvp{};
    multiplyMatrix4(mvp.data(), model.data(), viewProjection.data());
    glUseProgram(basicProgram);
    glUniformMatrix4fv(basicUniforms[0], 1, GL_FALSE, mvp.data());
    glUniformMatrix4fv(basicUniforms[1], 1, GL_FALSE, model.data());
    glUniform4f(basicUniforms[2], tint[0], tint[1], tint[2], tint[3] * alpha);
    glUniform1f(basicUniforms[3], -1.0f);
    glUniform1i(basicUniforms[4], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(overlayVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

}  // namespace qv::render
