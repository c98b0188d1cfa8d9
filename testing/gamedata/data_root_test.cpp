#include "testing/gamedata/data_root.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "assets/combat/combat_catalog.h"
#include "assets/items/item_catalog.h"
#include "assets/items/item_row.h"
#include "assets/pack/pak_asset_source.h"
#include "assets/quests/quest_catalog.h"
#include "assets/skills/skill_presentation.h"
#include "assets/source/layered_assets.h"
#include "render/formats/asset_keys.h"
#include "render/formats/format_settings.h"
#include "testing/gamedata/mini_world.h"
#include "testing/gamedata/project_files.h"
#include "ui/toolkit/cairo/font_manager.h"
#include "testing/support/temp_dir.h"

extern char** environ;

namespace qv::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoRoot = QV_DEMO_ROOT;

// Runs the generator program without a shell; returns its exit status.
int runGenerator(std::vector<std::string> args) {
    args.insert(args.begin(), QV_GAMEDATA_PROGRAM);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every regular file under `folder` by its path relative to it.
DataFiles filesUnder(const fs::path& folder) {
    DataFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        files[fs::relative(entry.path(), folder).generic_string()] = readFile(entry.path());
    }
    return files;
}

// What a generated root's data folder holds: the world and the project's data.
DataFiles rootFiles(std::uint32_t seed, const fs::path& assets = projectAssetsFolder()) {
    DataFiles files = demoRootFiles(miniWorld(seed));
    addProjectFiles(files, projectFiles(assets));
    return files;
}

TEST(GamedataProgram, OneSeedGivesByteIdenticalRoots) {
    TempDir first, second, other;
    ASSERT_EQ(runGenerator({"--out", first.path().string(), "--pack", "--seed", "7"}), 0);
    ASSERT_EQ(runGenerator({"--out", second.path().string(), "--seed", "7", "--pack"}), 0);
    ASSERT_EQ(runGenerator({"--out", other.path().string(), "--seed", "8"}), 0);

    const DataFiles root = filesUnder(first.path());
    EXPECT_EQ(root, filesUnder(second.path()));
    EXPECT_EQ(filesUnder(dataFolderOf(first.path())), rootFiles(7));
    EXPECT_TRUE(root.contains("data/lumora-world.pak"));

    // Another seed draws other keys; without --pack there is no pack.
    const std::string keys = m3::kAssetKeysPath;
    EXPECT_NE(filesUnder(dataFolderOf(other.path())).at(keys), root.at("pc/build/assets-gen/" + keys));
    EXPECT_FALSE(fs::exists(packFileOf(other.path())));
}

TEST(GamedataProgram, RefusesIncompleteArguments) {
    TempDir dir;
    EXPECT_EQ(runGenerator({}), 2);
    EXPECT_EQ(runGenerator({"--pack"}), 2);
    EXPECT_EQ(runGenerator({"--out", dir.path().string(), "--seed", "seven"}), 2);
    EXPECT_EQ(runGenerator({"--out", dir.path().string(), "--seed"}), 2);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The project's authored data rides beside the world in the folder and the
// pack; the fonts stand under the names the drawing platform asks for. A
// project file outside the data-path rule, or one the world also writes,
// stops the generator before it writes anything.
TEST(GamedataProgram, CarriesTheProjectDataAndTheFonts) {
    TempDir assets, root;
    writeDataFiles(assets, {{"live/ui/studio-index.json", "{}"}, {"live/login-controls.json", "{\"images\": []}"}});
    ASSERT_EQ(runGenerator({"--out", root.path().string(), "--assets", assets.path().string(), "--pack"}), 0);

    const DataFiles expected = rootFiles(kMiniWorldSeed, assets.path());
    EXPECT_EQ(expected.at("live/login-controls.json"), "{\"images\": []}");
    EXPECT_EQ(filesUnder(dataFolderOf(root.path())), expected);
    const core::PakAssetSource pack(packFileOf(root.path()).parent_path().string(), core::PackSettings{}, "");
    EXPECT_EQ(pack.read("live/ui/studio-index.json"), "{}");

    const DataFiles fonts = filesUnder(fontFolderOf(root.path()));
    EXPECT_EQ(fonts.size(), servedFonts().size());
    for (const auto& [name, installed] : servedFonts()) {
        ASSERT_TRUE(fonts.contains(name)) << name;
        EXPECT_EQ(fonts.at(name), readFile(installed)) << name;
        EXPECT_FALSE(fonts.at(name).empty()) << name;
    }

    for (const DataFiles& bad : {DataFiles{{"live/a:b.json", "{}"}}, DataFiles{{"character.txt", "x"}}}) {
        TempDir badAssets, badRoot;
        writeDataFiles(badAssets, bad);
        EXPECT_EQ(runGenerator({"--out", badRoot.path().string(), "--assets", badAssets.path().string()}), 1)
            << bad.begin()->first;
        EXPECT_TRUE(fs::is_empty(badRoot.path())) << bad.begin()->first;
    }
    EXPECT_EQ(runGenerator({"--out", root.path().string(), "--assets", (assets.path() / "none").string()}), 1);
}

// Every face the font manager loads for the families the screens name, its
// symbol fallbacks included, comes from the generated folder and parses.
TEST(DemoRoot, FontFolderServesEveryFaceTheFontManagerAsksFor) {
    std::map<std::string, std::size_t> asked;
    const fs::path folder = fontFolderOf(kDemoRoot);
    render::FontManager fonts(
        [&](const std::string& name) {
            const std::string bytes = fs::exists(folder / name) ? readFile(folder / name) : std::string();
            asked[name] = bytes.size();
            return bytes;
        },
        [](const std::string&) { return std::string(); });
    for (const char* family : {"sans-serif", "serif", "monospace", "courier"}) {
        for (const bool bold : {false, true}) {
            render::TextStyle style;
            style.family = family;
            style.bold = bold;
            EXPECT_NE(fonts.typefaceFor(style).face, nullptr) << family << bold;
            EXPECT_GT(fonts.shape(u"Oyuna Başla \u2605\u2691", style).width, 0.0f) << family << bold;
        }
    }
    EXPECT_TRUE(asked.contains("Roboto-Regular.ttf"));
    EXPECT_TRUE(asked.contains("NotoSerif-Bold.ttf"));
    for (const auto& [name, size] : asked) EXPECT_GT(size, 0u) << name;
}

TEST(DataRoot, RewritingReplacesTheFolderWhole) {
    TempDir dir;
    writeDataFolder(dir.path(), {{"live/a.txt", "a"}, {"live/old/b.txt", "b"}});
    writeDataFolder(dir.path(), {{"live/a.txt", "new"}});
    EXPECT_EQ(filesUnder(dataFolderOf(dir.path())), (DataFiles{{"live/a.txt", "new"}}));
}

TEST(DataRoot, RefusesPathsOutsideTheDataPathRule) {
    for (const char* path : {"../escape.txt", "/abs.txt", "live//x.txt", "live\\x.txt"}) {
        MiniWorld world = miniWorld();
        world.tables[path] = "x";
        EXPECT_THROW(worldFiles(world), std::invalid_argument) << path;
    }
}

// The demo root that the build generates once.
class DemoRootTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { expected = new DataFiles(rootFiles(kMiniWorldSeed)); }
    static void TearDownTestSuite() {
        delete expected;
        expected = nullptr;
    }
    static DataFiles* expected;
};

