#include "render/records/zone_records.h"

#include <GLES3/gl3.h>

#include <stdexcept>
#include <utility>

#include "render/records/draw_state.h"
#include "render/records/gl_utils.h"

namespace qv::render {
namespace {

void deleteTextureBlock(GLsizei count, GlName* names) {
    std::vector<GLuint> raw(names, names + count);
    glDeleteTextures(count, raw.data());
    for (GLsizei i = 0; i < count; ++i) names[i] = 0;
}

}  // namespace

void SceneGpu::beginUpload(const TerrainData* sceneCore, const WorldObjects* zoneRecord,
                           std::shared_ptr<const SceneUploadGeometry> data) {
    if (upload != nullptr || program != 0) throw std::runtime_error("Scene upload already started");
    zone = zoneRecord;
    scene = sceneCore;
    std::shared_ptr<const SceneUploadGeometry> held = std::move(data);
    upload = held;
    const std::shared_ptr<const void> grassData = sceneCore != nullptr ? sceneCore->grass : nullptr;
    if (grass != nullptr || grassProgram != 0) throw std::runtime_error("Grass upload already owned");
    grass = grassData;
    noGrass = grass == nullptr ? 1 : 0;
    if (held) {
        pageEntries = held->pageEntries;
        pageIndex = held->pageIndex;
        indexA = held->indexA;
        records = held->batches;
        pageSet = held->pageSet;
    }
    stage = 0;
    subStep = 0;
    for (std::uint64_t& p : progress) p = 0;
    acceptsDxt1 =
        hasGlExtension("GL_EXT_texture_compression_s3tc") || hasGlExtension("GL_EXT_texture_compression_dxt1") ? 1 : 0;
    uploadWords[0] = uploadWords[1] = 0;
}

bool SceneGpu::uploadStep() {
    // The page steps come with the scene passes; an armed upload of this
    // form is complete at once.
    if (upload == nullptr) return true;
    stage = 1;
    return true;
}

void SceneGpu::buildNow(const TerrainData& terrain, const WorldObjects& objects) {
    auto geometry = std::make_shared<SceneUploadGeometry>();
    beginUpload(&terrain, &objects, geometry);
    while (!uploadStep()) {
    }
}

void SceneGpu::release() {
    deleteBuffer(buffers[0]);
    deleteBuffer(buffers[1]);
    deleteProgram(program);
    deleteProgram(secondProgram);
    deleteVertexArray(vertexArray);
    deleteBuffer(moreBuffers[0]);
    deleteBuffer(moreBuffers[1]);
    deleteTexture(texture);
    deleteTextureBlock(4, textures.data());
    GlThreadState& thread = GlThreadState::current();
    thread.minLod.clear();
    for (SceneOffscreenTarget& target : offscreen) target.release();
    thread.programs.clear();
    deleteProgram(quadProgram);
    deleteVertexArray(quadVertexArray);
    deleteBuffer(quadBuffer);
    deleteProgram(grassProgram);
    pools[0].release();
    pools[1].release();
    deleteTextureBlock(3, singleTextures);
    for (GlNames& list : textureLists) deleteTextures(list);
    *this = SceneGpu{};
}

void WorldObjects::releaseTextures() {
    deleteTextures(gpuTextures);
    uploaded = 0;
}

void WorldObjects::releaseAll() {
    deleteTextures(gpuTextures);
    *this = WorldObjects{};
}

ObjectBatch ObjectBatch::fromPartMaterial(const PartMaterial& material) {
    ObjectBatch batch;
    batch.textureIds = material.textureIds;
    batch.colour = material.colour;
    batch.renderFlags = material.renderFlags;
    batch.materialWord1 = material.materialWord1;
    batch.materialWord2 = material.materialWord2;
    batch.materialValue = material.materialValue;
    return batch;
}

void defaultClanFlagAnchors(ClanFlagAnchor* anchors, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) anchors[i] = ClanFlagAnchor{};
}

void LabelPages::release() {
    deleteTexture(texture);
    size[0] = size[1] = 0;
    labels.clear();
}

}  // namespace qv::render
