// A zone's objects and ground queries:
//   - loading an object file of 8,000 parts over 50 cached meshes of about
//     300 vertices (no textures) against transforming the same vertices with
//     the same part matrices into a preallocated buffer (goal: at most 2x);
//   - 1,000,000 ground heights over a 513-sample zone with 200,000 collision
//     triangles against the same number of terrain heights, asked as the
//     frame asks them: 1,000 actors once a frame, each a little further on
//     its way (goal: at most 10x); the same for points scattered anywhere,
//     which measures memory more than the query (reported, no goal);
//   - the storage a collision cell lookup takes once its reused list has
//     grown (goal: none; its only heap object is that list), reported as
//     list_reallocations.
// The closing lines print the two ratios.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bench/records/ratio_reporter.h"
#include "render/formats/collision_grid.h"
#include "render/formats/opd_objects.h"
#include "render/formats/pmesh.h"
#include "render/formats/terrain.h"
#include "render/geometry/ground.h"
#include "render/records/matrix.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/seeded_random.h"

namespace {

constexpr int kMeshes = 50;
constexpr int kShapes = 800;
constexpr int kPartsPerShape = 10;
constexpr int kQueries = 1000000;
constexpr int kActors = 1000;

// The object file with its meshes, and what a plain transform of the same
// parts needs: each part's matrix and mesh.
struct ObjectSet {
    ObjectSet() {
        qv::testing::SeededRandom random(77);
        for (int m = 0; m < kMeshes; ++m) {
            const std::string path = "object/bench-" + std::to_string(m) + ".m3pmesh";
            const qv::testing::ProgressiveMesh mesh = qv::testing::gridMesh(7, 20, 1.0f + 0.05f * float(m));
            files[path] = qv::testing::writePmesh(mesh.spec);
            m3::ByteReader reader(qv::testing::toVector(files[path]), path);
            meshes.push_back(m3::loadPmesh(reader, true));
        }
        qv::testing::OpdSpec spec;
        spec.header.width = 2048;
        spec.header.length = 2048;
        for (int s = 0; s < kShapes; ++s) {
            qv::testing::OpdShapeSpec shape;
            shape.transform.translation = {random.between(0, 2048), random.between(0, 50), random.between(0, 2048)};
            const float angle = random.between(0, 6.28f);
            shape.transform.rotation = {0, std::sin(angle / 2), 0, std::cos(angle / 2)};
            shape.transform.scale = {1.5f, 1.5f, 1.5f};
            for (int p = 0; p < kPartsPerShape; ++p) {
                qv::testing::OpdPartSpec part;
                const int mesh = int(random.below(kMeshes));
                part.mesh = "object/bench-" + std::to_string(mesh) + ".m3pmesh";
                part.pivot = {random.between(-8, 8), random.between(0, 4), random.between(-8, 8)};
                part.material[0] = float(random.below(4)) * 0.25f;
                shape.parts.push_back(part);
                // The same placement the loader makes: pivot first, then the
                // shape (row vectors).
                const m3::Matrix4 rest = restOf(shape.transform);
                m3::Matrix4 matrix = rest;
                for (std::size_t c = 0; c < 4; ++c) {
                    matrix[12 + c] = part.pivot[0] * rest[c] + part.pivot[1] * rest[4 + c] +
                                     part.pivot[2] * rest[8 + c] + rest[12 + c];
                }
                placements.push_back({matrix, mesh});
                vertices += meshes[std::size_t(mesh)].size();
            }
            spec.shapes.push_back(std::move(shape));
        }
        files["zones/bench.opd"] = qv::testing::writeOpd(spec);
    }

    static m3::Matrix4 restOf(const qv::testing::TransformSpec& t) {
        m3::Matrix4 m = qv::render::normalizeQuaternion(t.rotation);
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = 0; column < 3; ++column) m[4 * row + column] *= t.scale[row];
        }
        m[12] = t.translation[0];
        m[13] = t.translation[1];
        m[14] = t.translation[2];
        return m;
    }

    struct Placement {
        m3::Matrix4 matrix;
        int mesh;
    };

    std::map<std::string, std::string> files;
    std::vector<std::vector<m3::MeshVertex>> meshes;
    std::vector<Placement> placements;
    std::size_t vertices = 0;
};