DataFiles* DemoRootTest::expected = nullptr;

TEST_F(DemoRootTest, FolderHoldsExactlyTheWorldAndTheProjectData) {
    EXPECT_EQ(filesUnder(dataFolderOf(kDemoRoot)), *expected);
    const MiniWorld world = miniWorld();
    EXPECT_EQ(expected->at("character.txt"), world.previewCharacter);
    EXPECT_TRUE(expected->contains("item/untitled.m3cplug"));
    EXPECT_TRUE(expected->contains("live/login-controls.json"));
}

TEST_F(DemoRootTest, PackServesEveryFileWithTheFoldersBytes) {
    const core::PakAssetSource pack(packFileOf(kDemoRoot).parent_path().string(), core::PackSettings{}, "");
    pcshell::LayeredAssets folder({dataFolderOf(kDemoRoot).string()});
    EXPECT_EQ(pack.fileCount(), expected->size());
    for (const auto& [path, bytes] : *expected) {
        EXPECT_EQ(pack.read(path), bytes) << path;
        EXPECT_EQ(folder.read(path), bytes) << path;
    }
}

// The tables come back through the catalogs the world entry uses, from the
// folder and from the pack alike.
TEST_F(DemoRootTest, TablesReadBackThroughTheirReaders) {
    const core::PakAssetSource pack(packFileOf(kDemoRoot).parent_path().string(), core::PackSettings{}, "");
    const pcshell::LayeredAssets folder({dataFolderOf(kDemoRoot).string()});
    for (const core::AssetSource* source : {static_cast<const core::AssetSource*>(&pack),
                                            static_cast<const core::AssetSource*>(&folder)}) {
        const core::ItemCatalog items(*source);
        const auto dagger = items.find(1000);
        ASSERT_NE(dagger, nullptr);
        EXPECT_EQ(dagger->name, "Dagger");

        const core::CombatCatalog combat(*source);
        EXPECT_NE(combat.skill(101001), nullptr);
        EXPECT_NE(combat.skill(500001), nullptr);

        std::string status;
        const auto presentation = core::loadSkillPresentation(*source, [](std::int32_t) { return false; }, status);
        ASSERT_NE(presentation, nullptr) << status;
        ASSERT_EQ(presentation->rows.size(), 1u);
        EXPECT_EQ(presentation->rows[0].skillId, 101001);

        core::QuestCatalog quests;
        core::loadQuestCatalogFile(quests, *source, core::kNewQuestsPath);
        ASSERT_TRUE(quests.loaded()) << quests.errorText();
        EXPECT_TRUE(quests.data()->questsById.contains(1));
    }
}

TEST_F(DemoRootTest, KeyFileInstallsTheWorldsKeys) {
    const pcshell::LayeredAssets folder({dataFolderOf(kDemoRoot).string()});
    m3::installAssetKeys([&](const std::string& path) {
        const std::string bytes = folder.read(path);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    });
    const auto settings = m3::formatSettings();
    const MiniWorld world = miniWorld();
    EXPECT_EQ(settings->textureKey, world.textureKey);
    EXPECT_EQ(settings->tileLayerKey, world.tileLayerKey);
    EXPECT_NE(world.textureKey, world.tileLayerKey);
    m3::installFormatSettings(m3::FormatSettings{});
}

}  // namespace
}  // namespace qv::testing
