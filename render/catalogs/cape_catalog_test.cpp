#include "render/catalogs/cape_catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "testing/gamedata/cape_files.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::CapeFiles;
using qv::testing::DataFiles;
using qv::testing::RgbaImage;

CapeFiles capes() { return qv::testing::sampleCapes(); }

struct Built {
    CapeRecord cape;
    std::string failure;
    std::set<std::string> read;
};

Built build(const DataFiles& files, std::int32_t code, std::array<std::int32_t, 3> tint, bool keepLayers = false) {
    // The plug fuzz target's selectors 1 to 4 replace these files of the sample.
    const char* fuzzed[] = {"item/cloak_102.m3cplug", "item/cloak_mesh.m3cmesh", "live/capes.txt",
                            "live/cape-types.tsv"};
    for (char selector = 1; selector <= 4; ++selector) {
        const auto file = files.find(fuzzed[selector - 1]);
        if (file == files.end()) continue;
        const std::string seed = std::string(1, selector) + file->second;
        qv::testing::writeSeed("asset_plugs", "cape-" + std::to_string(std::hash<std::string>{}(seed)), seed);
    }
    Built built;
    const AssetLoader inner = qv::testing::memoryLoader(files);
    const AssetLoader loader = [&](const std::string& path) {
        built.read.insert(path);
        return inner(path);
    };
    built.failure = qv::testing::failureText(
        [&] { buildCape(built.cape, loader, code, tint[0], tint[1], tint[2], 2, keepLayers); });
    return built;
}

std::vector<std::uint8_t> texels(std::initializer_list<std::array<int, 4>> values) {
    std::vector<std::uint8_t> out;
    for (const auto& texel : values) {
        for (int c : texel) out.push_back(std::uint8_t(c));
    }
    return out;
}

TEST(CapeCatalog, BuildsTheRacesCapeWithTintAndPattern) {
    const Built built = build(qv::testing::capeCatalogFiles(capes()), 1203, {128, 255, 0});
    ASSERT_EQ(built.failure, "(no failure)");
    const CapeRecord& cape = built.cape;
    EXPECT_TRUE(cape.ready);
    EXPECT_EQ(cape.bone, 13);
    // diag(2, 3, 4), then the plug's identity matrix, then the scaled offset.
    EXPECT_EQ(cape.transform[0], 2.0f);
    EXPECT_EQ(cape.transform[5], 3.0f);
    EXPECT_EQ(cape.transform[10], 4.0f);
    EXPECT_EQ(cape.transform[13], 3.0f);
    EXPECT_EQ(cape.transform[14], -2.0f);
    ASSERT_EQ(cape.triangles.size(), 24u);  // 2 x 2 cells, two triangles each
    EXPECT_EQ(cape.triangles[1].position[1], -0.75f);
    EXPECT_EQ(cape.restTriangles.size(), cape.triangles.size());
    EXPECT_EQ(cape.swayA, std::vector<std::int32_t>(24, 0));
    EXPECT_EQ(cape.swayB.size(), 24u);
    EXPECT_EQ(cape.topY, 0.0f);
    EXPECT_EQ(cape.height, 1.5f);

    // Tint (128, 255, 0): red (r x 256 + 127) / 255, green doubled up to 255,
    // blue kept (a zero factor is its own channel's, not "no tint"); then the
    // pattern: the right top texels become (250, 0, 0), the right bottom
    // ones (0 x 128 + c x 127) / 255 ... with blue (255 x 128 + b x 127) / 255.
    EXPECT_EQ(cape.texture.width, 4);
    EXPECT_EQ(cape.texture.pixels, texels({{100, 255, 0, 255},
                                           {0, 0, 0, 255},
                                           {250, 0, 0, 9},
                                           {250, 0, 0, 80},
                                           {1, 4, 0, 4},
                                           {10, 40, 0, 40},
                                           {100, 99, 128, 255},
                                           {3, 6, 128, 7}}));
    EXPECT_FALSE(cape.baseColour.hasPixels()) << "layers are kept only when asked";
    EXPECT_TRUE(built.read.count("item/cloak_mesh.m3cmesh")) << "the mesh path is normalised";
}

TEST(CapeCatalog, NoCapeReadsNothingAndAPlainCodeReadsNoPattern) {
    for (std::int32_t code : {65535, -1}) {
        const Built none = build(DataFiles{}, code, {1, 2, 3});
        EXPECT_EQ(none.failure, "(no failure)");
        EXPECT_TRUE(none.read.empty());
        EXPECT_FALSE(none.cape.ready);
        EXPECT_EQ(none.cape.height, 1.0f);
    }
    const Built plain = build(qv::testing::capeCatalogFiles(capes()), 7, {0, 0, 0});
    ASSERT_EQ(plain.failure, "(no failure)");
    EXPECT_EQ(plain.cape.bone, 12);
    EXPECT_EQ(plain.cape.texture.pixels, texels({{40, 50, 60, 255}})) << "tint (0, 0, 0) leaves the colour";
    EXPECT_FALSE(plain.read.count("item/cloak_m_12.dxt"));
    const Built doubled = build(qv::testing::capeCatalogFiles(capes()), 7, {255, 255, 255});
    EXPECT_EQ(doubled.cape.texture.pixels, texels({{80, 100, 120, 255}}));
}

