#include "ui/hud/combat_hud.h"

#include <utility>

namespace qv::ui {

double CombatHud::now() const { return clock(); }

std::int32_t CombatHud::skillSlotAt(float x, float y, float scale) const {
    const float s = scale > 0 ? scale : 1.0f;
    for (auto it = barSlots.rbegin(); it != barSlots.rend(); ++it) {
        if (x >= it->left * s && x < it->right * s && y >= it->top * s && y < it->bottom * s) return it->slot;
    }
    return 0;
}

std::shared_ptr<const CombatState> CombatHud::combatState() const {
    std::lock_guard lock(combatMutex_);
    return combatState_;
}

void CombatHud::setCombatState(std::shared_ptr<const CombatState> state) {
    std::shared_ptr<const CombatState> previous;
    std::lock_guard lock(combatMutex_);
    previous = std::exchange(combatState_, std::move(state));
}

}  // namespace qv::ui
