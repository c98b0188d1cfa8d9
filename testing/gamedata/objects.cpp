#include "testing/gamedata/objects.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "render/formats/format_settings.h"
#include "testing/gamedata/seeded_random.h"

namespace qv::testing {

std::string writePmesh(const PmeshSpec& spec) {
    ByteWriter out;
    out.string(spec.name);
    out.count(spec.stepCount.value_or(std::int32_t(spec.steps.size())));
    out.count(spec.changeCount.value_or(std::int32_t(spec.changes.size())));
    out.count(spec.vertexCount.value_or(std::int32_t(spec.vertices.size())));
    out.count(spec.indexCount.value_or(std::int32_t(spec.indices.size())));
    out.count(spec.coarseVertexCount).count(spec.coarseIndexCount);
    for (const MeshVertexSpec& v : spec.vertices) out.floats(v.position).floats(v.normal).floats({v.u, v.v});
    for (std::uint16_t index : spec.indices) out.u16(index);
    for (const PmeshStep& step : spec.steps) {
        out.count(step.indicesAdded).count(step.changeCount).count(step.verticesAdded).i32(step.changeStart);
        out.u32(step.ignored).u32(step.reserved);
    }
    for (std::int32_t change : spec.changes) out.i32(change);
    out.count(spec.extraCount.value_or(std::int32_t(spec.extraEntries.size() / 8)));
    return out.append(spec.extraEntries).append(spec.tail).take();
}

ProgressiveMesh progressiveMesh(std::vector<MeshVertexSpec> vertices, const std::vector<std::uint16_t>& triangles,
                                int coarseVertices) {
    const int vertexCount = int(vertices.size());
    const std::size_t triangleCount = triangles.size() / 3;
    if (triangles.size() % 3 != 0 || coarseVertices < 1 || coarseVertices > vertexCount)
        throw std::invalid_argument("progressiveMesh: bad mesh");

    // Collapse vertices from the last down to the coarse count, each into
    // its smallest neighbour in the mesh as collapsed so far. A triangle is
    // born at the step of the vertex whose collapse first flattened it.
    constexpr int kCoarse = -1;
    std::vector<std::uint16_t> current = triangles;
    std::vector<std::vector<std::size_t>> trianglesOf(static_cast<std::size_t>(vertexCount));
    for (std::size_t t = 0; t < triangleCount; ++t) {
        for (std::size_t c = 0; c < 3; ++c) trianglesOf[current[3 * t + c]].push_back(t);
    }
    std::vector<int> parent(static_cast<std::size_t>(vertexCount), 0);
    std::vector<int> birth(triangleCount, kCoarse);
    for (int k = vertexCount - 1; k >= coarseVertices; --k) {
        std::vector<std::size_t>& around = trianglesOf[std::size_t(k)];
        int chosen = std::numeric_limits<int>::max();
        for (std::size_t t : around) {
            for (std::size_t c = 0; c < 3; ++c) {
                if (current[3 * t + c] != k) chosen = std::min(chosen, int(current[3 * t + c]));
            }
        }
        const int into = chosen == std::numeric_limits<int>::max() ? 0 : chosen;
        parent[std::size_t(k)] = into;
        for (std::size_t t : around) {
            std::uint16_t* corner = &current[3 * t];
            bool touched = false;
            for (int c = 0; c < 3; ++c) {
                if (corner[c] == k) corner[c] = std::uint16_t(into), touched = true;
            }
            if (!touched) continue;
            const bool flat = corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2];
            if (flat && birth[t] == kCoarse) birth[t] = k;
            trianglesOf[std::size_t(into)].push_back(t);
        }
        around.clear();
    }
    // Coarse triangles first, then by the step that adds them.
    std::vector<std::size_t> order(triangleCount);
    for (std::size_t t = 0; t < triangleCount; ++t) order[t] = t;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return birth[a] < birth[b]; });

    ProgressiveMesh mesh;
    PmeshSpec& spec = mesh.spec;
    spec.name = "generated";
    spec.coarseVertexCount = coarseVertices;
    std::vector<std::vector<std::int32_t>> changesOf(static_cast<std::size_t>(vertexCount));
    std::vector<int> bornAt(std::size_t(vertexCount), 0);
    for (std::size_t slot = 0; slot < triangleCount; ++slot) {
        const std::size_t t = order[slot];
        if (birth[t] == kCoarse) spec.coarseIndexCount += 3;
        else ++bornAt[std::size_t(birth[t])];
        for (int c = 0; c < 3; ++c) {
            // The stored value is the vertex's first coarse ancestor; the
            // steps of the later ancestors and of the vertex itself redirect
            // this position on the way up.
            const auto position = std::int32_t(3 * slot + std::size_t(c));
            int value = triangles[3 * t + std::size_t(c)];
            mesh.fullIndices.push_back(std::uint16_t(value));
            while (value >= coarseVertices) {
                changesOf[std::size_t(value)].push_back(position);
                value = parent[std::size_t(value)];
            }
            spec.indices.push_back(std::uint16_t(value));
        }
    }
    for (int k = coarseVertices; k < vertexCount; ++k) {
        PmeshStep step;
        step.indicesAdded = 3 * bornAt[std::size_t(k)];
        step.verticesAdded = 1;
        step.changeStart = std::int32_t(spec.changes.size());
        step.changeCount = std::int32_t(changesOf[std::size_t(k)].size());
        step.ignored = std::uint32_t(k);
        spec.changes.insert(spec.changes.end(), changesOf[std::size_t(k)].begin(), changesOf[std::size_t(k)].end());
        spec.steps.push_back(step);
    }
    spec.vertices = std::move(vertices);
    return mesh;
}

