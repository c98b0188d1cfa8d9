#include "render/catalogs/source_fx_mesh.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>

#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/skill_fx_files.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::failureText;
using qv::testing::MeshVertexSpec;
using qv::testing::SourceFxMeshSpec;
using qv::testing::SourceFxPartSpec;

constexpr const char* kPath = "fx/mesh/ring.fxm";

MeshVertexSpec corner(float x, float y, float z, float u, float v) {
    MeshVertexSpec vertex;
    vertex.position = {x, y, z};
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

// A quad as two triangles that share two corners.
std::vector<MeshVertexSpec> quad(float size) {
    const MeshVertexSpec a = corner(0, 0, 0, 0, 0), b = corner(size, 0, 0, 1, 0), c = corner(size, size, 0, 1, 1),
                         d = corner(0, size, 0, 0, 1);
    return {a, b, c, a, c, d};
}

SourceFxMeshSpec ringSpec() {
    SourceFxMeshSpec spec;
    spec.transform.name = "ring";
    spec.transform.translation = {0, 2, 0};
    spec.transform.translationKeys.keys = {{0, 0, 0, 0}, {0, 1, 0, 0}};
    SourceFxPartSpec first = qv::testing::sourceFxPart({1, 0, 0}, quad(2));
    first.scalar = 0.5f;
    first.names = {"glow", "core"};
    SourceFxPartSpec second = qv::testing::sourceFxPart({-4, 1, 0}, quad(1));
    spec.parts = {first, second};
    return spec;
}

struct CountingLoader {
    // Counts the calls that reach the files.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    AssetLoader loader;

    explicit CountingLoader(qv::testing::DataFiles files) {
        AssetLoader inner = qv::testing::memoryLoader(std::move(files));
        loader = [inner, count = calls](const std::string& path) {
            ++*count;
            return inner(path);
        };
    }
};

TEST(SourceFxMesh, TheGeneratorsMeshReadsBackWeldedAndCentred) {
    SkillFxCatalog catalog;
    const std::string bytes = qv::testing::writeSourceFxMesh(ringSpec());
    qv::testing::writeSeed("source_fx_mesh", "ring", std::string(1, '\0') + bytes);
    qv::testing::writeSeed("source_fx_mesh", "ring-flipped", std::string(1, '\2') + bytes);
    CountingLoader files(qv::testing::DataFiles{{kPath, bytes}, {"FX/mesh/ring.fxm", bytes}});
    loadSourceFxMesh(catalog, files.loader, kPath);
    const SourceFxMesh& mesh = catalog.sourceMeshes.at(kPath);
    EXPECT_EQ(mesh.transform.translation, (std::array<float, 3>{0, 2, 0}));
    EXPECT_EQ(mesh.transform.translationKeys.keys.size(), 2u);
    ASSERT_EQ(mesh.parts.size(), 2u);
    const SourceFxPart& first = mesh.parts[0];
    EXPECT_EQ(first.origin, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(first.triangles.size(), 6u);
    EXPECT_EQ(first.vertices.size(), 4u);
    EXPECT_EQ(first.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(first.scalar, 0.5f);
    EXPECT_EQ(first.names, (std::vector<std::string>{"glow", "core"}));
    EXPECT_NE(first.serial, mesh.parts[1].serial);
    // x spans -4 (second part) to 3 (first part's origin + 2), y 0 to 2.
    EXPECT_EQ(mesh.centre, (std::array<float, 3>{-0.5f, 1.0f, 0.0f}));

    loadSourceFxMesh(catalog, files.loader, kPath);
    EXPECT_EQ(*files.calls, 1);  // once per catalog
    loadSourceFxMesh(catalog, files.loader, "FX/mesh/ring.fxm");
    EXPECT_EQ(*files.calls, 2);  // a path differing in case is another key
    EXPECT_EQ(catalog.sourceMeshes.size(), 2u);
}

TEST(SourceFxMesh, AFileWithoutPartsHasItsCentreAtTheOrigin) {
    SourceFxMeshSpec spec;
    SkillFxCatalog catalog;
    loadSourceFxMesh(catalog, qv::testing::memoryLoader({{kPath, qv::testing::writeSourceFxMesh(spec)}}), kPath);
    EXPECT_TRUE(catalog.sourceMeshes.at(kPath).parts.empty());
    EXPECT_EQ(catalog.sourceMeshes.at(kPath).centre, (std::array<float, 3>{0, 0, 0}));
}

TEST(SourceFxMesh, FlippedWindingSwapsTheLastTwoCornersOfEveryTriangle) {
    SourceFxMeshSpec spec;
    spec.parts = {qv::testing::sourceFxPart({}, quad(1))};
    SkillFxCatalog catalog;
    catalog.flipWinding = true;
    loadSourceFxMesh(catalog, qv::testing::memoryLoader({{kPath, qv::testing::writeSourceFxMesh(spec)}}), kPath);
    const std::vector<MeshVertex>& triangles = catalog.sourceMeshes.at(kPath).parts.at(0).triangles;
    const float expectedX[6] = {0, 1, 1, 0, 0, 1};  // (a, c, b), (a, d, c)
    const float expectedY[6] = {0, 1, 0, 0, 1, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(triangles[i].position[0], expectedX[i]) << i;
        EXPECT_EQ(triangles[i].position[1], expectedY[i]) << i;
    }
}

// The offset of part 0's length field in ringSpec's file.
std::size_t firstLengthOffset() {
    SourceFxMeshSpec empty = ringSpec();
    empty.parts.clear();
    return qv::testing::writeSourceFxMesh(empty).size() + 12;
}

struct BrokenCase {
    const char* name;
    void (*spoil)(SourceFxMeshSpec&);
    std::string (*failure)();
};

class BrokenSourceFxMesh : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSourceFxMesh, FailsWithTheReadersTextAndStoresNothing) {
    SourceFxMeshSpec spec = ringSpec();
    GetParam().spoil(spec);
    qv::testing::writeSeed("source_fx_mesh", std::string("broken-") + GetParam().name,
                           std::string(1, '\0') + qv::testing::writeSourceFxMesh(spec));
    SkillFxCatalog catalog;
    EXPECT_EQ(failureText([&] {
                  loadSourceFxMesh(catalog,
                                   qv::testing::memoryLoader({{kPath, qv::testing::writeSourceFxMesh(spec)}}), kPath);
              }),
              GetParam().failure());
    EXPECT_TRUE(catalog.sourceMeshes.empty());
}

std::string at(std::size_t offset) { return std::string(kPath) + ": invalid count at " + std::to_string(offset); }

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSourceFxMesh,
    ::testing::Values(
        BrokenCase{"TooManyParts", [](SourceFxMeshSpec& s) { s.partCount = 2001; },
                   [] { return at(firstLengthOffset() - 16) + ": 2001 (max 2000)"; }},
        BrokenCase{"LengthAtTheLimitButMissingBytes", [](SourceFxMeshSpec& s) { s.parts[0].storedLength = 16000000; },
                   [] { return std::string(kPath) + ": truncated at " + std::to_string(firstLengthOffset() + 4); }},
        BrokenCase{"LengthPastTheLimit", [](SourceFxMeshSpec& s) { s.parts[0].storedLength = 16000001; },
                   [] { return at(firstLengthOffset()) + ": 16000001 (max 16000000)"; }},
        BrokenCase{"LengthWithTheTopBitSet", [](SourceFxMeshSpec& s) { s.parts[0].storedLength = 0xFFFFFFFFu; },
                   [] { return at(firstLengthOffset()) + ": -1 (max 16000000)"; }},
        BrokenCase{"TooManyNames", [](SourceFxMeshSpec& s) { s.parts[1].nameCount = 501; },
                   [] {
                       SourceFxMeshSpec spec = ringSpec();
                       const std::size_t end = qv::testing::writeSourceFxMesh(spec).size();
                       return at(end - 4) + ": 501 (max 500)";
                   }},
        BrokenCase{"BytesLeftInsideAMesh", [](SourceFxMeshSpec& s) { s.parts[0].meshTail = "xx"; },
                   [] { return std::string(kPath) + ": unexpected trailing bytes"; }},
        BrokenCase{"BytesAfterTheLastPart", [](SourceFxMeshSpec& s) { s.tail = "x"; },
                   [] { return std::string(kPath) + ": unexpected trailing bytes"; }},
        BrokenCase{"NonFiniteScalar", [](SourceFxMeshSpec& s) { s.parts[1].scalar = std::numeric_limits<float>::infinity(); },
                   [] { return std::string(kPath) + ": nonfinite float"; }}),
    [](const ::testing::TestParamInfo<BrokenCase>& row) { return std::string(row.param.name); });

TEST(SourceFxMesh, APathOutsideTheRuleIsRefusedBeforeTheLoaderSeesIt) {
    for (const std::string path : {"../fx/ring.fxm", "fx/ri\x01ng.fxm", "/fx/ring.fxm"}) {
        SCOPED_TRACE(path);
        CountingLoader files(qv::testing::DataFiles{{path, qv::testing::writeSourceFxMesh(ringSpec())}});
        SkillFxCatalog catalog;
        EXPECT_EQ(failureText([&] { loadSourceFxMesh(catalog, files.loader, path); }).rfind("invalid asset path: ", 0),
                  0u);
        EXPECT_EQ(*files.calls, 0);
    }
}

}  // namespace
}  // namespace m3
