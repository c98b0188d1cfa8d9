#include "assets/quests/quest_rules.h"

#include "assets/quests/quest_catalog.h"
#include "core/rules/class_rules.h"
#include "core/snapshot/snapshot.h"

namespace qv::core {
namespace {

// Helper row columns.
constexpr std::size_t kRuleColumn = 0;
constexpr std::size_t kTypeColumn = 1;
constexpr std::size_t kNationColumn = 2;
constexpr std::size_t kFamilyColumn = 3;
constexpr std::size_t kMinLevelColumn = 4;
constexpr std::size_t kValueKeyColumn = 5;
constexpr std::size_t kZoneColumn = 6;
constexpr std::size_t kMinExpColumn = 8;
constexpr std::size_t kMinColumns = 7;

constexpr std::int32_t kAnyNation = 3;
constexpr std::int32_t kAnyFamily = 5;
constexpr std::int32_t kAnyZone = 0;
constexpr std::int32_t kAnyStage = 3;
constexpr int kRepeatType = 2;
constexpr int kOfferType = 0;
constexpr int kTypeAcceptingOffers = 4;
constexpr std::int32_t kBaseClassOnlyQuest = 71;

__extension__ using Wide = unsigned __int128;

bool matchesCharacter(const std::vector<std::int32_t>& row, const Snapshot& own) {
    return (row[kNationColumn] == kAnyNation || row[kNationColumn] == own.nation) &&
           (row[kFamilyColumn] == kAnyFamily || row[kFamilyColumn] == classGroup(own.classCode));
}

bool expBelow(std::uint64_t exp, std::int32_t minimum) {
    return minimum > 0 && exp < static_cast<std::uint64_t>(minimum);
}

bool reachesExpPercent(const Snapshot& own, std::int32_t percent) {
    if (own.maxExp == 0) return false;
    const Wide reached = Wide{own.exp} * 100 / own.maxExp;
    return percent <= 0 || reached >= static_cast<Wide>(percent);
}

}  // namespace

const std::vector<std::int32_t>* questHelperRow(const Quest& quest, const Snapshot& own, int helperType,
                                               int valueKey) {
    if (quest.maxLevel != 0 && quest.maxLevel < own.level) return nullptr;
    if (quest.repeatable && quest.repeatSeconds == 0 && helperType == kRepeatType) helperType = kOfferType;
    const int tier = promotionTier(own.classCode);
    if (quest.stage != kAnyStage && quest.stage != tier) return nullptr;
    if (own.level == quest.level && quest.minEXPPercent != 0 && !reachesExpPercent(own, quest.minEXPPercent)) {
        return nullptr;
    }
    if (quest.id == kBaseClassOnlyQuest && tier != 0) return nullptr;

    bool ruleRestricted = false;
    if (quest.primaryRule != 0) {
        for (const std::vector<std::int32_t>& row : quest.helpers) {
            if (row.size() >= kMinColumns && row[kRuleColumn] == quest.primaryRule && matchesCharacter(row, own)) {
                ruleRestricted = true;
                break;
            }
        }
    }

    const std::vector<std::int32_t>* chosen = nullptr;
    for (const std::vector<std::int32_t>& row : quest.helpers) {
        if (row.size() < kMinColumns || !matchesCharacter(row, own)) continue;
        if (own.level < row[kMinLevelColumn]) continue;
        if (row.size() > kMinExpColumn && own.level == row[kMinLevelColumn] && expBelow(own.exp, row[kMinExpColumn])) {
            continue;
        }
        if (valueKey != 0) {
            if (row[kValueKeyColumn] != valueKey) continue;
            if (row[kZoneColumn] != kAnyZone && row[kZoneColumn] != own.zone) continue;
        } else if (ruleRestricted && row[kRuleColumn] != quest.primaryRule) {
            continue;
        }
        const std::int32_t type = row[kTypeColumn];
        if (type != helperType && !(helperType == kTypeAcceptingOffers && type == kOfferType)) continue;

        if (chosen == nullptr) {
            chosen = &row;
            continue;
        }
        const std::int32_t chosenType = (*chosen)[kTypeColumn];
        const bool exactType = chosenType != helperType && type == helperType;
        const bool narrowerFamily =
            chosenType == type && (*chosen)[kFamilyColumn] == kAnyFamily && row[kFamilyColumn] != kAnyFamily;
        if (exactType || narrowerFamily) chosen = &row;
    }
    return chosen;
}

}  // namespace qv::core
