#include "render/formats/pmesh.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "testing/gamedata/byte_writer.h"
#include "testing/gamedata/objects.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::MeshVertexSpec;
using qv::testing::PmeshSpec;
using qv::testing::PmeshStep;

bool sameVertex(const MeshVertex& read, const MeshVertexSpec& written) {
    return read.position[0] == written.position[0] && read.position[1] == written.position[1] &&
           read.position[2] == written.position[2] && read.normal[0] == written.normal[0] &&
           read.normal[1] == written.normal[1] && read.normal[2] == written.normal[2] && read.uv[0] == written.u &&
           read.uv[1] == written.v;
}

// The triangle list a spec's vertices give for these indices.
void expectTriangles(const std::vector<MeshVertex>& read, const PmeshSpec& spec,
                     const std::vector<std::uint16_t>& indices) {
    ASSERT_EQ(read.size(), indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        EXPECT_TRUE(sameVertex(read[i], spec.vertices[indices[i]])) << "entry " << i;
    }
}

struct Read {
    std::vector<MeshVertex> triangles;
    std::vector<MeshVertex> lowDetail;
    std::string failure;
};

Read readSpec(const PmeshSpec& spec, bool requireEnd = true) {
    const std::string bytes = qv::testing::writePmesh(spec);
    ByteReader reader(qv::testing::toVector(bytes), "object/a.m3pmesh");
    Read result;
    try {
        result.triangles = readPmesh(reader, requireEnd, &result.lowDetail);
    } catch (const std::exception& e) {
        result.failure = e.what();
    }
    return result;
}

std::vector<MeshVertexSpec> numberedVertices(int count) {
    std::vector<MeshVertexSpec> vertices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        vertices[std::size_t(i)].position = {float(i), float(i % 7), -float(i)};
        vertices[std::size_t(i)].u = float(i) / 64.0f;
    }
    return vertices;
}

// A mesh expands to the triangles it was built from; its low-detail list is
// the most detailed stage within the capture limit.
TEST(Pmesh, GeneratedMeshesExpandToTheirTriangles) {
    const qv::testing::ProgressiveMesh grid = qv::testing::gridMesh(8, 20, 1.5f);
    const Read read = readSpec(grid.spec);
    ASSERT_EQ(read.failure, "");
    expectTriangles(read.triangles, grid.spec, grid.fullIndices);
    const std::size_t limit = 2 * (grid.fullIndices.size() / 3);
    ASSERT_FALSE(read.lowDetail.empty());
    EXPECT_LE(read.lowDetail.size(), limit);
    EXPECT_EQ(read.lowDetail.size() % 3, 0u);
    qv::testing::writeSeed("asset_pmesh", "grid", "\x01" + qv::testing::writePmesh(grid.spec));

    // The short form reads the same mesh.
    ByteReader reader(qv::testing::toVector(qv::testing::writePmesh(grid.spec)), "object/a.m3pmesh");
    EXPECT_EQ(loadPmesh(reader, true).size(), grid.fullIndices.size());
}

// 300 indices from a coarse stage of 150, steps adding 48, 42 and 60: the
// limit is 200 and the 198-index stage is captured.
PmeshSpec stagedMesh() {
    PmeshSpec spec;
    spec.vertices = numberedVertices(103);
    spec.coarseVertexCount = 100;
    spec.coarseIndexCount = 150;
    for (int i = 0; i < 300; ++i) spec.indices.push_back(std::uint16_t(i % 100));
    spec.indices[160] = 100;  // named only after the first step
    for (std::int32_t added : {48, 42, 60}) {
        PmeshStep step;
        step.indicesAdded = added;
        step.verticesAdded = 1;
        spec.steps.push_back(step);
    }
    return spec;
}

TEST(Pmesh, CapturesTheLastStageWithinTheLimit) {
    const PmeshSpec spec = stagedMesh();
    const Read read = readSpec(spec);
    ASSERT_EQ(read.failure, "");
    expectTriangles(read.triangles, spec, spec.indices);
    expectTriangles(read.lowDetail, spec, std::vector<std::uint16_t>(spec.indices.begin(), spec.indices.begin() + 198));
}

TEST(Pmesh, NoCaptureWhenNoStageQualifies) {
    // No steps: the only stage is the full mesh, above the limit.
    PmeshSpec whole;
    whole.vertices = numberedVertices(10);
    for (int i = 0; i < 120; ++i) whole.indices.push_back(std::uint16_t(i % 10));
    whole.coarseVertexCount = 10;
    whole.coarseIndexCount = 120;
    const Read direct = readSpec(whole);
    ASSERT_EQ(direct.failure, "");
    expectTriangles(direct.triangles, whole, whole.indices);
    EXPECT_TRUE(direct.lowDetail.empty());

    // Fewer than 96 indices never capture.
    PmeshSpec small = stagedMesh();
    small.indices.resize(90);
    small.coarseIndexCount = 30;
    small.steps = {PmeshStep{30, 0, 1, 0, 0, 0}, PmeshStep{30, 0, 1, 0, 0, 0}, PmeshStep{0, 0, 1, 0, 0, 0}};
    small.indices[31] = 0;
    const Read read = readSpec(small);
    ASSERT_EQ(read.failure, "");
    EXPECT_TRUE(read.lowDetail.empty());

    // The stage within the limit still names a vertex it does not have yet.
    PmeshSpec early = stagedMesh();
    early.indices[10] = 101;
    const Read notYet = readSpec(early);
    ASSERT_EQ(notYet.failure, "");
    EXPECT_TRUE(notYet.lowDetail.empty());

    // An empty mesh of one vertex is accepted.
    PmeshSpec empty;
    empty.vertices = numberedVertices(1);
    empty.coarseVertexCount = 1;
    const Read none = readSpec(empty);
    EXPECT_EQ(none.failure, "");
    EXPECT_TRUE(none.triangles.empty());
}