TEST(CapeCatalog, KeptLayersComposeTheSameTexture) {
    const DataFiles files = qv::testing::capeCatalogFiles(capes());
    const Built plain = build(files, 1203, {128, 255, 0});
    Built layered = build(files, 1203, {128, 255, 0}, true);
    ASSERT_EQ(layered.failure, "(no failure)");
    EXPECT_EQ(layered.cape.texture.pixels, plain.cape.texture.pixels);
    EXPECT_EQ(layered.cape.baseColour.pixels[0], 100) << "the base colour stays untinted";
    EXPECT_EQ(layered.cape.pattern.width, 2);

    // Re-tinted with an emblem laid over the whole texture at alpha 255.
    qv::render::attachCapeEmblem(layered.cape, 1, 1, {5, 6, 7, 255});
    qv::render::composeCapePreview(layered.cape, 0, 0, 0);
    EXPECT_EQ(layered.cape.texture.pixels[0], 5);
    EXPECT_EQ(layered.cape.texture.pixels[3], 255) << "alpha stays";

    CapeRecord bare;
    EXPECT_EQ(qv::testing::failureText([&] { qv::render::composeCapePreview(bare, 1, 1, 1); }),
              "Cape preview tint source missing");
}

TEST(CapeCatalog, BrokenCapesFailWithTheirMessages) {
    struct Case {
        const char* name;
        std::int32_t code;
        std::function<void(CapeFiles&)> damage;
        std::string error;
    };
    const auto unlist = [](CapeFiles& c, const std::string& name) { std::erase(c.listed, name); };
    const Case cases[] = {
        {"unknown code", 8, [](CapeFiles&) {}, "Own cape type missing: 8"},
        {"negative kind", 55, [](CapeFiles&) {}, "Own cape type missing: 55"},
        {"plug not listed", 1203, [&](CapeFiles& c) { unlist(c, "item/cloak_102.m3cplug"); },
         "Own exact cape race/model missing: item/cloak_102.m3cplug"},
        {"colour not listed", 1203, [&](CapeFiles& c) { unlist(c, "item/cloak_c_03.dxt"); },
         "Own exact cape color missing: item/cloak_c_03.dxt"},
        {"pattern not listed", 1203, [&](CapeFiles& c) { unlist(c, "item/cloak_m_12.dxt"); },
         "Own exact cape pattern missing: item/cloak_m_12.dxt"},
        {"index past the vertices", 7,
         [](CapeFiles& c) {
             c.meshes["item/cloak_mesh.m3cmesh"].indices = {0, 1, 9};
         },
         "Cape index"},
        {"index count not whole triangles", 7,
         [](CapeFiles& c) {
             c.meshes["item/cloak_mesh.m3cmesh"].indices = {0, 1, 2, 3};
         },
         "Cape triangle count"},
        {"2001 vertices", 7, [](CapeFiles& c) { c.meshes["item/cloak_mesh.m3cmesh"].vertexCount = 2001; },
         "item/cloak_mesh.m3cmesh: invalid count at 0: 2001 (max 2000)"},
        {"mesh trailing byte", 7, [](CapeFiles& c) { c.meshes["item/cloak_mesh.m3cmesh"].tail = "x"; },
         "item/cloak_mesh.m3cmesh: unexpected trailing bytes"},
        {"plug cut short", 7, [](CapeFiles& c) { c.plugs["item/cloak_002.m3cplug"].skipped92.resize(10); },
         "cape plug: truncated at"},
        {"unsafe mesh path", 7, [](CapeFiles& c) { c.plugs["item/cloak_002.m3cplug"].meshPath = "/abs.m3cmesh"; },
         "invalid asset path: /abs.m3cmesh"},
    };
    for (const Case& c : cases) {
        CapeFiles files = capes();
        c.damage(files);
        const Built built = build(qv::testing::capeCatalogFiles(files), c.code, {1, 1, 1});
        EXPECT_EQ(built.failure.substr(0, c.error.size()), c.error) << c.name << ": " << built.failure;
        EXPECT_FALSE(built.cape.ready) << c.name;
    }
}

TEST(CapeCatalog, AFlatCapeIsATenthHigh) {
    CapeFiles files = capes();
    for (auto& vertex : files.meshes["item/cloak_mesh.m3cmesh"].vertices) vertex.position[1] = 0.5f;
    const Built built = build(qv::testing::capeCatalogFiles(files), 7, {0, 0, 0});
    ASSERT_EQ(built.failure, "(no failure)");
    EXPECT_EQ(built.cape.topY, 0.5f);
    EXPECT_EQ(built.cape.height, 0.1f);
}

}  // namespace
}  // namespace m3
