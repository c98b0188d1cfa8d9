#include "assets/combat/skill_rules.h"

#include "assets/combat/skill.h"

namespace qv::core {
namespace {

constexpr int kNeededItemColumn = 6;
constexpr int kKindColumn = 9;
constexpr int kFlagColumn = 10;
constexpr int kTargetColumn = 12;
constexpr int kCostColumn = 5;

constexpr std::int32_t kTierItemBase = 379058000;
constexpr std::int32_t kTierItemStep = 1000;

constexpr std::int32_t kPassiveKind = 0;
constexpr std::int32_t kRecoveryKind = 3;
constexpr std::int32_t kRecoveryCost = 9;
constexpr std::int32_t kLastNonRecoverySkill = 449999;

// A passive-looking minor healing that is cast with a scroll.
constexpr std::int32_t kScrollHealSkill = 472001;
constexpr std::int32_t kScrollHealItem = 381001000;

bool isRecoveryTarget(std::int32_t target) {
    return target == 0 || target == 1 || target == 6 || target == 13 || target == 15;
}

bool isRecoveryValue(std::int32_t value) { return value == 1 || value == 2 || value == 20 || value == 21; }

}  // namespace

int itemTierOf(std::uint32_t skillId) {
    switch (skillId) {
    case 106802: case 206802: return 1;
    case 108802: case 208802: return 2;
    case 110802: case 210802: return 3;
    case 112802: case 212802: return 4;
    default: return 0;
    }
}

std::int32_t neededItemOf(const Skill& skill) {
    const int tier = itemTierOf(static_cast<std::uint32_t>(skill.id()));
    return tier != 0 ? kTierItemBase + kTierItemStep * tier : skill.column(kNeededItemColumn);
}

bool isPassiveSkill(const Skill& skill) {
    if (skill.column(kKindColumn) != kPassiveKind) return false;
    return !(skill.id() == kScrollHealSkill && skill.column(kFlagColumn) == 1 && neededItemOf(skill) == kScrollHealItem);
}

bool isRecoverySkill(const Skill& skill) {
    return skill.id() > kLastNonRecoverySkill &&
           (neededItemOf(skill) > 0 || skill.column(kCostColumn) == kRecoveryCost) &&
           skill.column(kKindColumn) == kRecoveryKind && isRecoveryTarget(skill.column(kTargetColumn)) &&
           isRecoveryValue(skill.recoveryValue);
}

}  // namespace qv::core
