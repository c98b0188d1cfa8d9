#include "render/catalogs/skill_fx_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/skill_fx_files.h"
#include "testing/support/failure_text.h"
#include "testing/support/log_capture.h"
#include "testing/support/seeds.h"
#include "testing/support/turkish_locale.h"

namespace m3 {
namespace {

using qv::testing::DataFiles;
using qv::testing::failureText;

SkillFxEntry effect(std::int32_t id, std::size_t textures = 1) {
    SkillFxEntry entry;
    entry.id = id;
    for (std::size_t i = 0; i < textures; ++i) entry.textures.push_back("fx/tex/" + std::to_string(id) + "-" + std::to_string(i) + ".dxt");
    return entry;
}

SourceParticle particle(std::int32_t id, std::int32_t count, std::int32_t emissions, float emission) {
    SourceParticle p;
    p.integer(0) = id;
    p.integer(1) = count;
    p.integer(2) = emissions;
    p.real(5) = emission;
    p.real(6) = 1.0f;
    p.real(7) = 2.0f;
    p.real(27) = 0.5f;
    p.real(28) = 10.0f;
    p.source = "-";
    return p;
}

qv::testing::SourceFxMeshSpec smallMesh() {
    qv::testing::SourceFxMeshSpec spec;
    qv::testing::MeshVertexSpec a, b, c;
    b.position = {1, 0, 0};
    c.position = {0, 1, 0};
    spec.parts = {qv::testing::sourceFxPart({0, 0, 0}, {a, b, c})};
    return spec;
}

// A catalog of every kind of line, as the generator writes it.
qv::testing::SkillFxFiles sampleFiles() {
    qv::testing::SkillFxFiles files;
    files.effects = {effect(100), effect(101, 3), effect(700010), effect(102)};
    files.effects[1].params = {1.5f, -2.25f, 1e-3f, 123456.789f};
    files.effects[1].flag = true;
    files.effects[1].style = 5;
    files.effects[1].styleFlagB = true;
    files.effects[2].params[0] = 1;
    files.effects[2].params[4] = 3;
    files.effects[2].params[5] = 2;
    files.effects[3].atlasColumns = 4;
    files.effects[3].atlasRows = 2;
    files.effects[3].atlasFrames = 7;
    MeshFxEntry mesh;
    mesh.id = 200;
    mesh.params[3] = 0.75f;
    mesh.extraParams[21] = -9.5f;
    mesh.source = "fx/mesh/a.fxm";
    mesh.style = 12;
    mesh.styleFlagA = true;
    files.meshEffects = {mesh};
    files.particles = {particle(300, 1000, 40, 10.0f), particle(301, 3, 0, 0.0f)};
    files.particles[0].source = "fx/mesh/a.fxm";
    files.particles[0].colours = {0xff00ff00u, 0x12345678u};
    files.boards = {{5, {1, 2, 3, 4}}};
    files.partMotions = {{6, {1, 2, 3, 4, 5, 6, 7, 8}}};
    files.groundBoards = {{7, {0.5f, 0.25f}}};
    return files;
}

DataFiles sampleData() {
    DataFiles data = qv::testing::writeSkillFxFiles(sampleFiles());
    data["fx/mesh/a.fxm"] = qv::testing::writeSourceFxMesh(smallMesh());
    return data;
}

TEST(SkillFxCatalog, TheGeneratorsCatalogReadsBack) {
    qv::testing::TurkishLocale turkish;
    SkillFxCatalog catalog;
    loadSkillFxCatalog(catalog, qv::testing::memoryLoader(sampleData()));
    const qv::testing::SkillFxFiles files = sampleFiles();
    ASSERT_EQ(catalog.effects.size(), 4u);
    const SkillFxEntry& styled = catalog.effects[1];
    EXPECT_EQ(styled.params, files.effects[1].params);
    EXPECT_TRUE(styled.flag);
    EXPECT_EQ(styled.textures, files.effects[1].textures);
    EXPECT_EQ(styled.style, 5);
    EXPECT_FALSE(styled.styleFlagA);
    EXPECT_TRUE(styled.styleFlagB);
    EXPECT_EQ(catalog.effects[0].style, kDefaultFxStyle);
    EXPECT_EQ(catalog.effects[3].atlasColumns, 4);
    EXPECT_EQ(catalog.effects[3].atlasFrames, 7);
    ASSERT_EQ(catalog.meshEffects.size(), 1u);
    EXPECT_EQ(catalog.meshEffects[0].params, files.meshEffects[0].params);
    EXPECT_EQ(catalog.meshEffects[0].extraParams, files.meshEffects[0].extraParams);
    EXPECT_EQ(catalog.meshEffects[0].style, 12);
    EXPECT_TRUE(catalog.meshEffects[0].styleFlagA);
    EXPECT_EQ(catalog.meshEffects[0].values, (std::array<std::int32_t, 3>{1, 1, 1}));
    EXPECT_EQ(catalog.sourceMeshes.size(), 1u);  // named twice, read once
    EXPECT_EQ(catalog.particles.at(300).colours, files.particles[0].colours);
    EXPECT_EQ(catalog.boards.at(5), files.boards.at(5));
    EXPECT_EQ(catalog.partMotions.at(6), files.partMotions.at(6));
    EXPECT_EQ(catalog.groundBoards.at(7), files.groundBoards.at(7));
    EXPECT_EQ(catalog.glowVariants, (std::map<std::int32_t, std::size_t>{{700010, 2}}));
    EXPECT_EQ(catalog.partsById.at(101), (std::vector<std::size_t>{1}));
    EXPECT_EQ(catalog.meshesById.at(200), (std::vector<std::size_t>{0}));
}

TEST(SkillFxCatalog, ParticlesGetReducedAndCappedVariants) {
    SkillFxCatalog catalog;
    loadSkillFxCatalog(catalog, qv::testing::memoryLoader(sampleData()));
    struct Expect {
        std::int32_t id;
        std::int32_t count[2], emissions[2];  // level 1, level 2
        float emission[2];
        std::int32_t cappedCount[2], cappedEmissions[2];
        float cappedEmission[2];
    };
    const Expect expects[] = {
        {300, {500, 250}, {20, 10}, {10.0f, 10.0f}, {96, 24}, {16, 4}, {8.0f, 4.0f}},
        {301, {2, 1}, {0, 0}, {0.0f, 0.0f}, {2, 1}, {0, 0}, {0.0f, 0.0f}},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.id);
        for (int level = 0; level < 2; ++level) {
            const SourceParticle& reduced = catalog.reducedParticles[level].at(e.id);
            const SourceParticle& capped = catalog.cappedParticles[level].at(e.id);
            EXPECT_EQ(reduced.integer(1), e.count[level]);
            EXPECT_EQ(reduced.integer(2), e.emissions[level]);
            EXPECT_FLOAT_EQ(reduced.real(5), e.emission[level]);
            EXPECT_EQ(capped.integer(1), e.cappedCount[level]);
            EXPECT_EQ(capped.integer(2), e.cappedEmissions[level]);
            EXPECT_FLOAT_EQ(capped.real(5), e.cappedEmission[level]);
            const float growth = level == 0 ? 1.2f : 1.4f;
            EXPECT_FLOAT_EQ(reduced.real(6), 1.0f * growth);
            EXPECT_FLOAT_EQ(capped.real(28), 10.0f * growth);
        }
    }
    EXPECT_EQ(catalog.particles.at(300).integer(1), 1000);
}

// One catalog file replaced by hand-written text.
struct FileCase {
    const char* name;
    const char* file;
    std::string text;
    const char* failure;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class SkillFxFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SkillFxFile, AcceptsOrRefusesWithTheCatalogsText) {
    const FileCase& c = GetParam();
    const char* const files[8] = {"catalog.txt",   "meshes.txt", "styles.txt",      "atlases.txt",
                                  "particles.txt", "boards.txt", "part-motion.txt", "ground-boards.txt"};
    const auto file = std::find(std::begin(files), std::end(files), std::string_view(c.file)) - std::begin(files);
    qv::testing::writeSeed("text_catalogs", std::string("skill-fx-") + c.name,
                           "\x02" + std::string(1, char(file)) + c.text);
    DataFiles data = sampleData();
    if (std::string(c.file) == "catalog.txt") {
        // The sample's style and atlas lines name effects the new text lacks.
        data["live/skill-fx/styles.txt"] = "";
        data["live/skill-fx/atlases.txt"] = "";
    }
    data[std::string("live/skill-fx/") + c.file] = c.text;
    SkillFxCatalog catalog;
    EXPECT_EQ(failureText([&] { loadSkillFxCatalog(catalog, qv::testing::memoryLoader(data)); }),
              c.failure ? c.failure : "(no failure)");
}

std::string floats(int count, const char* value = "0") {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(" ") + value;
    return text;
}

std::string catalogLine(int textures) {
    std::string line = "900" + floats(28) + " 0 " + std::to_string(textures);
    for (int i = 0; i < textures; ++i) line += " t" + std::to_string(i);
    return line + "\n";
}

std::string particleLine(const char* count, const char* emissions, const char* emission, const char* colours,
                         const char* colourList = "") {
    return std::string("400 ") + count + " " + emissions + " 0 0 " + emission + floats(33) + " - " + colours +
           colourList + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SkillFxFile,
    ::testing::Values(
        FileCase{"NoTextures", "catalog.txt", catalogLine(0), "Invalid skill FX catalog"},
        FileCase{"OneTexture", "catalog.txt", catalogLine(1), nullptr},
        FileCase{"AllTextures", "catalog.txt", catalogLine(256), nullptr},
        FileCase{"TooManyTextures", "catalog.txt", catalogLine(257), "Invalid skill FX catalog"},
        FileCase{"CatalogFloatMissing", "catalog.txt", "900" + floats(27) + " x 0 1 t", "Invalid skill FX catalog"},
        FileCase{"CatalogNameMissingAtTheEnd", "catalog.txt", "900" + floats(28) + " 0 2 t", nullptr},
        FileCase{"CatalogEndsAtABadId", "catalog.txt", catalogLine(1) + "x" + catalogLine(1), nullptr},
        FileCase{"MeshGroupShort", "meshes.txt", "200" + floats(49) + " 0", "Invalid mesh FX catalog"},
        FileCase{"MeshSourceMissing", "meshes.txt", "200" + floats(50) + " 0 fx/none.fxm",
                 "Asset unavailable: fx/none.fxm"},
        FileCase{"EffectStyle", "styles.txt", "P 3 5 1 0\n", nullptr},
        FileCase{"EffectStylePastTheEnd", "styles.txt", "P 4 5 1 0\n", "invalid vector subscript"},
        FileCase{"MeshStylePastTheEnd", "styles.txt", "M 1 5 1 0\n", "invalid vector subscript"},
        FileCase{"NegativeStyleIndex", "styles.txt", "M -1 5 1 0\n", "invalid vector subscript"},
        FileCase{"StylesEndQuietly", "styles.txt", "P 0 5 1 0\nP 9 x 1 0\n", nullptr},
        FileCase{"FullAtlas", "atlases.txt", "0 2 2 4\n", nullptr},
        FileCase{"AtlasWithMoreFramesThanCells", "atlases.txt", "0 2 2 5\n", "Invalid FX atlas"},
        FileCase{"AtlasWithoutColumns", "atlases.txt", "0 0 2 1\n", "Invalid FX atlas"},
        FileCase{"AtlasPastTheEnd", "atlases.txt", "4 2 2 4\n", "invalid vector subscript"},
        FileCase{"HugeAtlas", "atlases.txt", "0 65536 65536 2000000000\n", nullptr},
        FileCase{"LargestParticleCount", "particles.txt", particleLine("2000", "2000", "0", "0"), nullptr},
        FileCase{"ParticleCountPastTheLimit", "particles.txt", particleLine("2001", "0", "0", "0"),
                 "Invalid source particle data"},
        FileCase{"NegativeParticleCount", "particles.txt", particleLine("-1", "0", "0", "0"),
                 "Invalid source particle data"},
        FileCase{"EmissionsPastTheLimit", "particles.txt", particleLine("1", "2001", "0", "0"),
                 "Invalid source particle data"},
        FileCase{"NegativeEmission", "particles.txt", particleLine("1", "1", "-0.5", "0"),
                 "Invalid source particle data"},
        FileCase{"TooManyColours", "particles.txt", particleLine("1", "1", "0", "1001"),
                 "Invalid source particle data"},
        FileCase{"ColoursCut", "particles.txt", particleLine("1", "1", "0", "3", " 1 2"),
                 "Truncated source particle colors"},
        FileCase{"NegativeColour", "particles.txt", particleLine("1", "1", "0", "1", " -1"),
                 "Truncated source particle colors"},
        FileCase{"ParticleCut", "particles.txt", "400 1 1 0 0 0.5", "Invalid source particle data"},
        FileCase{"PartMotionShort", "part-motion.txt", "6 1 2 3 4 5 6 7\n", "Invalid source part motion"},
        FileCase{"PartMotionEndsAtABadId", "part-motion.txt", "6 1 2 3 4 5 6 7 8\nend", nullptr},
        FileCase{"BoardsEndQuietly", "boards.txt", "5 1 2 3\n", nullptr}),
    [](const ::testing::TestParamInfo<FileCase>& row) { return std::string(row.param.name); });

TEST(SkillFxCatalog, StyleLinesAddressPositionsAndOutOfRangeIsTheStandardError) {
    DataFiles data = sampleData();
    data["live/skill-fx/styles.txt"] = "P 3 5 1 0\nM 0 6 0 1\n";
    SkillFxCatalog catalog;
    loadSkillFxCatalog(catalog, qv::testing::memoryLoader(data));
    EXPECT_EQ(catalog.effects[3].style, 5);
    EXPECT_TRUE(catalog.effects[3].styleFlagA);
    EXPECT_FALSE(catalog.effects[3].styleFlagB);
    EXPECT_EQ(catalog.meshEffects[0].style, 6);
    EXPECT_FALSE(catalog.meshEffects[0].styleFlagA);
    EXPECT_TRUE(catalog.meshEffects[0].styleFlagB);

    data["live/skill-fx/styles.txt"] = "P 4 5 1 0\n";
    SkillFxCatalog second;
    EXPECT_THROW(loadSkillFxCatalog(second, qv::testing::memoryLoader(data)), std::out_of_range);
}

TEST(SkillFxCatalog, DuplicateIdsKeepTheFirstExceptGroundBoards) {
    DataFiles data = sampleData();
    data["live/skill-fx/boards.txt"] = "5 1 1 1 1\n5 2 2 2 2\n";
    data["live/skill-fx/ground-boards.txt"] = "7 1 1\n7 2 2\n";
    data["live/skill-fx/part-motion.txt"] = "6 1 1 1 1 1 1 1 1\n6 2 2 2 2 2 2 2 2\n";
    data["live/skill-fx/particles.txt"] =
        particleLine("10", "1", "0", "0") + particleLine("20", "1", "0", "0");
    SkillFxCatalog catalog;
    loadSkillFxCatalog(catalog, qv::testing::memoryLoader(data));
    EXPECT_EQ(catalog.boards.at(5)[0], 1.0f);
    EXPECT_EQ(catalog.partMotions.at(6)[0], 1.0f);
    EXPECT_EQ(catalog.groundBoards.at(7)[0], 2.0f);
    EXPECT_EQ(catalog.particles.at(400).integer(1), 10);
    EXPECT_EQ(catalog.reducedParticles[0].at(400).integer(1), 5);
    EXPECT_EQ(catalog.cappedParticles[1].at(400).integer(1), 3);
}

TEST(SkillFxCatalog, GlowVariantsNeedTheirParametersAndOneTexture) {
    qv::testing::SkillFxFiles files;
    const auto glow = [](std::int32_t id, std::size_t textures, float kind) {
        SkillFxEntry entry = effect(id, textures);
        entry.params[0] = kind;
        entry.params[4] = 3;
        entry.params[5] = 2;
        return entry;
    };
    files.effects = {glow(700010, 1, 1), glow(700011, 2, 1), glow(700012, 1, 2), glow(700001, 1, 1),
                     glow(700024, 1, 1), glow(700010, 1, 1)};
    qv::testing::LogCapture log;
    ::setenv("MOBILEQV_ZUROZE_BASIC_GLOW", "1", 1);
    SkillFxCatalog on;
    ::setenv("MOBILEQV_ZUROZE_BASIC_GLOW", "01", 1);
    SkillFxCatalog off;
    ::unsetenv("MOBILEQV_ZUROZE_BASIC_GLOW");
    EXPECT_TRUE(on.basicGlow);
    EXPECT_FALSE(off.basicGlow);
    for (SkillFxCatalog* catalog : {&on, &off}) {
        loadSkillFxCatalog(*catalog, qv::testing::memoryLoader(qv::testing::writeSkillFxFiles(files)));
        EXPECT_EQ(catalog->glowVariants, (std::map<std::int32_t, std::size_t>{{700010, 0}, {700024, 4}}));
    }
    EXPECT_EQ(log.count("ZUROZE_BASIC_GLOW enabled variants=2"), 1);
}

TEST(SkillFxCatalog, TheLiftedMarkerMeshRisesAndEveryFileIsRequired) {
    qv::testing::SkillFxFiles files;
    MeshFxEntry marker;
    marker.id = 3100000;
    marker.params[9] = 0.25f;
    marker.source = "fx/mesh/a.fxm";
    files.meshEffects = {marker};
    DataFiles data = qv::testing::writeSkillFxFiles(files);
    data["fx/mesh/a.fxm"] = qv::testing::writeSourceFxMesh(smallMesh());
    SkillFxCatalog catalog;
    loadSkillFxCatalog(catalog, qv::testing::memoryLoader(data));
    EXPECT_EQ(catalog.meshEffects.at(0).params[9], 1.75f);

    for (const char* file : {"catalog.txt", "meshes.txt", "styles.txt", "atlases.txt", "particles.txt", "boards.txt",
                             "part-motion.txt", "ground-boards.txt"}) {
        DataFiles missing = sampleData();
        missing.erase(std::string("live/skill-fx/") + file);
        SkillFxCatalog partial;
        EXPECT_EQ(failureText([&] { loadSkillFxCatalog(partial, qv::testing::memoryLoader(missing)); }),
                  std::string("Asset unavailable: live/skill-fx/") + file);
    }
}

}  // namespace
}  // namespace m3