const ObjectSet& objectSet() {
    static const ObjectSet set;
    return set;
}

void LoadObjectFile(benchmark::State& state) {
    const ObjectSet& set = objectSet();
    const m3::AssetLoader loader = [&set](const std::string& path) {
        const auto found = set.files.find(path);
        if (found == set.files.end()) throw std::runtime_error("Asset unavailable: " + path);
        return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
    };
    for (auto _ : state) {
        m3::WorldObjects objects;
        m3::loadOpdObjects(objects, loader, "zones/bench.opd", {}, {}, false);
        benchmark::DoNotOptimize(objects.batches.data());
    }
    state.counters["parts"] = double(set.placements.size());
    state.counters["vertices"] = double(set.vertices);
}

// Positions and normals through the same matrices, normals normalised, into
// a buffer allocated once.
void TransformPartVertices(benchmark::State& state) {
    const ObjectSet& set = objectSet();
    std::vector<qv::render::ObjectVertex> out(set.vertices);
    for (auto _ : state) {
        std::size_t k = 0;
        for (const ObjectSet::Placement& placement : set.placements) {
            const m3::Matrix4& m = placement.matrix;
            for (const m3::MeshVertex& v : set.meshes[std::size_t(placement.mesh)]) {
                qv::render::ObjectVertex& o = out[k++];
                float length = 0.0f;
                for (std::size_t a = 0; a < 3; ++a) {
                    o.position[a] = v.position[0] * m[a] + v.position[1] * m[4 + a] + v.position[2] * m[8 + a] + m[12 + a];
                    o.normal[a] = v.normal[0] * m[a] + v.normal[1] * m[4 + a] + v.normal[2] * m[8 + a];
                    length += o.normal[a] * o.normal[a];
                }
                length = std::sqrt(length);
                for (float& n : o.normal) n /= length;
                o.uv[0] = v.uv[0];
                o.uv[1] = v.uv[1];
                o.pivot[0] = m[12];
                o.pivot[1] = m[13];
                o.pivot[2] = m[14];
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// A 513-sample zone with 200,000 collision triangles: floors and ramps that
// carry a body, and walls.
struct Ground {
    Ground() {
        qv::testing::SeededRandom random(513);
        terrain.size = 513;
        for (int i = 0; i < 513 * 513; ++i) terrain.heights.push_back(random.between(0, 30));
        std::vector<m3::V3> corners;
        for (int t = 0; t < 200000; ++t) {
            const float x = random.between(0, 2040);
            const float z = random.between(0, 2040);
            const float y = random.between(0, 40);
            const float w = random.between(1, 6);
            if (t % 4 == 0) {
                corners.insert(corners.end(), {{x, y, z}, {x, y + 3, z}, {x + w, y, z}});
            } else {
                corners.insert(corners.end(), {{x, y, z}, {x, y + 0.2f * w, z + w}, {x + w, y, z}});
            }
        }
        m3::buildCollisionGrid(grid, corners, 2048.0f);
        // What the frame asks: 1,000 actors once a frame for 1,000 frames,
        // each moving about 0.2 units a frame.
        std::vector<m3::V3> actors(kActors);
        std::vector<float> headings(kActors);
        for (int a = 0; a < kActors; ++a) {
            actors[std::size_t(a)] = {random.between(10, 2038), random.between(0, 50), random.between(10, 2038)};
            headings[std::size_t(a)] = random.between(0, 6.28f);
        }
        for (int frame = 0; frame < kQueries / kActors; ++frame) {
            for (int a = 0; a < kActors; ++a) {
                m3::V3& p = actors[std::size_t(a)];
                float& heading = headings[std::size_t(a)];
                heading += random.between(-0.1f, 0.1f);
                p.x = std::clamp(p.x + 0.2f * std::cos(heading), 0.0f, 2048.0f);
                p.z = std::clamp(p.z + 0.2f * std::sin(heading), 0.0f, 2048.0f);
                points.push_back(p);
            }
        }
        for (int i = 0; i < kQueries; ++i) {
            scattered.push_back({random.between(0, 2048), random.between(0, 50), random.between(0, 2048)});
        }
        std::size_t entries = 0;
        for (const auto& cell : grid.cells) entries += cell.size();
        cellEntries = double(entries) / double(grid.cells.size());
    }

    m3::TerrainData terrain;
    m3::SpatialGrid grid;
    std::vector<m3::V3> points;     // along the actors' walks
    std::vector<m3::V3> scattered;  // anywhere, for the worst case
    double cellEntries = 0;
};

const Ground& ground() {
    static const Ground g;
    return g;
}

float groundHeights(const Ground& g, const std::vector<m3::V3>& points) {
    float sum = 0.0f;
    for (const m3::V3& p : points) sum += m3::groundHeightAt(g.grid, g.terrain, p, m3::kStepTolerance).height;
    return sum;
}

float terrainHeights(const Ground& g, const std::vector<m3::V3>& points) {
    float sum = 0.0f;
    for (const m3::V3& p : points) sum += m3::heightAt(g.terrain, p.x, p.z);
    return sum;
}

void GroundHeights(benchmark::State& state) {
    const Ground& g = ground();
    for (auto _ : state) benchmark::DoNotOptimize(groundHeights(g, g.points));
    state.counters["triangles_per_cell"] = g.cellEntries;
}

void TerrainHeights(benchmark::State& state) {
    const Ground& g = ground();
    for (auto _ : state) benchmark::DoNotOptimize(terrainHeights(g, g.points));
}

void ScatteredGroundHeights(benchmark::State& state) {
    const Ground& g = ground();
    for (auto _ : state) benchmark::DoNotOptimize(groundHeights(g, g.scattered));
}

void ScatteredTerrainHeights(benchmark::State& state) {
    const Ground& g = ground();
    for (auto _ : state) benchmark::DoNotOptimize(terrainHeights(g, g.scattered));
}

void CellLookup(benchmark::State& state) {
    const Ground& g = ground();
    std::vector<std::int32_t> found;
    const std::vector<m3::V3> points(g.scattered.begin(), g.scattered.begin() + 4096);
    for (const m3::V3& p : points) g.grid.trianglesIn(p.x - 10, p.z - 10, p.x + 10, p.z + 10, found);
    std::uint64_t reallocations = 0;
    for (auto _ : state) {
        for (const m3::V3& p : points) {
            const std::int32_t* storage = found.data();
            g.grid.trianglesIn(p.x - 10, p.z - 10, p.x + 10, p.z + 10, found);
            reallocations += found.data() != storage ? 1 : 0;
            benchmark::DoNotOptimize(found.data());
        }
    }
    state.counters["list_reallocations"] = double(reallocations);
}

BENCHMARK(LoadObjectFile)->Unit(benchmark::kMillisecond);
BENCHMARK(TransformPartVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(GroundHeights)->Unit(benchmark::kMillisecond);
BENCHMARK(TerrainHeights)->Unit(benchmark::kMillisecond);
BENCHMARK(ScatteredGroundHeights)->Unit(benchmark::kMillisecond);
BENCHMARK(ScatteredTerrainHeights)->Unit(benchmark::kMillisecond);
BENCHMARK(CellLookup)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // A running client's heap keeps what earlier zones freed; without this
    // every round would map, fault in and zero its 120 MB of vertices afresh
    // while the transform writes into a buffer it already holds.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return qv::bench::runWithRatios(
        argc, argv,
        {{"object file load / vertex transform", "LoadObjectFile", "TransformPartVertices", 2.0},
         {"ground height / terrain height", "GroundHeights", "TerrainHeights", 10.0},
         {"scattered ground height / terrain height", "ScatteredGroundHeights", "ScatteredTerrainHeights", 0.0}});
}
