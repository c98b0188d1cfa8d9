#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv::core {

class AssetSource;

inline constexpr const char* kNewQuestsPath = "live/ui/character/new-quests.json";

using QuestMatrix = std::vector<std::vector<std::int32_t>>;

struct QuestExchange {
    std::int32_t mode = 0;
    std::int32_t extendedMode = 0;
    QuestMatrix required;
    QuestMatrix rewards;
    QuestMatrix extraRewards;
    std::vector<std::int32_t> rewardSlots;
};

struct QuestRuleView {
    std::int32_t npc = 0;
    std::int32_t zone = 0;
    QuestMatrix goals;
    QuestMatrix goalVariants;
    bool familyGoal = false;
};

struct Quest {
    std::int32_t id = 0;
    std::int32_t npc = 0;
    std::int32_t zone = 0;
    std::int32_t level = 0;
    std::int32_t stage = 3;
    std::int32_t minEXPPercent = 0;
    std::int32_t acceptLevel = 0;
    std::int32_t feature = 0;
    std::int32_t maxLevel = 0;
    std::int32_t partyMode = 0;
    std::int32_t rewardDays = 0;
    std::int32_t repeatSeconds = 0;
    bool named = false;
    bool autoOffer = true;
    bool repeatable = false;
    bool levelGoal = false;
    bool familyGoal = false;
    std::string title;
    std::string description;
    QuestMatrix helpers;
    QuestMatrix goals;
    QuestMatrix goalVariants;
    std::map<std::int32_t, QuestExchange> exchanges;
    std::map<std::int32_t, QuestRuleView> ruleViews;
    std::int32_t primaryRule = 0;
};

struct NpcMenu {
    std::int32_t helper = 0;
    std::int32_t event = 0;
    std::int32_t menu = 0;
    std::int32_t status = 0;
    std::int32_t solo = 0;
    std::int32_t npc = 0;
    std::int32_t zone = 0;
    std::int32_t nation = 0;
    std::int32_t job = 0;
    std::int32_t level = 0;
    std::int64_t exp = 0;
    std::int32_t stage = 3;
    std::int32_t minEXPPercent = 0;
    std::int32_t maxLevel = 0;
    bool repeatable = false;
    std::string title;
    std::string description;
};

// The contents of one successful load. Never changed once published, so a
// reader that holds it keeps a consistent view while a reload replaces it.
struct QuestData {
    std::vector<NpcMenu> npcMenus;
    std::unordered_map<std::int32_t, std::string> npcDescriptions;
    std::unordered_map<std::int32_t, std::string> names;
    std::unordered_map<std::int32_t, std::string> zoneNames;
    std::vector<Quest> quests;                           // by level, then id; equal pairs in file order
    std::unordered_map<std::int32_t, Quest> questsById;  // the last quest of a repeated id
    bool newQuestsFile = false;                          // the contents came from kNewQuestsPath
};

// Quest data for the quest, daily-quest and NPC panels. A load either
// replaces all contents at once or leaves them and records errorText.
class QuestCatalog {
public:
    QuestCatalog();
    QuestCatalog(const QuestCatalog&) = delete;
    QuestCatalog& operator=(const QuestCatalog&) = delete;

    // The current contents; empty until the first successful load. Never null.
    std::shared_ptr<const QuestData> data() const;
    bool loaded() const;
    bool newQuestsFile() const;
    // Empty unless the last load failed.
    std::string errorText() const;

private:
    friend void readQuestCatalog(QuestCatalog& catalog, std::string_view jsonText, bool newQuestsFile);
    friend void loadQuestCatalogFile(QuestCatalog& catalog, const AssetSource& assets, const std::string& path);
    void publish(std::shared_ptr<const QuestData> data);
    void fail(std::string_view cause);

    mutable std::mutex mutex_;
    std::shared_ptr<const QuestData> data_;
    bool loaded_ = false;
    std::string errorText_;
};

// Parses the JSON text and replaces the catalog's contents. Never throws:
// every failure leaves the contents and sets errorText.
void readQuestCatalog(QuestCatalog& catalog, std::string_view jsonText, bool newQuestsFile);

// Reads the file through the asset source (a missing file is a failure like
// any other) and hands it to readQuestCatalog.
void loadQuestCatalogFile(QuestCatalog& catalog, const AssetSource& assets, const std::string& path);

}  // namespace qv::core
