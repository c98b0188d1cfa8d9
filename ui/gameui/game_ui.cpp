#include "ui/gameui/game_ui.h"

#include <utility>

#include "ui/hud/combat_hud.h"
#include "ui/toolkit/ui_scale.h"

namespace qv::ui {

namespace {
constexpr float kPcBaseScale = 0.7f;
}

void GameUi::SelectionState::cancel() {
    std::lock_guard lock(mutex);
    selecting = false;
    selected.clear();
    ++changeCounter;
}

GameUi::GameUi(UiEnv env) : touchSlop(env.touchSlop), env_(std::move(env)) {}

void GameUi::applyUiScale(float hudScalePercent, std::int32_t screenWidth, std::int32_t screenHeight) const {
    const float base = env_.isPc() ? kPcBaseScale : 1.0f;
    ui_scale::publish(base, hudScalePercent / 100.0f * base, screenWidth, screenHeight);
}

std::shared_ptr<const CombatState> GameUi::combatState(const CombatHud& hud) { return hud.combatState(); }

}  // namespace qv::ui
