#include "assets/quests/quest_catalog.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "assets/source/asset_source.h"
#include "core/diag/log.h"
#include "core/json/error.h"
#include "core/json/reader.h"
#include "core/json/value.h"
#include "core/jsonarrays/int_matrix.h"
#include "core/jsonarrays/opt_array.h"
#include "core/text/numbers.h"

namespace qv::core {
namespace {

using json::JsonError;
using json::Type;
using json::Value;

constexpr const char* kLoadFailedText = "Could not load the quest data.";

// Quest texts must be JSON strings; anything else counts as missing.
std::string requiredString(const Value& object, std::string_view key) {
    const Value* member = object.find(key);
    if (member == nullptr || member->type != Type::String) {
        throw JsonError("JSONObject[" + std::string(key) + "] not found.");
    }
    return member->text;
}

QuestMatrix requiredMatrix(const Value& object, std::string_view key) {
    return json::readIntMatrix(object.getArray(key));
}

QuestMatrix optionalMatrix(const Value& object, std::string_view key) {
    const Value* array = json::optArray(object, key);
    return array != nullptr ? json::readIntMatrix(*array) : QuestMatrix{};
}

// Keys of "names"-like objects map to the text form of their values.
std::unordered_map<std::int32_t, std::string> readNameTable(const Value* object) {
    std::unordered_map<std::int32_t, std::string> table;
    if (object == nullptr) return table;
    for (const auto& [key, value] : object->members) table[parseInt32(key)] = value.toString();
    return table;
}

QuestRuleView readRuleView(const Value& object) {
    QuestRuleView view;
    view.npc = object.getInt("npc");
    view.zone = object.getInt("zone");
    view.goals = requiredMatrix(object, "goals");
    view.goalVariants = requiredMatrix(object, "goalVariants");
    view.familyGoal = object.optBoolean("familyGoal", false);
    return view;
}

QuestExchange readExchange(const Value& object) {
    QuestExchange exchange;
    exchange.mode = object.optInt("mode", 0);
    exchange.required = requiredMatrix(object, "required");
    exchange.rewards = requiredMatrix(object, "rewards");
    exchange.extendedMode = object.optInt("extendedMode", 0);
    if (const Value* slots = json::optArray(object, "rewardSlots")) exchange.rewardSlots = json::readIntArray(*slots);
    exchange.extraRewards = optionalMatrix(object, "extraRewards");
    return exchange;
}

Quest readQuest(const Value& object) {
    Quest quest;
    quest.id = object.getInt("id");
    quest.npc = object.getInt("npc");
    quest.zone = object.getInt("zone");
    quest.level = object.getInt("level");
    quest.stage = object.optInt("stage", 3);
    quest.minEXPPercent = object.optInt("minEXPPercent", 0);
    quest.acceptLevel = object.optInt("acceptLevel", quest.level);
    quest.feature = object.optInt("feature", 0);
    quest.familyGoal = object.optBoolean("familyGoal", false);
    quest.maxLevel = object.optInt("maxLevel", 0);
    quest.partyMode = object.optInt("partyMode", 0);
    quest.levelGoal = object.optBoolean("levelGoal", false);
    quest.primaryRule = object.optInt("primaryRule", 0);
    quest.title = requiredString(object, "title");
    quest.named = object.optBoolean("named", false);
    quest.autoOffer = object.optBoolean("autoOffer", true);
    quest.repeatable = object.optBoolean("repeatable", false);
    quest.rewardDays = object.optInt("rewardDays", 0);
    quest.repeatSeconds = object.optInt("repeatSeconds", 0);
    quest.description = requiredString(object, "description");
    quest.helpers = requiredMatrix(object, "helpers");
    quest.goals = requiredMatrix(object, "goals");
    quest.goalVariants = optionalMatrix(object, "goalVariants");
    if (const Value* views = object.optObject("ruleViews")) {
        for (const auto& [key, value] : views->members) quest.ruleViews[parseInt32(key)] = readRuleView(value);
    }
    if (const Value* exchanges = object.optObject("exchanges")) {
        for (const auto& [key, value] : exchanges->members) quest.exchanges[parseInt32(key)] = readExchange(value);
    }
    return quest;
}

NpcMenu readNpcMenu(const Value& object) {
    NpcMenu menu;
    menu.helper = object.getInt("helper");
    menu.event = object.getInt("event");
    menu.menu = object.getInt("menu");
    menu.status = object.getInt("status");
    menu.solo = object.getInt("solo");
    menu.npc = object.getInt("npc");
    menu.zone = object.getInt("zone");
    menu.stage = object.optInt("stage", 3);
    menu.minEXPPercent = object.optInt("minEXPPercent", 0);
    menu.maxLevel = object.optInt("maxLevel", 0);
    menu.repeatable = object.optBoolean("repeatable", false);
    menu.nation = object.getInt("nation");
    menu.job = object.getInt("job");
    menu.level = object.getInt("level");
    menu.exp = object.optLong("exp", 0);
    menu.title = requiredString(object, "title");
    menu.description = requiredString(object, "description");
    return menu;
}

std::shared_ptr<const QuestData> parseQuestData(std::string_view jsonText, bool newQuestsFile) {
    const Value root = json::parseText(jsonText);
    auto data = std::make_shared<QuestData>();
    data->newQuestsFile = newQuestsFile;
    data->names = readNameTable(&root.getObject("names"));
    data->zoneNames = readNameTable(root.optObject("zoneNames"));
    const Value& quests = root.getArray("quests");
    if (const Value* menus = json::optArray(root, "npcMenus")) {
        data->npcMenus.reserve(menus->elements.size());
        for (const Value& menu : menus->elements) data->npcMenus.push_back(readNpcMenu(menu));
    }
    data->npcDescriptions = readNameTable(root.optObject("npcDescriptions"));

    data->quests.reserve(quests.elements.size());
    for (const Value& element : quests.elements) {
        Quest quest = readQuest(element);
        data->questsById[quest.id] = quest;
        data->quests.push_back(std::move(quest));
    }
    std::stable_sort(data->quests.begin(), data->quests.end(), [](const Quest& a, const Quest& b) {
        return a.level != b.level ? a.level < b.level : a.id < b.id;
    });
    return data;
}

}  // namespace

QuestCatalog::QuestCatalog() : data_(std::make_shared<const QuestData>()) {}

std::shared_ptr<const QuestData> QuestCatalog::data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

bool QuestCatalog::loaded() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

bool QuestCatalog::newQuestsFile() const {
    std::lock_guard lock(mutex_);
    return data_->newQuestsFile;
}

std::string QuestCatalog::errorText() const {
    std::lock_guard lock(mutex_);
    return errorText_;
}

void QuestCatalog::publish(std::shared_ptr<const QuestData> data) {
    std::lock_guard lock(mutex_);
    data_ = std::move(data);
    loaded_ = true;
    errorText_.clear();
}

void QuestCatalog::fail(std::string_view cause) {
    pc::debugLog("QUEST_CATALOG_LOAD_FAILED error=" + std::string(cause));
    std::lock_guard lock(mutex_);
    errorText_ = kLoadFailedText;
}

void readQuestCatalog(QuestCatalog& catalog, std::string_view jsonText, bool newQuestsFile) {
    std::shared_ptr<const QuestData> data;
    try {
        data = parseQuestData(jsonText, newQuestsFile);
    } catch (const std::exception& e) {
        catalog.fail(e.what());
        return;
    }
    catalog.publish(std::move(data));
}

void loadQuestCatalogFile(QuestCatalog& catalog, const AssetSource& assets, const std::string& path) {
    std::string text;
    try {
        text = assets.read(path);
    } catch (const std::exception& e) {
        catalog.fail(e.what());
        return;
    }
    readQuestCatalog(catalog, text, path == kNewQuestsPath);
}

}  // namespace qv::core