TEST(Pmesh, ChangeRanges) {
    PmeshSpec spec = stagedMesh();
    spec.changes = std::vector<std::int32_t>(15, 160);
    spec.steps[0].changeStart = 10;
    spec.steps[0].changeCount = 5;
    EXPECT_EQ(readSpec(spec).failure, "");
    spec.changes.resize(14);
    EXPECT_EQ(readSpec(spec).failure, "PMesh change range object/a.m3pmesh");
    spec.steps[0].changeCount = 15;
    EXPECT_EQ(readSpec(spec).failure, "object/a.m3pmesh: invalid count at 3928: 15 (max 14)");
    spec.steps[0].changeCount = 4;
    EXPECT_EQ(readSpec(spec).failure, "");
    spec.steps[0].changeStart = -1;
    EXPECT_EQ(readSpec(spec).failure, "PMesh change range object/a.m3pmesh");
}

struct BrokenMesh {
    const char* name;
    std::function<PmeshSpec()> spec;
    const char* message;
};

void PrintTo(const BrokenMesh& value, std::ostream* out) { *out << value.name; }

PmeshSpec edited(const std::function<void(PmeshSpec&)>& edit) {
    PmeshSpec spec = stagedMesh();
    edit(spec);
    return spec;
}

const BrokenMesh kBrokenMeshes[] = {
    {"NoVertex", [] { return edited([](PmeshSpec& s) { s.vertexCount = 0, s.coarseVertexCount = 0; }); },
     "Invalid PMesh dimensions object/a.m3pmesh"},
    {"IndicesNotTriangles", [] { return edited([](PmeshSpec& s) { s.indexCount = 301; }); },
     "Invalid PMesh dimensions object/a.m3pmesh"},
    {"TooManySteps", [] { return edited([](PmeshSpec& s) { s.stepCount = 65536; }); },
     "object/a.m3pmesh: invalid count at 4: 65536 (max 65535)"},
    {"CoarseAboveFull", [] { return edited([](PmeshSpec& s) { s.coarseVertexCount = 104; }); },
     "object/a.m3pmesh: invalid count at 20: 104 (max 103)"},
    {"NonFiniteVertex",
     [] { return edited([](PmeshSpec& s) { s.vertices[2].normal[1] = std::bit_cast<float>(0x7f800000u); }); },
     "object/a.m3pmesh: nonfinite float"},
    {"ChangeBeyondIndices", [] { return edited([](PmeshSpec& s) { s.changes = {300}; s.steps[0].changeCount = 1; }); },
     "object/a.m3pmesh: invalid count at 3996: 300 (max 299)"},
    {"SplitOverflow", [] { return edited([](PmeshSpec& s) { s.steps[2].verticesAdded = 2; }); },
     "PMesh split overflow"},
    {"ShortOfFullDetail", [] { return edited([](PmeshSpec& s) { s.steps[2].indicesAdded = 57; }); },
     "PMesh did not reach full LOD object/a.m3pmesh"},
    {"IndexOutOfRange", [] { return edited([](PmeshSpec& s) { s.indices[299] = 103; }); },
     "PMesh index out of range object/a.m3pmesh"},
    {"TooManyExtraEntries", [] { return edited([](PmeshSpec& s) { s.extraCount = 10001; }); },
     "object/a.m3pmesh: invalid count at 3996: 10001 (max 10000)"},
    {"TrailingByte", [] { return edited([](PmeshSpec& s) { s.tail = "x"; }); },
     "object/a.m3pmesh: unexpected trailing bytes"},
    // Lists that claim more than the file holds fail where reading them item
    // by item would, before anything is sized from the claim.
    {"IndicesPastTheEnd",
     [] { return edited([](PmeshSpec& s) { s.indexCount = 999999, s.coarseIndexCount = 0, s.steps.clear(); }); },
     "object/a.m3pmesh: truncated at 3928"},
    {"VerticesPastTheEnd", [] { return edited([](PmeshSpec& s) { s.vertices.resize(2), s.vertexCount = 65535; }); },
     "object/a.m3pmesh: truncated at 768"},
};

class BrokenMeshTest : public ::testing::TestWithParam<BrokenMesh> {};

TEST_P(BrokenMeshTest, FailsWithItsTextAndCapturesNothing) {
    const PmeshSpec spec = GetParam().spec();
    const Read read = readSpec(spec);
    EXPECT_EQ(read.failure, GetParam().message);
    EXPECT_TRUE(read.lowDetail.empty());
    qv::testing::writeSeed("asset_pmesh", GetParam().name, "\x01" + qv::testing::writePmesh(spec));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenMeshTest, ::testing::ValuesIn(kBrokenMeshes),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Pmesh, TrailingBytesAreAllowedWhenTheMeshIsEmbedded) {
    PmeshSpec spec = stagedMesh();
    spec.tail = "rest of the plug";
    EXPECT_EQ(readSpec(spec, false).failure, "");
}

}  // namespace
}  // namespace m3