ProgressiveMesh gridMesh(int cells, int coarseVertices, float size) {
    // Vertices on coarser lattices (every 8th, 4th, 2nd point) come first, so
    // that a vertex collapses into a coarser neighbour and the redirect chains
    // stay short, as in meshes simplified evenly.
    const int side = cells + 1;
    const auto level = [](int x, int z) {
        int rank = 0;
        while (rank < 3 && x % (2 << rank) == 0 && z % (2 << rank) == 0) ++rank;
        return rank;
    };
    std::vector<std::pair<int, int>> order;
    for (int rank = 3; rank >= 0; --rank) {
        for (int z = 0; z < side; ++z) {
            for (int x = 0; x < side; ++x) {
                if (level(x, z) == rank) order.emplace_back(x, z);
            }
        }
    }
    std::vector<std::uint16_t> number(std::size_t(side) * std::size_t(side));
    std::vector<MeshVertexSpec> vertices;
    for (const auto& [x, z] : order) {
        number[std::size_t(z) * std::size_t(side) + std::size_t(x)] = std::uint16_t(vertices.size());
        MeshVertexSpec v;
        const float fx = float(x) / float(cells), fz = float(z) / float(cells);
        v.position = {fx * size, 0.25f * size * fx * (1 - fx) * fz, fz * size};
        v.u = fx;
        v.v = fz;
        vertices.push_back(v);
    }
    std::vector<std::uint16_t> triangles;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const auto at = [&](int dx, int dz) {
                return number[std::size_t(z + dz) * std::size_t(side) + std::size_t(x + dx)];
            };
            triangles.insert(triangles.end(), {at(0, 0), at(0, 1), at(1, 0), at(1, 0), at(0, 1), at(1, 1)});
        }
    }
    return progressiveMesh(std::move(vertices), triangles, coarseVertices);
}

namespace {

void writeCell(ByteWriter& out, const OpdCellSpec& cell, SeededRandom& random) {
    out.u32(cell.shapeWord);
    if (cell.shapeWord == 0) return;
    out.u32(cell.shapeIndexCount).filler(2 * std::size_t(cell.shapeIndexCount), random);
    for (std::uint32_t polygons : cell.polygonCounts) out.u32(polygons).filler(12 * std::size_t(polygons), random);
}

}  // namespace

std::string writeOpdHeader(const OpdHeaderSpec& spec) {
    ByteWriter out;
    if (spec.layout == OpdHeaderSpec::Layout::Versioned) {
        out.u32(spec.leadWord.value_or(spec.version)).string(spec.name);
    } else {
        out.u32(spec.leadWord.value_or(std::uint32_t(spec.name.size()))).append(spec.name).u32(spec.version);
    }
    out.f32(spec.width).f32(spec.length);
    out.count(spec.triangleCount.value_or(std::int32_t(spec.corners.size() / 3)));
    for (const Vec3& corner : spec.corners) out.floats(corner);
    SeededRandom random(std::uint32_t(spec.corners.size()) + 7);
    const std::size_t cells = std::size_t(spec.length / 16) * std::size_t(spec.width / 16);
    const OpdCellSpec empty;
    for (std::size_t i = 0; i < cells; ++i) {
        const auto found = spec.cells.find(i);
        writeCell(out, found != spec.cells.end() ? found->second : empty, random);
    }
    return out.take();
}

std::string writeOpdShape(const OpdShapeSpec& spec) {
    ByteWriter out;
    for (const std::string& block : spec.skippedBlocks) out.u32(std::uint32_t(block.size())).append(block);
    out.u32(spec.typeWord).transform(spec.transform).string(spec.firstName).string(spec.secondName);
    out.count(spec.partCount.value_or(std::int32_t(spec.parts.size())));
    for (const OpdPartSpec& part : spec.parts) {
        out.floats(part.pivot).string(part.mesh).floats(part.material).zeros(12);
        out.u32(part.renderFlags).u32(part.materialWord1).u32(part.materialWord2);
        out.u32(part.textureCount.value_or(std::uint32_t(part.textures.size()))).f32(part.materialValue);
        for (const std::string& texture : part.textures) out.string(texture);
    }
    for (std::int32_t attribute : spec.attributes) out.i32(attribute);
    return out.take();
}

std::string writeOpd(const OpdSpec& spec) {
    const std::shared_ptr<const m3::FormatSettings> settings = m3::formatSettings();
    ByteWriter out;
    out.append(writeOpdHeader(spec.header));
    const std::uint32_t shapes = spec.shapeCount.value_or(std::uint32_t(spec.shapes.size()));
    out.u32(spec.maskedShapeCount ? maskCount(shapes, *settings) : shapes);
    for (const OpdShapeSpec& shape : spec.shapes) out.append(writeOpdShape(shape));
    if (spec.trailer) {
        const auto length = std::uint32_t(spec.trailer->size());
        out.u32(spec.maskedTrailer ? maskCount(length, *settings) : length).append(*spec.trailer);
    }
    return out.append(spec.tail).take();
}

std::string writeWorldTextureIndex(const std::vector<std::pair<std::string, std::uint32_t>>& entries) {
    std::string text;
    for (const auto& [path, digest] : entries) text += path + "\t" + std::to_string(digest) + "\n";
    return text;
}

}  // namespace qv::testing
