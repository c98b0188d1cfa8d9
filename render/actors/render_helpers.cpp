#include "render/actors/render_helpers.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "render/frame/frame_view.h"
#include "render/records/engine.h"
#include "render/records/gl_utils.h"
#include "render/records/matrix.h"

namespace qv::render {
namespace {

constexpr float kPortraitFocusHeight = 1.05f;
constexpr float kPortraitNearW = 0.1f;
constexpr float kPortraitMargin = 0.88f;
constexpr float kOverlayHalfWidth = 512.0f;
constexpr std::int32_t kPartTags = 7;

std::uint32_t colourByte(float value) {
    if (!(value >= 0.0f)) return 0;
    return std::uint32_t(std::lround(std::min(value, 1.0f) * 255.0f));
}

// The influences of one skin vertex that the batch keeps: every non-zero
// weight, or the eight largest in their order, scaled to sum to one.
std::vector<std::pair<std::int32_t, float>> batchInfluences(const m3::SkinVertex& vertex) {
    std::vector<std::pair<std::int32_t, float>> influences;
    const std::size_t count = std::min(vertex.joints.size(), vertex.weights.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (vertex.weights[i] != 0.0f) influences.emplace_back(vertex.joints[i], vertex.weights[i]);
    }
    if (influences.size() <= kBatchInfluences) return influences;
    std::vector<std::size_t> order(influences.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return influences[a].second > influences[b].second; });
    order.resize(kBatchInfluences);
    std::sort(order.begin(), order.end());
    std::vector<std::pair<std::int32_t, float>> kept;
    float sum = 0.0f;
    for (std::size_t i : order) {
        kept.push_back(influences[i]);
        sum += influences[i].second;
    }
    if (sum != 0.0f) {
        for (auto& influence : kept) influence.second /= sum;
    }
    return kept;
}

}  // namespace

