#include "assets/quests/quest_catalog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "assets/source/layered_assets.h"
#include "testing/fixtures/catalog_files.h"
#include "testing/fixtures/quest_files.h"
#include "testing/support/seeds.h"
#include "testing/support/temp_dir.h"

namespace qv::core {
namespace {

using testing::npcMenuJson;
using testing::questFileJson;
using testing::questJson;

constexpr const char* kFailedText = "Could not load the quest data.";

class QuestCatalogTest : public ::testing::Test {
protected:
    void loadFile(const std::string& path, const std::string& json) {
        dir.write(path, json);
        loadQuestCatalogFile(catalog, source, path);
    }

    testing::TempDir dir;
    pcshell::LayeredAssets source{{dir.path().string()}};
    QuestCatalog catalog;
};

TEST_F(QuestCatalogTest, LoadsEveryCollectionWithDefaults) {
    const std::string file = questFileJson(
        {questJson(5, 10,
                   R"("stage":7,"acceptLevel":4,"autoOffer":false,"named":"True","primaryRule":2,)"
                   R"("goalVariants":[[9]],"repeatSeconds":60,)"
                   R"("ruleViews":{"3":{"npc":8,"zone":9,"goals":[[1]],"goalVariants":[],"familyGoal":"True"},)"
                   R"("-4":{"npc":1,"zone":2,"goals":[],"goalVariants":[],"familyGoal":"yes"},)"
                   R"("6":{"npc":1,"zone":2,"goals":[],"goalVariants":[],"familyGoal":1}},)"
                   R"("exchanges":{"2":{"mode":1,"required":[[1,1]],"rewards":[[2,3]],"rewardSlots":[4,5],)"
                   R"("extraRewards":[[6]],"extendedMode":9},"1":{"required":[],"rewards":[]}})"),
         questJson(9, 5), questJson(2, 10), questJson(7, 1, R"("title":"first seven")"),
         questJson(7, 1, R"("title":"second seven")")},
        {npcMenuJson(300, R"("exp":9000000000,"repeatable":true)"), npcMenuJson(301)},
        R"("zoneNames":{"21":"Moradon"},"npcDescriptions":{"300":"Tüccar"})");
    testing::writeSeed("quest_catalog", "full.json", file);
    loadFile(kNewQuestsPath, file);

    ASSERT_TRUE(catalog.loaded());
    EXPECT_EQ(catalog.errorText(), "");
    EXPECT_TRUE(catalog.newQuestsFile());
    const auto data = catalog.data();
    EXPECT_EQ(data->names.at(1), "Ahmet");
    EXPECT_EQ(data->names.at(2), "7");
    EXPECT_EQ(data->zoneNames.at(21), "Moradon");
    EXPECT_EQ(data->npcDescriptions.at(300), "Tüccar");

    ASSERT_EQ(data->npcMenus.size(), 2u);
    EXPECT_EQ(data->npcMenus[0].exp, 9000000000);
    EXPECT_TRUE(data->npcMenus[0].repeatable);
    EXPECT_EQ(data->npcMenus[1].npc, 301);
    EXPECT_EQ(data->npcMenus[1].stage, 3);
    EXPECT_EQ(data->npcMenus[1].title, "Menü");

    std::vector<std::pair<int, int>> order;
    for (const auto& quest : data->quests) order.emplace_back(quest.level, quest.id);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{1, 7}, {1, 7}, {5, 9}, {10, 2}, {10, 5}}));
    EXPECT_EQ(data->quests[0].title, "first seven");
    EXPECT_EQ(data->questsById.at(7).title, "second seven");

    const Quest& plain = data->questsById.at(9);
    EXPECT_EQ(plain.acceptLevel, 5);
    EXPECT_TRUE(plain.autoOffer);
    EXPECT_EQ(plain.stage, 3);
    EXPECT_EQ(plain.npc, 109);
    EXPECT_EQ(plain.title, "Görev 9");
    EXPECT_EQ(plain.helpers, (QuestMatrix{{1, 2}}));
    EXPECT_EQ(plain.goals, (QuestMatrix{{3}, {4, 5}}));
    EXPECT_TRUE(plain.goalVariants.empty());

    const Quest& rich = data->questsById.at(5);
    EXPECT_EQ(rich.stage, 7);
    EXPECT_EQ(rich.acceptLevel, 4);
    EXPECT_FALSE(rich.autoOffer);
    EXPECT_TRUE(rich.named);
    EXPECT_EQ(rich.primaryRule, 2);
    EXPECT_EQ(rich.repeatSeconds, 60);
    EXPECT_EQ(rich.goalVariants, (QuestMatrix{{9}}));
    ASSERT_EQ(rich.ruleViews.size(), 3u);
    EXPECT_TRUE(rich.ruleViews.at(3).familyGoal);
    EXPECT_EQ(rich.ruleViews.at(3).npc, 8);
    EXPECT_FALSE(rich.ruleViews.at(-4).familyGoal);
    EXPECT_FALSE(rich.ruleViews.at(6).familyGoal);
    ASSERT_EQ(rich.exchanges.size(), 2u);
    const QuestExchange& full = rich.exchanges.at(2);
    EXPECT_EQ(full.mode, 1);
    EXPECT_EQ(full.extendedMode, 9);
    EXPECT_EQ(full.rewards, (QuestMatrix{{2, 3}}));
    EXPECT_EQ(full.rewardSlots, (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(full.extraRewards, (QuestMatrix{{6}}));
    EXPECT_TRUE(rich.exchanges.at(1).extraRewards.empty());
    EXPECT_EQ(rich.exchanges.at(1).mode, 0);
}

TEST_F(QuestCatalogTest, AFailedLoadKeepsThePreviousContents) {
    loadFile(kNewQuestsPath, questFileJson({questJson(1, 1)}));
    const auto before = catalog.data();
    ASSERT_TRUE(catalog.loaded());

    const std::string brokenFiles[] = {
        "{\"names\":{\"12a\":\"x\"},\"quests\":[]}",
        questFileJson({questJson(2, 1, R"("exchanges":{"1":{"required":[]}})")}),
        questFileJson({questJson(2, 1, R"("exchanges":{"1":{"required":[],"rewards":[],"rewardSlots":["x"]}})")}),
        questFileJson({questJson(2, 1, R"("exchanges":{"2147483648":{"required":[],"rewards":[]}})")}),
        questFileJson({questJson(2, 1, R"("ruleViews":{"1":{"npc":1,"zone":1,"goals":[]}})")}),
        questFileJson({questJson(2, 1, R"("goals":[1])")}),
        questFileJson({questJson(2, 1, R"("title":5)")}),
        questFileJson({questJson(2, 1, R"("level":"high")")}),
        questFileJson({"{\"id\":3}"}),
        questFileJson({}, {npcMenuJson(1, R"("nation":null)")}),
        "{\"names\":{},\"quests\":{}}",
        "{\"names\":[],\"quests\":[]}",
        "{\"quests\":[]}",
        "{\"names\":{},\"quests\":[]",
        "",
    };
    for (const auto& file : brokenFiles) {
        loadFile("live/ui/character/quests.json", file);
        EXPECT_EQ(catalog.errorText(), kFailedText) << file;
        EXPECT_EQ(catalog.data(), before) << file;
        EXPECT_TRUE(catalog.loaded());
        EXPECT_TRUE(catalog.newQuestsFile()) << "the flag belongs to the kept contents";
        testing::writeSeed("quest_catalog", "broken_" + std::to_string(&file - brokenFiles) + ".json", file);
    }

    loadQuestCatalogFile(catalog, source, "live/ui/character/absent.json");
    EXPECT_EQ(catalog.errorText(), kFailedText);
    EXPECT_EQ(catalog.data(), before);

    loadFile("live/ui/character/quests.json", questFileJson({questJson(4, 1), questJson(5, 1)}));
    EXPECT_EQ(catalog.errorText(), "");
    EXPECT_FALSE(catalog.newQuestsFile());
    EXPECT_EQ(catalog.data()->quests.size(), 2u);
}

TEST_F(QuestCatalogTest, NothingIsLoadedUntilASuccess) {
    readQuestCatalog(catalog, "[]", true);
    EXPECT_FALSE(catalog.loaded());
    EXPECT_EQ(catalog.errorText(), kFailedText);
    EXPECT_TRUE(catalog.data()->quests.empty());
    EXPECT_FALSE(catalog.newQuestsFile());
}

TEST_F(QuestCatalogTest, ReadersSeeEitherTheOldOrTheNewContents) {
    const std::string one = questFileJson({questJson(1, 1)});
    const std::string three = questFileJson({questJson(1, 1), questJson(2, 2), questJson(3, 3)});
    readQuestCatalog(catalog, one, false);

    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                const auto data = catalog.data();
                if (data->quests.size() != data->questsById.size()) ++torn;
                if (data->quests.size() != 1 && data->quests.size() != 3) ++torn;
            }
        });
    }
    for (int i = 0; i < 200; ++i) readQuestCatalog(catalog, i % 2 ? one : three, false);
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace qv::core
