#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/records/gl_name.h"

namespace qv::render {

struct IndexRange {
    std::int32_t first = 0;
    std::int32_t count = 0;
};

// The draw calls of up to seven consecutive parts of one level and list.
struct DrawBatch {
    static constexpr std::uint64_t kMaxParts = 7;

    std::uint64_t firstPart = 0;
    std::uint64_t partCount = 0;
    std::vector<IndexRange> mergedRanges;  // touching part ranges joined
    std::vector<IndexRange> partRanges;    // one per included part with indices
};

// The skinned mesh of a character or model on the GPU, with the per-part
// tables that drive its draws. Level 0 is full detail; list 0 of a level
// leaves out the split parts, list 1 holds every part.
struct MeshGeometry {
    static constexpr int kLevels = 3;
    static constexpr int kLists = 2;

    GlName vertexArray;
    GlName vertexBuffer;
    GlName indexBuffer;
    std::vector<std::int32_t> lod1Offsets;
    std::vector<std::int32_t> lod2Offsets;
    std::vector<std::int32_t> lod1Counts;
    std::vector<std::int32_t> lod2Counts;
    std::vector<std::int32_t> lod0Offsets;
    std::vector<std::int32_t> lod0Counts;
    std::vector<std::int32_t> partValues;  // each part's second 32-bit value
    std::vector<bool> splitFlags;
    std::vector<bool> secondPassFlags;
    std::array<std::array<std::vector<DrawBatch>, kLists>, kLevels> batches;

    const std::vector<std::int32_t>& offsets(int level) const;
    const std::vector<std::int32_t>& counts(int level) const;

    // Rebuilds every level's two batch lists from the offsets, counts and
    // split flags.
    void buildDrawBatches();
    // Deletes the vertex array and both buffers and empties the part tables,
    // so that the record can be filled again. GL thread only.
    void releaseGpu();
};

// The batches of one level and list: parts in groups of at most seven, each
// group listing its parts' ranges (skipping empty parts and, for list 0, split
// parts) and those ranges merged where one ends at the next one's start.
std::vector<DrawBatch> buildDrawBatches(const std::vector<std::int32_t>& offsets, const std::vector<std::int32_t>& counts,
                                        const std::vector<bool>& splitFlags, bool leaveOutSplit);

}  // namespace qv::render
