#include "ui/gameui/game_ui.h"

#include <utility>

#include "ui/gameui/game_ui_platform.h"
#include "ui/hud/combat_hud.h"
#include "ui/login/loading_screen.h"
#include "ui/toolkit/ui_scale.h"
#include "ui/world/world_shell.h"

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

GameUi::GameUi(GameUiPlatform& port, std::unique_ptr<LoadingScreen> loading) : GameUi(port.env()) {
    platform = &port;
    loadingScreen = std::move(loading);
    WorldShellHost host;
    host.dispose = [this] { disposeSessionUi(); };
    ownedWorldShell = std::make_unique<WorldShell>(&port.nativeWorld(), env_.threads, port.shell(), std::move(host));
    worldShell = ownedWorldShell.get();
}

// The world shell goes first: its tear-down may still call back into the controller.
GameUi::~GameUi() {
    worldShell = nullptr;
    ownedWorldShell.reset();
}

void GameUi::onResume() { resumed = true; }

void GameUi::onPause() { resumed = false; }

void GameUi::disposeSessionUi() { sessionUiDisposed = true; }

void GameUi::frame() { ++frames; }

std::vector<Surface*> GameUi::surfaces() const {
    std::vector<Surface*> list = panels;
    if (loadingCover != nullptr) list.push_back(loadingCover);
    return list;
}

void GameUi::applyUiScale(float hudScalePercent, std::int32_t screenWidth, std::int32_t screenHeight) const {
    const float base = env_.isPc() ? kPcBaseScale : 1.0f;
    ui_scale::publish(base, hudScalePercent / 100.0f * base, screenWidth, screenHeight);
}

std::shared_ptr<const CombatState> GameUi::combatState(const CombatHud& hud) { return hud.combatState(); }

}  // namespace qv::ui
