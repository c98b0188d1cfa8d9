#pragma once

// Writers of the object family: progressive meshes, object files (".opd")
// with their header, collision triangles, cell table and shapes, and the
// world texture index.

#include <array>
#include <cstdint>
#include <map>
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

// One cell of an object file's cell table as stored. A cell whose shape word
// is 0 is that word alone; otherwise the shape index count, that many 2-byte
// indices and sixteen polygon counts, each followed by 12 bytes a polygon.
// The skipped bytes are filler, so a reader that skips the wrong amount
// meets data.
struct OpdCellSpec {
    std::uint32_t shapeWord = 0;
    std::uint32_t shapeIndexCount = 0;
    std::array<std::uint32_t, 16> polygonCounts{};
};

// The prefix of an object file. The versioned layout writes the version,
// then the name as a string; the plain layout writes the name's length, its
// bytes, then the version. `leadWord` replaces the first word when set.
struct OpdHeaderSpec {
    enum class Layout { Versioned, Plain };
    Layout layout = Layout::Versioned;
    std::uint32_t version = 1;
    std::string name = "zone";
    std::optional<std::uint32_t> leadWord;
    float width = 64.0f;
    float length = 64.0f;
    std::vector<Vec3> corners;  // three per triangle
    std::optional<std::int32_t> triangleCount;
    // Cells by index in row order (row x columns + column); the others are
    // empty. Rows and columns are length / 16 and width / 16.
    std::map<std::size_t, OpdCellSpec> cells;
};

// One part of a shape as stored. The material's first four floats are the
// colour; the other thirteen carry nothing a reader uses.
struct OpdPartSpec {
    Vec3 pivot{};
    std::string mesh;
    std::array<float, 17> material{1, 1, 1, 1};
    std::uint32_t renderFlags = 0;
    std::uint32_t materialWord1 = 0;
    std::uint32_t materialWord2 = 0;
    float materialValue = 0.0f;
    std::vector<std::string> textures;
    std::optional<std::uint32_t> textureCount;
};

// One shape as stored: blocks skipped before the type word (each written as
// its length, then its bytes), the type word, the transform, two ignored
// strings, the parts and the five attributes (attribute0, objectId,
// objectKind, attribute3, attribute4).
struct OpdShapeSpec {
    std::vector<std::string> skippedBlocks;
    std::uint32_t typeWord = 1024;
    TransformSpec transform;
    std::string firstName;
    std::string secondName;
    std::vector<OpdPartSpec> parts;
    std::optional<std::int32_t> partCount;
    std::array<std::int32_t, 5> attributes{};
};

// A whole object file: header, shape count (masked with the settings' mask
// when asked), shapes, and a trailer (its length, masked when asked, then the
// bytes) when set. `tail` is appended as it is.
struct OpdSpec {
    OpdHeaderSpec header;
    std::vector<OpdShapeSpec> shapes;
    std::optional<std::uint32_t> shapeCount;
    bool maskedShapeCount = false;
    std::optional<std::string> trailer;
    bool maskedTrailer = false;
    std::string tail;
};

std::string writeOpdHeader(const OpdHeaderSpec& spec);
std::string writeOpdShape(const OpdShapeSpec& spec);
// Masked counts use the process's current format settings.
std::string writeOpd(const OpdSpec& spec);

// A world texture index line per entry: path, a tab, the FNV-1a 32-bit digest
// of the texture file in decimal, a line feed.
std::string writeWorldTextureIndex(const std::vector<std::pair<std::string, std::uint32_t>>& entries);

}  // namespace qv::testing
