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
        cells = held->cells;
        shapeFirst = held->shapeFirst;
        shapeCount = held->shapeCount;
        shapeBounds = held->shapeBounds;
        pageSet = held->pageSet;
    }
    // A new full upload replaces every page of the one before.
    terrainPages.release();
    objectPages.release();
    distantDraws.clear();
    resetObjectCursor();
    stage = 0;
    subStep = 0;
    objectsOnly = 0;
    for (std::uint64_t& p : progress) p = 0;
    acceptsDxt1 =
        hasGlExtension("GL_EXT_texture_compression_s3tc") || hasGlExtension("GL_EXT_texture_compression_dxt1") ? 1 : 0;
    uploadWords[0] = uploadWords[1] = 0;
}

void SceneGpu::resetUpload() {
    terrainPages.release();
    objectPages.release();
    upload.reset();
    scene = nullptr;
    zone = nullptr;
    grass.reset();
    noGrass = 0;
    stage = 0;
    subStep = 0;
    objectsOnly = 0;
    bakedSun = 0;
    cells.clear();
    shapeFirst.clear();
    shapeCount.clear();
    shapeBounds.clear();
    pageSet = ScenePageSet{};
    distantDraws.clear();
    resetObjectCursor();
}

void SceneGpu::resetObjectCursor() {
    nextShape_ = 0;
    shapeOffset_ = 0;
    std::vector<ObjectVertex>().swap(staging_);
}

void VertexPageSet::release() {
    for (VertexPage& page : pages) {
        deleteVertexArray(page.vertexArray);
        deleteBuffer(page.buffer);
    }
    *this = VertexPageSet{};
}

std::uint64_t SceneUploadGeometry::terrainBytes() const {
    return vertices.size() * sizeof(DetailVertex) + cells.size() * sizeof(TerrainCell);
}

std::uint64_t SceneUploadGeometry::shapeBytes() const {
    return (shapeFirst.size() + shapeCount.size()) * sizeof(std::int32_t) + shapeBounds.size() * sizeof(ShapeBounds);
}

void SceneGpu::release() {
    terrainPages.release();
    objectPages.release();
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
