#include "testing/gamedata/objects.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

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

}  // namespace qv::testing
