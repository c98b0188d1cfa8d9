#include "render/records/mesh_geometry.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace qv::render {

const std::vector<std::int32_t>& MeshGeometry::offsets(int level) const {
    return level == 0 ? lod0Offsets : level == 1 ? lod1Offsets : lod2Offsets;
}

const std::vector<std::int32_t>& MeshGeometry::counts(int level) const {
    return level == 0 ? lod0Counts : level == 1 ? lod1Counts : lod2Counts;
}

std::vector<DrawBatch> buildDrawBatches(const std::vector<std::int32_t>& offsets, const std::vector<std::int32_t>& counts,
                                        const std::vector<bool>& splitFlags, bool leaveOutSplit) {
    std::vector<DrawBatch> batches;
    const std::size_t parts = std::min(offsets.size(), counts.size());
    for (std::size_t first = 0; first < parts; first += DrawBatch::kMaxParts) {
        DrawBatch batch;
        batch.firstPart = first;
        batch.partCount = std::min<std::size_t>(DrawBatch::kMaxParts, parts - first);
        for (std::size_t part = first; part < first + batch.partCount; ++part) {
            if (counts[part] == 0) continue;
            if (leaveOutSplit && part < splitFlags.size() && splitFlags[part]) continue;
            const IndexRange range{offsets[part], counts[part]};
            batch.partRanges.push_back(range);
            if (!batch.mergedRanges.empty()) {
                IndexRange& last = batch.mergedRanges.back();
                if (static_cast<std::int64_t>(last.first) + last.count == range.first) {
                    last.count += range.count;
                    continue;
                }
            }
            batch.mergedRanges.push_back(range);
        }
        batches.push_back(std::move(batch));
    }
    return batches;
}

void MeshGeometry::buildDrawBatches() {
    for (int level = 0; level < kLevels; ++level) {
        for (int list = 0; list < kLists; ++list) {
            batches[level][list] = render::buildDrawBatches(offsets(level), counts(level), splitFlags, list == 0);
        }
    }
}

void MeshGeometry::releaseGpu() {
    for (auto& level : batches) {
        for (auto& list : level) list.clear();
    }
    if (vertexArray != 0) glDeleteVertexArrays(1, vertexArray.out());
    if (vertexBuffer != 0) glDeleteBuffers(1, vertexBuffer.out());
    if (indexBuffer != 0) glDeleteBuffers(1, indexBuffer.out());
    vertexArray = 0;
    vertexBuffer = 0;
    indexBuffer = 0;
    lod0Offsets.clear();
    lod0Counts.clear();
    lod1Offsets.clear();
    lod1Counts.clear();
    lod2Offsets.clear();
    lod2Counts.clear();
    splitFlags.clear();
    secondPassFlags.clear();
    partValues.clear();
}

}  // namespace qv::render
