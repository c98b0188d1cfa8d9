#include "render/catalogs/npc_plugs.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/gamedata/memory_loader.h"
#include "testing/gamedata/scene_catalog_files.h"
#include "testing/gamedata/skill_fx_files.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace qv::render {
namespace {

using testing::DataFiles;

NpcPlugCatalog loadPlugs(const std::string& models, const std::string& plugs) {
    NpcPlugCatalog catalog;
    loadNpcPlugCatalog(catalog, testing::memoryLoader({{testing::kNpcModelsPath, models}, {testing::kNpcPlugsPath, plugs}}));
    return catalog;
}

std::vector<std::string> pathsOf(const NpcPlugCatalog& catalog, std::int32_t npc) {
    std::vector<std::string> paths;
    for (const NpcPlugEntry* entry : catalog.plugsFor(npc)) paths.push_back(entry->path);
    return paths;
}

TEST(NpcPlugCatalog, VariantsUseTheirBaseModelWithItsCommonPlugs) {
    const NpcPlugCatalog catalog = loadPlugs("9000 9001\n",
                                             "9000 0 0 3 7 item/a.m3cplug\n"
                                             "9000 12 4 5 8 item/b.m3cplug\n"
                                             "9001 0 0 1 2 item/c.m3cplug\n"
                                             "9000 0 0 6 9 item/d.m3cplug\n");
    EXPECT_EQ(catalog.models, (std::set<std::int32_t>{9000, 9001, 1000012}));
    ASSERT_EQ(catalog.plugs.size(), 4u);
    EXPECT_EQ(catalog.plugs[0].bone, 3);
    EXPECT_EQ(catalog.plugs[0].tag, 7u);
    EXPECT_EQ(catalog.plugs[1].extra, 4);
    EXPECT_EQ(catalog.variantModels, (std::map<std::int32_t, std::int32_t>{{1000012, 9000}}));
    EXPECT_EQ(pathsOf(catalog, 9000), (std::vector<std::string>{"item/a.m3cplug", "item/d.m3cplug"}));
    EXPECT_EQ(catalog.modelFor(1000012), 9000);
    EXPECT_EQ(pathsOf(catalog, 1000012),
              (std::vector<std::string>{"item/a.m3cplug", "item/b.m3cplug", "item/d.m3cplug"}));
    EXPECT_TRUE(pathsOf(catalog, 4).empty());
}

TEST(NpcPlugCatalog, ReadingStopsQuietlyAtTheFirstRecordThatDoesNotRead) {
    struct Case {
        const char* name;
        std::string models, plugs;
        std::set<std::int32_t> expectModels;
        std::size_t expectPlugs;
    };
    const Case cases[] = {
        {"NegativeTag", "1", "9000 0 0 3 7 a\n9000 0 0 3 -1 b\n9000 0 0 3 7 c\n", {1}, 1},
        {"ShortLastRecord", "", "9000 0 0 3 7 a\n9000 0 0 3", {}, 1},
        {"BadModelNumber", "5 6 x 7", "", {5, 6}, 0},
        {"EmptyModelsAndAVariant", "", "9000 4 0 3 7 a\n", {1000004}, 1},
        {"TagBeyond32Bits", "", "9000 0 0 3 4294967296 a\n", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NpcPlugCatalog catalog = loadPlugs(c.models, c.plugs);
        testing::writeSeed("text_catalogs", std::string("npc-plugs-") + c.name, std::string("\x03\x00", 2) + c.plugs);
        testing::writeSeed("text_catalogs", std::string("npcs-") + c.name, std::string("\x03\x01", 2) + c.models);
        EXPECT_EQ(catalog.models, c.expectModels);
        EXPECT_EQ(catalog.plugs.size(), c.expectPlugs);
    }
}

TEST(NpcPlugCatalog, TheGeneratorsListsReadBackAndMissingFilesFail) {
    std::vector<NpcPlugEntry> plugs = {{9000, 0, 1, 2, 3, "item/a.m3cplug"}, {9000, 5, 0, 4, 4294967295u, "item/b"}};
    const NpcPlugCatalog catalog =
        loadPlugs(testing::writeNpcModels({9000, -3}), testing::writeNpcPlugs(plugs));
    EXPECT_EQ(catalog.models, (std::set<std::int32_t>{-3, 9000, 1000005}));
    ASSERT_EQ(catalog.plugs.size(), 2u);
    EXPECT_EQ(catalog.plugs[1].tag, 4294967295u);
    EXPECT_EQ(catalog.plugs[1].path, "item/b");

    NpcPlugCatalog missing;
    EXPECT_EQ(testing::failureText([&] {
                  loadNpcPlugCatalog(missing, testing::memoryLoader({{testing::kNpcModelsPath, "1"}}));
              }),
              "Asset unavailable: live/npc-plugs.txt");
}

TEST(WeaponFxCatalog, ItemsLastPairWinsAndTheBuiltInEntryAlwaysHolds) {
    DataFiles data = testing::writeSkillFxFiles({});
    data[testing::kWeaponFxItemsPath] = "120010 5\n120010 6\n4294967291 7\n99 -3\n-5 2\n100 100\n";
    m3::WeaponFxCatalog catalog;
    catalog.boundsCache[{1, 2}] = {};
    catalog.cachedPasses = &catalog;
    catalog.items[1] = 1;
    loadWeaponFxCatalog(catalog, testing::memoryLoader(data));
    testing::writeSeed("text_catalogs", "weapon-items", "\x04" + data[testing::kWeaponFxItemsPath]);
    EXPECT_EQ(catalog.items, (std::map<std::uint32_t, std::int32_t>{{99, -3}, {120010, 6}, {4294967291u, 10041}}));
    EXPECT_TRUE(catalog.boundsCache.empty());
    EXPECT_EQ(catalog.cachedPasses, nullptr);

    data[testing::kWeaponFxItemsPath] = testing::writeWeaponFxItems({{120010, 5}, {7, 8}});
    m3::WeaponFxCatalog written;
    loadWeaponFxCatalog(written, testing::memoryLoader(data));
    EXPECT_EQ(written.items, (std::map<std::uint32_t, std::int32_t>{{7, 8}, {120010, 5}, {4294967291u, 10041}}));

    data.erase("live/skill-fx/boards.txt");
    m3::WeaponFxCatalog broken;
    EXPECT_EQ(testing::failureText([&] { loadWeaponFxCatalog(broken, testing::memoryLoader(data)); }),
              "Asset unavailable: live/skill-fx/boards.txt");
}

}  // namespace
}  // namespace qv::render
