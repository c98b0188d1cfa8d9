#include "world/combat/world_combat.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "assets/combat/combat_catalog.h"
#include "core/diag/log.h"

namespace qv::core {
namespace {

constexpr double kNotReady = std::numeric_limits<double>::infinity();
constexpr int kOwnCooldownMode = 1;

}  // namespace

WorldCombat::WorldCombat(std::shared_ptr<const CombatCatalog> catalog) : catalog_(std::move(catalog)) {}

bool WorldCombat::hasOwnCooldown(std::int32_t skill) const {
    if (!catalog_) return false;
    const auto* stored = catalog_->skill(skill);
    return stored != nullptr && (*stored)->column(kCooldownColumn) > 0;
}

void WorldCombat::dropOldestUses() {
    while (skillUses_.size() > kMaxSkillUses) {
        const auto oldest = std::min_element(skillUses_.begin(), skillUses_.end(), [](const auto& a, const auto& b) {
            return a.second.order < b.second.order;
        });
        skillUses_.erase(oldest);
    }
}

void WorldCombat::recordSkillUse(std::int32_t skill, bool used, std::int32_t value1, std::int32_t value2, int mode,
                                 double nowSeconds) {
    std::function<void()> barCallback;
    {
        std::lock_guard lock(mutex_);
        if (skill == lastRecordedSkill_) return;
        lastRecordedSkill_ = skill;

        const bool ownCooldown = hasOwnCooldown(skill);
        const auto earlier = skillUses_.find(skill);
        const bool pastEarlierReady = earlier != skillUses_.end() && nowSeconds > earlier->second.use.readyAt;
        const bool readyNow = !used || (ownCooldown && pastEarlierReady) || (mode == kOwnCooldownMode && ownCooldown);

        skillUses_[skill] = StoredUse{SkillUse{skill, value1, value2, nowSeconds, readyNow ? nowSeconds : kNotReady,
                                               ownCooldown},
                                      nextOrder_++};
        dropOldestUses();

        if (skill != barSkill_) return;
        barCallback = barCallback_;
    }
    // Outside the combat mutex: the bar belongs to the world shell, whose lock
    // comes first in the lock order.
    if (!barCallback) {
        reportEmptyCallback("WorldCombat::recordSkillUse bar callback");
        return;
    }
    barCallback();
}

void WorldCombat::waitForSkill(std::int32_t skill, std::function<void()> onUsed) {
    std::lock_guard lock(mutex_);
    barSkill_ = skill;
    barCallback_ = std::move(onUsed);
}

std::optional<SkillUse> WorldCombat::skillUse(std::int32_t skill) const {
    std::lock_guard lock(mutex_);
    const auto found = skillUses_.find(skill);
    if (found == skillUses_.end()) return std::nullopt;
    return found->second.use;
}

std::size_t WorldCombat::skillUseCount() const {
    std::lock_guard lock(mutex_);
    return skillUses_.size();
}

}  // namespace qv::core
