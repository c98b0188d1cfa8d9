// The step-wise upload of a zone's scene into GL buffers: vertex pages of at
// most about 1 MiB each, stepped by the frame within 8 ms or 64 steps. The
// tile arrays, scene textures, surfaces and grass of the full upload come
// with the scene passes; their stages pass straight on here.
//
//   SceneGpu::beginUpload (records)   full upload, stage 0
//   SceneGpu::continueWorldUpload     objects only, stage 1
//   SceneGpu::uploadWithinBudget      per frame: uploadStep until done, 8 ms or 64 steps, glFlush
//   SceneGpu::uploadStep              0 programs, 1 terrain pages, 6 object pages, 7 distant pages, 8 done
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "render/records/gl_utils.h"
#include "render/records/zone_records.h"

namespace qv::render {
namespace {

constexpr std::int32_t kTerrainPageVertices = 16'383;
constexpr std::int32_t kObjectPageVertices = 20'163;
constexpr std::uint32_t kStagePrograms = 0;
constexpr std::uint32_t kStageTerrain = 1;
constexpr std::uint32_t kStageObjectTextures = 5;
constexpr std::uint32_t kStageObjects = 6;
constexpr std::uint32_t kStageDistant = 7;
constexpr std::uint32_t kStageFinished = 8;
constexpr auto kBudget = std::chrono::nanoseconds(7'999'999);
constexpr int kBudgetSteps = 64;

struct Attribute {
    GLuint location;
    GLint components;
    std::uintptr_t offset;
};

constexpr Attribute kTerrainLayout[] = {{0, 3, 0}, {1, 3, 12}, {2, 3, 24}, {3, 3, 36}, {4, 2, 48}, {5, 2, 56}};
constexpr Attribute kObjectLayout[] = {{0, 3, 0}, {1, 3, 12}, {2, 2, 24}, {3, 3, 32}, {4, 1, 44}, {5, 1, 48}};

template <std::size_t N>
void appendPage(VertexPageSet& set, const void* first, std::int32_t count, std::int32_t limit, GLsizei stride,
                const Attribute (&layout)[N]) {
    if (count <= 0 || count > limit || count % 3 != 0) throw std::runtime_error("Invalid scene upload page");
    VertexPage page;
    page.firstVertex = set.total;
    page.vertexCount = count;
    glGenVertexArrays(1, page.vertexArray.out());
    glGenBuffers(1, page.buffer.out());
    glBindVertexArray(page.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, page.buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count) * stride, first, GL_STATIC_DRAW);
    for (const Attribute& attribute : layout) {
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(attribute.offset));
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    set.pages.push_back(std::move(page));
    set.total += count;
    set.bound = -1;
}

}  // namespace

void VertexPageSet::appendTerrainPage(const DetailVertex* first, std::int32_t count) {
    appendPage(*this, first, count, kTerrainPageVertices, sizeof(DetailVertex), kTerrainLayout);
}

void VertexPageSet::appendObjectPage(const ObjectVertex* first, std::int32_t count) {
    appendPage(*this, first, count, kObjectPageVertices, sizeof(ObjectVertex), kObjectLayout);
}

void SceneGpu::continueWorldUpload(const TerrainData& terrain, std::shared_ptr<const SceneUploadGeometry> geometry) {
    if (upload != nullptr || stage != kStageFinished) throw std::runtime_error("Scene world upload state");
    upload = std::move(geometry);
    scene = &terrain;
    objectsOnly = 1;
    stage = kStageTerrain;
    resetObjectCursor();
    grass = terrain.grass;
    noGrass = grass == nullptr ? 1 : 0;
    bakedSun = 0;
}

// Copies the next batch of a stream (near or distant vertices of the
// batches, continuing inside a batch) into `staging`; false when nothing is
// left.
bool SceneGpu::stageObjectVertices(bool distant) {
    staging_.clear();
    const std::vector<ObjectBatch>& batches = zone->batches;
    while (nextShape_ < batches.size() && staging_.size() < std::size_t(kObjectPageVertices)) {
        const ObjectBatch& batch = batches[nextShape_];
        const std::vector<ObjectVertex>& source = distant ? batch.lowDetailVertices : batch.vertices;
        if (distant && shapeOffset_ == 0 && !source.empty()) {
            if (distantTotal_ + std::int64_t(source.size()) > std::numeric_limits<std::int32_t>::max()) {
                throw std::runtime_error("Distant scene vertex count overflow");
            }
            distantDraws[nextShape_] = {static_cast<std::int32_t>(distantTotal_),
                                       static_cast<std::int32_t>(source.size()), 0};
            distantTotal_ += std::int64_t(source.size());
        }
        const std::size_t room = std::size_t(kObjectPageVertices) - staging_.size();
        const std::size_t take = std::min(room, source.size() - shapeOffset_);
        staging_.insert(staging_.end(), source.begin() + std::ptrdiff_t(shapeOffset_),
                       source.begin() + std::ptrdiff_t(shapeOffset_ + take));
        shapeOffset_ += take;
        if (shapeOffset_ >= source.size()) {
            ++nextShape_;
            shapeOffset_ = 0;
        }
    }
    return !staging_.empty();
}

bool SceneGpu::uploadStep() {
    if (upload == nullptr) return true;
    switch (stage) {
    case kStagePrograms:
        // The terrain and object programs come with the scene passes.
        stage = kStageTerrain;
        break;
    case kStageTerrain: {
        if (objectsOnly != 0) {
            stage = kStageObjectTextures;
            break;
        }
        const std::int64_t remaining = std::int64_t(upload->vertices.size()) - terrainPages.total;
        if (remaining <= 0) {
            stage = kStageObjectTextures;
            break;
        }
        const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(remaining, kTerrainPageVertices));
        terrainPages.appendTerrainPage(upload->vertices.data() + terrainPages.total, count);
        break;
    }
    case kStageObjectTextures:
        // Object textures come with the scene passes.
        resetObjectCursor();
        stage = zone != nullptr ? kStageObjects : kStageFinished;
        break;
    case kStageObjects:
        if (stageObjectVertices(false)) {
            objectPages.appendObjectPage(staging_.data(), static_cast<std::int32_t>(staging_.size()));
        } else {
            resetObjectCursor();
            distantTotal_ = objectPages.total;
            distantDraws.assign(zone->batches.size(), DistantDraw{});
            stage = kStageDistant;
        }
        break;
    case kStageDistant:
        if (stageObjectVertices(true)) {
            objectPages.appendObjectPage(staging_.data(), static_cast<std::int32_t>(staging_.size()));
        } else {
            resetObjectCursor();
            stage = kStageFinished;
        }
        break;
    default:
        checkGlError("complete scene upload");
        if (objectsOnly != 0) {
            shapeFirst = upload->shapeFirst;
            shapeCount = upload->shapeCount;
            shapeBounds = upload->shapeBounds;
            pageSet = upload->pageSet;
            objectsOnly = 0;
        }
        upload.reset();
        scene = nullptr;
        return true;
    }
    checkGlError("scene upload step");
    return false;
}

bool SceneGpu::uploadWithinBudget() {
    if (upload == nullptr) return true;
    const auto start = std::chrono::steady_clock::now();
    bool done = false;
    for (int steps = 1;; ++steps) {
        done = uploadStep();
        if (done || steps >= kBudgetSteps || std::chrono::steady_clock::now() - start > kBudget) break;
    }
    glFlush();
    return done;
}

}  // namespace qv::render
