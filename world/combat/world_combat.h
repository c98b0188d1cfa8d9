#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace qv::core {

class CombatCatalog;

// One use of a skill as the server reported it.
struct SkillUse {
    std::int32_t skill = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    double usedAt = 0.0;
    double readyAt = 0.0;  // infinite while the skill waits for its cool-down end
    bool ownCooldown = false;
};

// The combat state of the world session. Everything here is guarded by the
// combat mutex, which comes after the hub's mutex in the lock order.
class WorldCombat {
public:
    static constexpr std::size_t kMaxSkillUses = 64;
    // Cool-down of a skill row in tenths of a second.
    static constexpr int kCooldownColumn = 8;

    explicit WorldCombat(std::shared_ptr<const CombatCatalog> catalog);

    // Records a skill use reported by the server; a repeat of the skill
    // recorded last is ignored.
    void recordSkillUse(std::int32_t skill, bool used, std::int32_t value1, std::int32_t value2, int mode,
                        double nowSeconds);

    // The combat bar waits for a use of `skill`; `onUsed` runs (outside the
    // combat mutex) when it is recorded.
    void waitForSkill(std::int32_t skill, std::function<void()> onUsed);

    std::optional<SkillUse> skillUse(std::int32_t skill) const;
    std::size_t skillUseCount() const;

private:
    struct StoredUse {
        SkillUse use;
        std::uint64_t order = 0;  // larger is newer
    };

    bool hasOwnCooldown(std::int32_t skill) const;
    void dropOldestUses();

    mutable std::recursive_mutex mutex_;
    std::shared_ptr<const CombatCatalog> catalog_;
    std::map<std::int32_t, StoredUse> skillUses_;
    std::uint64_t nextOrder_ = 0;
    std::int32_t lastRecordedSkill_ = -1;
    std::int32_t barSkill_ = -1;
    std::function<void()> barCallback_;
};

}  // namespace qv::core
