#pragma once

// Writers of the object family: progressive meshes so far (object files,
// collision and textures join them with their readers).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/gamedata/byte_writer.h"

namespace qv::testing {

// A mesh vertex as stored: position, normal, texture coordinates.
struct MeshVertexSpec {
    Vec3 position{};
    Vec3 normal{0, 1, 0};
    float u = 0;
    float v = 0;
};

// One detail step as stored.
struct PmeshStep {
    std::int32_t indicesAdded = 0;
    std::int32_t changeCount = 0;
    std::int32_t verticesAdded = 0;
    std::int32_t changeStart = 0;
    std::uint32_t ignored = 0;
    std::uint32_t reserved = 0;
};

// A progressive mesh (".m3pmesh") as stored. The counts are those of the
// lists unless set.
struct PmeshSpec {
    std::string name;
    std::optional<std::int32_t> stepCount;
    std::optional<std::int32_t> changeCount;
    std::optional<std::int32_t> vertexCount;
    std::optional<std::int32_t> indexCount;
    std::int32_t coarseVertexCount = 0;
    std::int32_t coarseIndexCount = 0;
    std::vector<MeshVertexSpec> vertices;
    // The index list at full size, as the coarsest stage holds it.
    std::vector<std::uint16_t> indices;
    std::vector<PmeshStep> steps;
    std::vector<std::int32_t> changes;
    std::optional<std::int32_t> extraCount;
    std::string extraEntries;  // 8 bytes per entry
    std::string tail;
};

std::string writePmesh(const PmeshSpec& spec);

// A progressive mesh built from a full triangle list, and the index list it
// expands to (the same triangles, coarse ones first, then in the order the
// steps add them).
struct ProgressiveMesh {
    PmeshSpec spec;
    std::vector<std::uint16_t> fullIndices;
};

// Vertices from `coarseVertices` up are split off one per step, in order:
// each collapses into its smallest neighbour (vertex 0 when it has none), so
// the coarse stage is the mesh with every later vertex collapsed.
ProgressiveMesh progressiveMesh(std::vector<MeshVertexSpec> vertices, const std::vector<std::uint16_t>& triangles,
                                int coarseVertices);

// A grid of cells x cells quads (two triangles each), gently bent, with
// texture coordinates across it: a shape with enough triangles for a
// low-detail capture.
ProgressiveMesh gridMesh(int cells, int coarseVertices, float size);

}  // namespace qv::testing