void drawDecalMesh(Engine& engine, const std::vector<m3::DecalVertex>& vertices, std::uint32_t texture,
                   const Matrix4& model, const std::array<float, 4>& tint, bool lit) {
    if (vertices.empty()) return;
    const FrameView& view = frameView();
    const float light = lit ? view.lightScale : 1.0f;
    Matrix4 mvp{};
    multiplyMatrix4(mvp.data(), model.data(), view.viewProjection.data());
    glUseProgram(engine.basicProgram);
    glUniformMatrix4fv(engine.basicUniforms[0], 1, GL_FALSE, mvp.data());
    glUniformMatrix4fv(engine.basicUniforms[1], 1, GL_FALSE, model.data());
    glUniform4f(engine.basicUniforms[2], tint[0] * light, tint[1] * light, tint[2] * light, tint[3]);
    glUniform1f(engine.basicUniforms[3], lit ? 1.0f : -1.0f);
    glUniform1i(engine.basicUniforms[4], 0);
    setSunUniforms(engine.basicProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (lit) bindTextureCached(GL_TEXTURE_2D, texture);
    glBindVertexArray(engine.modelVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, engine.modelBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(m3::DecalVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    glBindVertexArray(0);
}

void refreshAtlasRegion(const AtlasPageView& page, const AtlasRegion& region, bool fill) {
    if (region.width <= 0 || region.height <= 0) return;
    std::vector<std::uint32_t> texels(std::size_t(region.width) * std::size_t(region.height), 0);
    if (fill && page.texels != nullptr && page.rowLength > 0) {
        const std::int64_t rows = std::int64_t(page.texels->size()) / page.rowLength;
        for (std::int32_t i = 0; i < region.height; ++i) {
            const std::int64_t row = std::int64_t(region.y) + i;
            if (row < 0 || row >= rows) continue;
            for (std::int32_t j = 0; j < region.width; ++j) {
                const std::int64_t column = std::int64_t(region.x) + j;
                if (column < 0 || column >= page.rowLength) continue;
                texels[std::size_t(i) * std::size_t(region.width) + std::size_t(j)] =
                    (*page.texels)[std::size_t(row * page.rowLength + column)];
            }
        }
    }
    UnpackStateGuard unpack;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, region.x + page.originX, region.y + page.originY, region.width, region.height,
                    GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
}

std::uint32_t packColour(float red, float green, float blue) {
    return colourByte(red) << 16 | colourByte(green) << 8 | colourByte(blue);
}

void drawScreenQuad(Engine& engine, float x, float y, float width, float height, float u, float v, float du, float dv,
                    const std::array<float, 4>& tint) {
    const float screenHeight = overlayHeight(engine);
    const auto corner = [&](float px, float py, float tu, float tv) {
        m3::DecalVertex vertex;
        vertex.position[0] = px / kOverlayHalfWidth - 1.0f;
        vertex.position[1] = 1.0f - 2.0f * py / screenHeight;
        vertex.normal[2] = 1.0f;
        vertex.uv[0] = tu;
        vertex.uv[1] = tv;
        return vertex;
    };
    const std::array<m3::DecalVertex, 6> quad = {
        corner(x, y, u, v),
        corner(x, y + height, u, v + dv),
        corner(x + width, y + height, u + du, v + dv),
        corner(x, y, u, v),
        corner(x + width, y + height, u + du, v + dv),
        corner(x + width, y, u + du, v),
    };
    ensureOverlayQuad(engine);
    glBindBuffer(GL_ARRAY_BUFFER, engine.overlayBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad.data(), GL_DYNAMIC_DRAW);
    engine.drawTexturedQuad(engine.overlayTexture, kIdentity4, kIdentity4, tint, 1.0f);
}

bool clipUsable(const m3::Character& character, std::int32_t clip) {
    if (clip < 0 || std::size_t(clip) >= character.clips.size()) return false;
    return character.clips[std::size_t(clip)].playable();
}

std::optional<bool> portraitFits(const Matrix4& viewProjection, const std::array<float, 3>& boxMin,
                                 const std::array<float, 3>& boxMax, const std::array<float, 3>& focus, float zoom) {
    Matrix4 model{};
    model[0] = model[5] = model[10] = zoom;
    model[15] = 1.0f;
    model[12] = -zoom * focus[0];
    model[13] = kPortraitFocusHeight - zoom * focus[1];
    model[14] = -zoom * focus[2];
    Matrix4 transform{};
    multiplyMatrix4(transform.data(), model.data(), viewProjection.data());
    for (int corner = 0; corner < 8; ++corner) {
        const float p[3] = {(corner & 1) ? boxMax[0] : boxMin[0], (corner & 2) ? boxMax[1] : boxMin[1],
                            (corner & 4) ? boxMax[2] : boxMin[2]};
        float clip[4];
        for (int r = 0; r < 4; ++r) {
            clip[r] = transform[r] * p[0] + transform[4 + r] * p[1] + transform[8 + r] * p[2] + transform[12 + r];
        }
        const float w = clip[3];
        if (!(w > kPortraitNearW) || !(std::fabs(clip[0]) <= kPortraitMargin * w) ||
            !(std::fabs(clip[1]) <= kPortraitMargin * w)) {
            return false;
        }
    }
    return true;
}

void flattenPartForBatch(const m3::Part& part, std::vector<BodyBatchVertex>& vertices,
                         std::vector<std::uint32_t>& indices, std::int32_t partNumber) {
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t> numbers;
    const auto base = std::uint32_t(vertices.size());
    const float tag = float(partNumber % kPartTags);
    for (std::size_t corner = 0; corner < part.indices.size(); ++corner) {
        const std::uint16_t vertexNumber = part.indices[corner];
        const std::uint16_t uvNumber = part.uvIndices.at(corner);
        const auto [at, added] = numbers.try_emplace({vertexNumber, uvNumber}, base + std::uint32_t(numbers.size()));
        if (added) {
            const m3::SkinVertex& skin = part.vertices.at(vertexNumber);
            const std::array<float, 2>& uv = part.uvs.at(uvNumber);
            BodyBatchVertex out;
            std::copy(std::begin(skin.position), std::end(skin.position), out.position);
            std::copy(std::begin(skin.normal), std::end(skin.normal), out.normal);
            out.uv[0] = uv[0];
            out.uv[1] = uv[1];
            const auto influences = batchInfluences(skin);
            for (std::size_t i = 0; i < influences.size(); ++i) {
                out.joints[i] = float(influences[i].first);
                out.weights[i] = influences[i].second;
            }
            out.tag = tag;
            vertices.push_back(out);
        }
        indices.push_back(at->second);
    }
}

double percentile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0.0;
    const std::size_t last = sorted.size() - 1;
    const double position = double(last) * q;
    const std::size_t index = position > 0.0 ? std::min(last, std::size_t(position)) : 0;
    return sorted[index];
}

}  // namespace qv::render
