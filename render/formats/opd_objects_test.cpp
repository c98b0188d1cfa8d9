#include "render/formats/opd_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "render/formats/format_settings.h"
#include "testing/gamedata/objects.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/textures.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"
#include "testing/support/turkish_locale.h"

namespace m3 {
namespace {

using qv::render::ObjectBatch;
using qv::testing::failureText;
using qv::testing::MeshVertexSpec;
using qv::testing::OpdPartSpec;
using qv::testing::OpdShapeSpec;
using qv::testing::OpdSpec;

constexpr const char* kFile = "zones/vezezoz.opd";
constexpr const char* kQuad = "object/quad.m3pmesh";
constexpr const char* kHeights = "object/steps.m3pmesh";
constexpr const char* kGrid = "object/grid.m3pmesh";

std::string quadMesh() {
    std::vector<MeshVertexSpec> v(4);
    v[0].position = {0, 0, 0};
    v[1].position = {1, 0, 0};
    v[2].position = {0, 0, 1};
    v[3].position = {1, 0, 1};
    v[1].normal = {1, 0, 0};
    return qv::testing::writePmesh(qv::testing::progressiveMesh(v, {0, 2, 1, 1, 2, 3}, 4).spec);
}

// Vertices at heights 0, 1.4, 1.6 and 9.
std::string stepsMesh() {
    std::vector<MeshVertexSpec> v(4);
    v[0].position = {0, 0, 0};
    v[1].position = {1, 1.4f, 0};
    v[2].position = {0, 1.6f, 1};
    v[3].position = {1, 9, 1};
    return qv::testing::writePmesh(qv::testing::progressiveMesh(v, {0, 2, 1, 1, 2, 3}, 4).spec);
}

OpdPartSpec part(const std::string& mesh, qv::testing::Vec3 pivot = {}, std::vector<std::string> textures = {}) {
    OpdPartSpec p;
    p.mesh = mesh;
    p.pivot = pivot;
    p.textures = std::move(textures);
    return p;
}

OpdShapeSpec shape(std::vector<OpdPartSpec> parts, std::int32_t objectId = 0, std::int32_t kind = 0) {
    OpdShapeSpec s;
    s.parts = std::move(parts);
    s.attributes = {0, objectId, kind, 0, 0};
    return s;
}

OpdSpec file(std::vector<OpdShapeSpec> shapes) {
    OpdSpec spec;
    spec.header.width = 256;
    spec.header.length = 256;
    spec.shapes = std::move(shapes);
    return spec;
}

class OpdObjectsTest : public ::testing::Test {
protected:
    OpdObjectsTest() {
        files[kQuad] = quadMesh();
        files[kHeights] = stepsMesh();
        files[kGrid] = qv::testing::writePmesh(qv::testing::gridMesh(8, 20, 1.5f).spec);
        files["object/a.dxt"] = qv::testing::smallTextureFile(1);
        files["object/b.dxt"] = qv::testing::smallTextureFile(2);
    }

    // "" when the file loads, else the failure's text.
    std::string load(const OpdSpec& spec, bool events = false, const ShapeVisitor& visitor = {}, bool warn = true) {
        files[kFile] = qv::testing::writeOpd(spec);
        const ResourceWarning none;
        const std::string failure =
            failureText([&] { loadOpdObjects(objects, loader, kFile, warn ? warning : none, visitor, events); });
        return failure == "(no failure)" ? "" : failure;
    }

