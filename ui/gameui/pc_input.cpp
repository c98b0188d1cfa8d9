// The game UI's side of the PC shell's mouse and keyboard. Until the panels
// behind them exist, these answer from the controller's own least state.
#include <algorithm>
#include <cstdio>
#include <string>

#include "ui/gameui/game_ui.h"
#include "ui/gameui/game_ui_platform.h"
#include "ui/hud/pc_bar.h"
#include "ui/menus/game_guide.h"
#include "ui/npc/cross_exchange_panel.h"
#include "ui/social/chat_panel.h"
#include "ui/toolkit/surface.h"
#include "ui/toolkit/viewport.h"

namespace qv::ui {
bool GameUi::dismissPlayerMenuOutside(float x, float y) {
    if (playerMenu == nullptr || !playerMenu->visible) return false;
    const Surface::Placement p = playerMenu->placement();
    if (x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height) return false;
    playerMenu->hide();
    playerMenu->dirty = true;
    if (platform != nullptr) platform->requestRedraw();
    return true;
}

std::int32_t GameUi::hotbarHandleAt(float x, float y) const {
    if (combatHud == nullptr || pcBar == nullptr || viewportWidth <= 0 || viewportHeight <= 0) return 0;
    const auto w = static_cast<float>(viewportWidth);
    const auto h = static_cast<float>(viewportHeight);
    const float designHeight = std::max(h * kDesignWidth / w, kDesignHeight);
    return pcBar->handleAt(x * kDesignWidth / w, y * designHeight / h);
}

void GameUi::moveHotbar(float dx, float dy) {
    if (pcBar == nullptr || viewportWidth <= 0 || viewportHeight <= 0) return;
    const auto w = static_cast<float>(viewportWidth);
    const auto h = static_cast<float>(viewportHeight);
    const float designHeight = std::max(h * kDesignWidth / w, kDesignHeight);
    pcBar->x = std::clamp(pcBar->x + dx * kDesignWidth / w, 0.0f, std::max(kDesignWidth - pcBar->width, 0.0f));
    pcBar->y = std::clamp(pcBar->y + dy * designHeight / h, 0.0f, std::max(designHeight - pcBar->height, 0.0f));
    barStateText.clear();
    if (relayoutHud) relayoutHud();
}

std::string GameUi::hotbarStateJson() const {
    if (combatHud == nullptr || pcBar == nullptr) return "{}";
    char text[160];
    std::snprintf(text, sizeof text, "{\"horizontal\":%d,\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}",
                  pcBar->horizontal ? 1 : 0, static_cast<double>(pcBar->x), static_cast<double>(pcBar->y),
                  static_cast<double>(pcBar->width), static_cast<double>(pcBar->height));
    return text;
}

void GameUi::toggleHotbarOrientation() {
    if (pcBar == nullptr || !pcBar->shown) return;
    pcBar->horizontal = !pcBar->horizontal;
    pcBar->layoutPc();
    barStateText.clear();
    if (relayoutHud) relayoutHud();
}

bool GameUi::canAttack(std::int32_t id) const {
    if (combatHud == nullptr || id <= 0) return false;
    return attackable.count(id >= 100000 ? id - 100000 : id) != 0;
}

bool GameUi::worldBusy() const { return busy; }

bool GameUi::answerConfirmation(bool /*accept*/) {
    if (confirmations <= 0) return false;
    --confirmations;
    return true;
}

void GameUi::setGmRun(bool held) { gmRun = held; }

bool GameUi::setVHeld(bool held) {
    vHeld = held;
    return vHoldActive;
}

std::int32_t GameUi::posture() const { return combatHud == nullptr ? 1 : postureValue; }

void GameUi::toggleBattlePass() { battlePassOpen = !battlePassOpen; }

bool GameUi::openChatInput() {
    if (chatPanel == nullptr) return false;
    chatPanel->active = true;
    chatPanel->dirty = true;
    if (focusChat) focusChat();
    return true;
}

bool GameUi::escape() {
    if (guide != nullptr && guide->visible) {
        guide->close();
        return true;
    }
    if (confirmations > 0) {
        --confirmations;
        return true;
    }
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        if (*it != nullptr && (*it)->visible) {
            (*it)->hide();
            return true;
        }
    }
    return false;
}

void GameUi::closeTransient() { ++transientClosed; }

std::int32_t GameUi::hoverTip(float /*x*/, float /*y*/, Surface* /*surface*/, bool /*enabled*/) { return 0; }

void GameUi::selectBarPage(std::int32_t page) { barPage = std::clamp(page, 0, 7); }

std::int32_t GameUi::targetNearest() { return nearestTarget; }

std::int32_t GameUi::nearestPartyMember() { return nearestMember; }

bool GameUi::altAction(bool down) {
    if (crossExchange == nullptr || !down) return false;
    crossExchange->visible = true;
    crossExchange->shownByAlt = true;
    return true;
}

void GameUi::debugToggle(const std::string& name) {
    if (name == "letter") letterOpen = !letterOpen;
}

std::int32_t GameUi::ownNation() const { return worldShell == nullptr ? 0 : nation; }

bool GameUi::toggleSit() {
    if (combatHud == nullptr || worldShell == nullptr) return false;
    sitting = !sitting;
    postureValue = sitting ? 2 : 1;
    return true;
}

}  // namespace qv::ui