    qv::testing::CountedFiles counted;
    std::map<std::string, std::string>& files = counted.files;
    std::map<std::string, int>& reads = counted.reads;
    AssetLoader loader = counted.loader();
    std::vector<std::string> warnings;
    ResourceWarning warning = [this](const std::string& text) { warnings.push_back(text); };
    WorldObjects objects;
};

TEST_F(OpdObjectsTest, ShapeCountsAndTheEndOfTheFile) {
    OpdSpec spec = file(std::vector<OpdShapeSpec>(7, shape({})));
    EXPECT_EQ(load(spec), "");
    EXPECT_EQ(objects.shapeCount, 7);
    EXPECT_EQ(objects.shapeMatrices.size(), 7u);
    spec.maskedShapeCount = true;
    EXPECT_EQ(load(spec), "");
    EXPECT_EQ(objects.shapeCount, 7);
    qv::testing::writeSeed("asset_objects", "masked-shapes", qv::testing::sectionedSeed(0, {qv::testing::writeOpd(spec)}));

    const std::size_t countAt = qv::testing::writeOpdHeader(spec.header).size();
    OpdSpec many = file({});
    many.shapeCount = 20001;
    EXPECT_EQ(load(many), "Invalid OPD shape count at " + std::to_string(countAt));
    many.shapeCount = 20000;  // accepted, then the shapes are missing
    EXPECT_EQ(load(many), std::string(kFile) + ": truncated at " + std::to_string(countAt + 4));

    struct Case {
        const char* name;
        std::function<void(OpdSpec&)> change;
        std::string failure;
    };
    const std::size_t end = qv::testing::writeOpd(spec).size();
    const Case cases[] = {
        {"a trailer", [](OpdSpec& s) { s.trailer = "metadata"; }, ""},
        {"a masked trailer", [](OpdSpec& s) { s.trailer = "m", s.maskedTrailer = true; }, ""},
        {"a trailer of 65,535", [](OpdSpec& s) { s.trailer = std::string(65535, 't'); }, ""},
        {"a trailer of 65,536", [](OpdSpec& s) { s.trailer = std::string(65536, 't'); },
         "Invalid OPD final metadata count"},
        {"3 bytes after the last shape", [](OpdSpec& s) { s.tail = "abc"; },
         std::string(kFile) + ": truncated at " + std::to_string(end)},
        {"a byte after the trailer", [](OpdSpec& s) { s.trailer = "", s.tail = "x"; },
         std::string(kFile) + ": unexpected trailing bytes"},
    };
    for (const Case& c : cases) {
        OpdSpec changed = spec;
        c.change(changed);
        EXPECT_EQ(load(changed), c.failure) << c.name;
    }
}

TEST_F(OpdObjectsTest, TypeWordsAndCounts) {
    OpdShapeSpec skipping = shape({part(kQuad)});
    skipping.skippedBlocks = {"twelve bytes", std::string(300, 'x')};
    EXPECT_EQ(load(file({skipping})), "");
    EXPECT_EQ(objects.batches.size(), 1u);
    struct Case {
        const char* name;
        std::function<void(OpdShapeSpec&)> change;
        std::string failure;
    };
    const std::string name = kFile;
    const Case cases[] = {
        {"type word 0", [](OpdShapeSpec& s) { s.typeWord = 0; }, "Unsupported OPD shape type"},
        {"type word 65,536", [](OpdShapeSpec& s) { s.typeWord = 65536; }, "Unsupported OPD shape type"},
        {"type word with more bits", [](OpdShapeSpec& s) { s.typeWord = 0xfffff; }, ""},
        {"a wrong key kind", [](OpdShapeSpec& s) { s.transform.rotationKeys.kind = 0, s.transform.rotationKeys.keys = {{}}; },
         "invalid animation key"},
        {"2,001 parts", [](OpdShapeSpec& s) { s.partCount = 2001; }, name + ": invalid count at "},
        {"501 textures", [](OpdShapeSpec& s) { s.parts[0].textureCount = 501; }, name + ": invalid count at "},
        {"a non-finite colour", [](OpdShapeSpec& s) { s.parts[0].material[2] = INFINITY; }, name + ": nonfinite float"},
        {"a refused mesh path", [](OpdShapeSpec& s) { s.parts[0].mesh = "../quad.m3pmesh"; },
         "invalid asset path: ../quad.m3pmesh"},
        {"a refused texture path", [](OpdShapeSpec& s) { s.parts[0].textures = {"c:/a.dxt"}; },
         "invalid asset path: c:/a.dxt"},
    };
    for (const Case& c : cases) {
        OpdShapeSpec changed = shape({part(kQuad)});
        c.change(changed);
        const std::string failure = load(file({changed}));
        EXPECT_EQ(failure.substr(0, c.failure.size()), c.failure) << c.name << ": " << failure;
        if (c.failure.empty()) {
            EXPECT_EQ(failure, "") << c.name;
        }
    }
}

// Parts are placed by the shape's matrix with their pivot first; billboards
// keep only the shape's scale. Normals are turned and normalised.
TEST_F(OpdObjectsTest, PartsArePlacedInTheWorld) {
    OpdShapeSpec turned = shape({part(kQuad, {1, 0, 0}), part(kQuad, {1, 0, 0})});
    const float s = std::sqrt(0.5f);
    turned.transform.translation = {100, 0, 50};
    turned.transform.rotation = {0, s, 0, s};  // a quarter turn about y: x becomes -z
    turned.transform.scale = {2, 2, 2};
    turned.parts[1].renderFlags = 0x8 | 0x20;
    turned.parts[0].material = {0.5f, 0.25f, 1, 1};
    ASSERT_EQ(load(file({turned})), "");
    ASSERT_EQ(objects.batches.size(), 2u);
    const ObjectBatch& placed = objects.batches[0];
    ASSERT_EQ(placed.vertices.size(), 6u);
    const qv::render::ObjectVertex& corner = placed.vertices[2];  // mesh vertex 1: (1, 0, 0)
    EXPECT_NEAR(corner.position[0], 100.0f, 1e-4f);
    EXPECT_NEAR(corner.position[2], 46.0f, 1e-4f);
    EXPECT_NEAR(corner.normal[2], -1.0f, 1e-6f);
    EXPECT_NEAR(corner.pivot[2], 48.0f, 1e-4f);
    EXPECT_EQ(corner.billboard, 0.0f);
    EXPECT_EQ(placed.colour, (std::array<float, 4>{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(placed.textureIds, std::vector<std::int32_t>{-1});
    const qv::render::ObjectVertex& board = objects.batches[1].vertices[2];
    EXPECT_NEAR(board.position[0], 102.0f, 1e-4f);
    EXPECT_NEAR(board.position[2], 48.0f, 1e-4f);
    EXPECT_EQ(board.billboard, 1.0f);
    EXPECT_EQ(board.vertexFlag, 1.0f);
    EXPECT_EQ(objects.triangleCount, 4);
    EXPECT_EQ(objects.partCount, 2);
    EXPECT_EQ(objects.meshCount, 1);
    // The centre is the mean of the positions.
    EXPECT_NEAR(placed.centre[0], 101.0f, 1e-4f);
    EXPECT_NEAR(placed.centre[2], 47.0f, 1e-4f);
    qv::testing::writeSeed("asset_objects", "placed",
                           qv::testing::sectionedSeed(0, {files[kFile], files[kQuad], files["object/a.dxt"]}));
}

// 64-unit ground cells by the pivot's world position, truncated toward zero.
TEST_F(OpdObjectsTest, BatchesByMaterialCellAndSlot) {
    const auto batchesFor = [&](std::vector<OpdPartSpec> parts) {
        EXPECT_EQ(load(file({shape(std::move(parts))})), "");
        return objects.batches.size();
    };
    EXPECT_EQ(batchesFor({part(kQuad, {0, 0, 0}), part(kQuad, {63, 0, 0})}), 1u);
    EXPECT_EQ(batchesFor({part(kQuad, {63.9f, 0, 0}), part(kQuad, {64.1f, 0, 0})}), 2u);
    EXPECT_EQ(batchesFor({part(kQuad, {-0.5f, 0, 0}), part(kQuad, {0.5f, 0, 0})}), 1u);
    EXPECT_EQ(batchesFor({part(kQuad, {0, 0, 0}), part(kQuad, {0, 0, 64})}), 2u);
    EXPECT_EQ(batchesFor({part(kQuad, {}, {"object/a.dxt"}), part(kQuad, {}, {"object/b.dxt"})}), 2u);
    EXPECT_EQ(batchesFor({part(kQuad, {}, {"object/a.dxt"}), part(kQuad, {}, {"OBJECT/A.DXT"})}), 1u);
    EXPECT_EQ(objects.textures.size(), 1u);
    EXPECT_EQ(reads["object/a.dxt"], 2);  // once per load, not per part
    OpdPartSpec valued = part(kQuad);
    valued.materialValue = 0.5f;
    EXPECT_EQ(batchesFor({part(kQuad), valued}), 2u);
    OpdPartSpec worded = part(kQuad);
    worded.materialWord2 = 3;
    EXPECT_EQ(batchesFor({part(kQuad), worded}), 2u);
    OpdPartSpec two = part(kQuad, {}, {"object/a.dxt", "object/b.dxt"});
    EXPECT_EQ(batchesFor({two}), 1u);
    EXPECT_EQ(objects.batches[0].textureIds, (std::vector<std::int32_t>{0, 1}));

    // An animated shape's parts use its slot; an animated and a static copy of
    // the same part are two batches.
    OpdShapeSpec moving = shape({part(kQuad)});
    moving.transform.rotationKeys.keys = {{0, 0, 0, 1}, {0, 1, 0, 0}};
    moving.transform.rotationKeys.keysPerSecond = 4;
    ASSERT_EQ(load(file({shape({part(kQuad)}), moving})), "");
    ASSERT_EQ(objects.batches.size(), 2u);
    EXPECT_EQ(objects.batches[0].animationSlot, -1);
    EXPECT_EQ(objects.batches[1].animationSlot, 0);
    ASSERT_EQ(objects.animatedShapes.size(), 1u);
    EXPECT_EQ(objects.animatedShapes[0].duration, 0.5f);
    EXPECT_FALSE(objects.animatedShapes[0].event);
    EXPECT_EQ(objects.animatedShapes[0].current, qv::render::kIdentity4);
    EXPECT_EQ(objects.animatedShapeCount, 1);
}

TEST_F(OpdObjectsTest, HiddenShapesLoadTheirFilesButDrawNothing) {
    OpdShapeSpec hidden = shape({part(kQuad, {}, {"object/a.dxt"})});
    hidden.transform.translation = {0, -3.4028235e38f, 0};
    hidden.transform.rotationKeys.keys = {{0, 0, 0, 1}};
    ASSERT_EQ(load(file({hidden})), "");
    EXPECT_EQ(objects.hiddenShapeCount, 1);
    EXPECT_EQ(objects.animatedShapeCount, 1);
    EXPECT_TRUE(objects.batches.empty());
    EXPECT_EQ(objects.triangleCount, 0);
    EXPECT_EQ(objects.meshCount, 1);
    EXPECT_EQ(objects.textures.size(), 1u);
    EXPECT_EQ(objects.shapeMatrices.size(), 1u);
    EXPECT_EQ(objects.animatedShapes.at(0).inverseRest, Matrix4{});  // never used
    // With position keys the shape is not hidden.
    hidden.transform.translationKeys.keys = {{0, 0, 0, 0}};
    ASSERT_EQ(load(file({hidden})), "");
    EXPECT_EQ(objects.hiddenShapeCount, 0);
    EXPECT_EQ(objects.batches.size(), 1u);
}

TEST_F(OpdObjectsTest, ShapeInfosAndTheirBaseTop) {
    int visits = 0;
    const ShapeVisitor visitor = [&](std::int32_t index, ShapeInfo& info, const AnimatedTransform&) {
        ++visits;
        if (index == 2) info.objectId = 0;  // the visitor may drop it
    };
    ASSERT_EQ(load(file({shape({part(kHeights)}, 0), shape({part(kHeights, {10, 0, 0})}, 5, 9),
                         shape({part(kHeights)}, 6)}),
                   false, visitor),
              "");
    EXPECT_EQ(visits, 3);
    ASSERT_EQ(objects.shapeInfos.size(), 1u);
    const ShapeInfo& info = objects.shapeInfos[0];
    EXPECT_EQ(info.objectId, 5);
    EXPECT_EQ(info.objectKind, 9);
    EXPECT_EQ(info.baseTop, 1.4f);
    EXPECT_EQ(info.boxMin, (std::array<float, 3>{10, 0, 0}));
    EXPECT_EQ(info.boxMax, (std::array<float, 3>{11, 9, 1}));
    // A shape with an id but nothing drawn has no box and no record.
    ASSERT_EQ(load(file({shape({}, 5)})), "");
    EXPECT_TRUE(objects.shapeInfos.empty());
}

TEST_F(OpdObjectsTest, EventShapesGiveTheirPartsOwnSlots) {
    OpdShapeSpec door = shape({part(kQuad, {1, 2, 3}), part(kQuad), part(kQuad)}, 3, 2);
    door.transform.translation = {10, 0, 10};
    door.parts[2].renderFlags = 0x8;  // a billboard stays static
    OpdShapeSpec moving = shape({part(kQuad)}, 4, 1);
    moving.transform.scaleKeys.keys = {{1, 1, 1, 0}};
    const OpdSpec spec = file({door, moving, shape({part(kQuad)}, 5, 4)});
    ASSERT_EQ(load(spec, false), "");
    EXPECT_TRUE(objects.eventObjects.empty());
    EXPECT_EQ(objects.animatedShapes.size(), 1u);

    ASSERT_EQ(load(spec, true), "");
    ASSERT_EQ(objects.eventObjects.size(), 2u);
    ASSERT_EQ(objects.animatedShapes.size(), 3u);
    const qv::render::EventObject& first = objects.eventObjects[0];
    EXPECT_EQ(first.objectId, 3);
    EXPECT_EQ(first.objectKind, 2);
    EXPECT_EQ(first.partIndex, 0);
    EXPECT_EQ(first.animationSlot, 0);
    EXPECT_EQ(first.pivot, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(first.shapeMatrix[12], 10.0f);
    EXPECT_EQ(first.shapeInverse[12], -10.0f);
    EXPECT_EQ(objects.eventObjects[1].animationSlot, 1);
    const qv::render::AnimatedShape& slot = objects.animatedShapes[0];
    EXPECT_TRUE(slot.event);
    EXPECT_EQ(slot.duration, 0.0f);
    EXPECT_EQ(slot.inverseRest, Matrix4{});
    EXPECT_EQ(slot.node.scale, (std::array<float, 3>{0, 0, 0}));
    EXPECT_FALSE(objects.animatedShapes[2].event);  // the animated shape's own slot, after the door's
    std::vector<std::int32_t> slots;
    for (const ObjectBatch& batch : objects.batches) slots.push_back(batch.animationSlot);
    EXPECT_EQ(slots, (std::vector<std::int32_t>{0, 1, -1, 2, -1}));
}

TEST_F(OpdObjectsTest, LowDetailOnlyWhenEveryPartQualifies) {
    const auto lowDetail = [&](std::vector<OpdShapeSpec> shapes) {
        EXPECT_EQ(load(file(std::move(shapes))), "");
        std::vector<std::size_t> sizes;
        for (const ObjectBatch& batch : objects.batches) sizes.push_back(batch.lowDetailVertices.size());
        return sizes;
    };
    const std::vector<std::size_t> one = lowDetail({shape({part(kGrid)})});
    ASSERT_EQ(one.size(), 1u);
    const std::size_t grid = one[0];
    EXPECT_GT(grid, 0u);
    EXPECT_LT(grid, objects.batches[0].vertices.size());
    EXPECT_EQ(lowDetail({shape({part(kGrid), part(kGrid)})}), std::vector<std::size_t>{2 * grid});
    // A shape with an object id shares the batch and spoils it for good.
    EXPECT_EQ(lowDetail({shape({part(kGrid)}), shape({part(kGrid)}, 7), shape({part(kGrid)})}),
              std::vector<std::size_t>{0});
    OpdShapeSpec third = shape({part(kGrid)});
    third.attributes[3] = 1;
    EXPECT_EQ(lowDetail({third}), std::vector<std::size_t>{0});
    OpdPartSpec flagged = part(kGrid);
    flagged.renderFlags = 0x100;
    EXPECT_EQ(lowDetail({shape({flagged})}), std::vector<std::size_t>{0});
    EXPECT_EQ(lowDetail({shape({part(kGrid, {}, {"object/a.dxt", "object/b.dxt"})})}), std::vector<std::size_t>{0});
    EXPECT_EQ(lowDetail({shape({part(kQuad)})}), std::vector<std::size_t>{0});  // no low-detail form
    OpdPartSpec unflagged = part(kGrid);
    unflagged.renderFlags = 0x2;  // outside 0x529
    EXPECT_EQ(lowDetail({shape({unflagged})}), std::vector<std::size_t>{grid});
}

TEST_F(OpdObjectsTest, MissingFilesAreReportedOnceOrPropagate) {
    const OpdSpec spec = file({shape({part("object/gone.m3pmesh"), part(kQuad, {}, {"object/gone.dxt"}),
                                      part("object/gone.m3pmesh", {}, {"object/a.dxt"}), part("")})});
    ASSERT_EQ(load(spec), "");
    EXPECT_EQ(warnings, (std::vector<std::string>{"Asset unavailable: object/gone.m3pmesh",
                                                  "Asset unavailable: object/gone.dxt"}));
    EXPECT_EQ(objects.meshCount, 2);
    EXPECT_EQ(objects.partCount, 4);
    ASSERT_EQ(objects.batches.size(), 1u);
    EXPECT_EQ(objects.batches[0].textureIds, std::vector<std::int32_t>{-1});
    EXPECT_TRUE(objects.textures.empty());  // a part without a mesh resolves no texture
    EXPECT_EQ(reads["object/gone.m3pmesh"], 1);
    EXPECT_EQ(load(spec, false, {}, false), "Asset unavailable: object/gone.m3pmesh");
    files["object/gone.m3pmesh"] = std::string(4, '\0') + "xx";
    EXPECT_EQ(load(spec, false, {}, false), "object/gone.m3pmesh: truncated at 4");
}

// Singular matrices name the shape, its scale ("%f", with a point under any
// locale) and, for a part, the matrix.
TEST_F(OpdObjectsTest, SingularMatricesAreNamed) {
    const qv::testing::TurkishLocale turkish;
    OpdShapeSpec flat = shape({part(kQuad, {1, 0, 0})});
    flat.transform.scale = {0, 1, 1};
    EXPECT_EQ(load(file({shape({}), flat})),
              std::string(kFile) +
                  ": shape 1 mesh object/quad.m3pmesh scale 0.000000,1.000000,1.000000: singular joint matrix "
                  "matrix=0.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,"
                  "1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,");
    flat.transform.scale = {0.5f, 0, 1};
    flat.transform.translationKeys.keys = {{1, 2, 3, 0}};
    EXPECT_EQ(load(file({flat})),
              std::string(kFile) + ": animated shape 0 scale 0.500000,0.000000,1.000000: singular joint matrix");
    // A billboard's own matrix is the scale alone.
    flat = shape({part(kQuad)});
    flat.transform.scale = {1, 1, 0};
    flat.parts[0].renderFlags = 0x8;
    EXPECT_NE(load(file({flat})).find(": shape 0 mesh object/quad.m3pmesh scale 1.000000,1.000000,0.000000"),
              std::string::npos);
}

}  // namespace
}  // namespace m3
