// The left mouse button. For every press, move and release `mouse` decides
// who gets it, in this order of priority:
//   1. dismissing the game UI's player menu (the press goes on);
//   2. the launcher window drag (the launcher role, outside the buttons);
//   3. in the world, unless view bit 0 is on: the skill bar's handles and
//      the loot boxes (a press they take keeps the rest of its gesture);
//   4. the own-vitals frame;
//   5. the UI surfaces of the active host, and behind them the 3D world.
// After a press: the keyboard focus follows, a ground click ends
// auto-forward, Ctrl+click on a creature starts the continuous attack.
// UI thread only.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bridge/world/input_natives.h"
#include "bridge/world/native_world.h"
#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/main_window.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/surface_host.h"
#include "ui/gameui/game_ui.h"
#include "ui/hud/pc_bar.h"
#include "ui/login/login_ui.h"
#include "ui/social/chat_panel.h"
#include "ui/toolkit/touch_event.h"

namespace pcshell {
namespace {

using qv::ui::TouchEvent;

constexpr std::size_t kMaxWorldPointers = 16;
constexpr std::int32_t kContinuousAttackDelayMs = 150;
constexpr std::int32_t kAttackKey = 46;
constexpr double kFarMarker = 4.5;

bool within(const qv::ui::RectF& rect, float x, float y) {
    return rect.left < rect.right && rect.top < rect.bottom && x >= rect.left && x < rect.right && y >= rect.top &&
           y < rect.bottom;
}

}  // namespace

void PcShell::mouse(std::int32_t action, std::int32_t x, std::int32_t y) {
    if (action == TouchEvent::kDown) skillBarDoubleClickPending_ = false;
    TouchEvent event;
    event.action = action == 0 || action == 1 || action == 2 ? action : TouchEvent::kCancel;
    event.actionIndex = 0;
    event.pointers.push_back({0, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x),
                              static_cast<float>(y)});
    event.time = pc::nowMs();
    const bool press = event.action == TouchEvent::kDown;
    const bool inWorld = worldState_ == 1 && gameUi_ != nullptr;

    if (press && inWorld && gameUi_->dismissPlayerMenuOutside(static_cast<float>(x), static_cast<float>(y)) &&
        gameHost_) {
        gameHost_->layout();
    }
    if (options_.launcher && press && worldState_ != 1 && !launcherOptions_ && dialogs.empty() && loginUi_ &&
        loginUi_->launcher != nullptr && loginUi_->launcher->visible) {
        const float localX = static_cast<float>(x - loginUi_->launcher->x);
        const float localY = static_cast<float>(y - loginUi_->launcher->y);
        const std::vector<qv::ui::RectF>& buttons = loginUi_->launcherButtons;
        const bool onButton = std::any_of(buttons.rbegin(), buttons.rend(),
                                          [&](const qv::ui::RectF& r) { return within(r, localX, localY); });
        if (!onButton) {
            pc::beginWindowDrag();
            return;
        }
    }
    if (inWorld && (viewFlags & 1) == 0) {
        if (!worldSideMouse(event, x, y)) return;  // taken (or dropped) by the world side
    }
    SurfaceHost* host = worldState_ == 1 ? gameHost_.get() : loginHost_.get();
    if (host == nullptr) return;
    if (inWorld && (viewFlags & 1) == 0 && ownVitalsDrag(event, *host)) return;

    const std::int32_t clicksBefore = press ? groundClickCount() : -1;
    TextTarget* focusBefore = focusedTarget;
    host->dispatch(event);
    if (press && focusBefore != nullptr && focusBefore == focusedTarget) {
        if (auto* field = dynamic_cast<FieldSurface*>(focusBefore)) {
            const bool inside = x >= field->x && x < field->x + field->width && y >= field->y &&
                                y < field->y + field->height;
            if (!inside) updateIme(nullptr);
        } else if (focusBefore == &chatLine_) {
            bool keep = false;
            if (gameUi_ && gameUi_->chatPanel != nullptr && gameUi_->chatPanel->visible) {
                const qv::ui::Surface::Placement p = gameUi_->chatPanel->placement();
                keep = x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height;
            }
            if (!keep) updateIme(nullptr);
        }
    }
    if (clicksBefore >= 0 && autoForward && groundClickCount() != clicksBefore) {
        stopAutoForward();
        pc::debugLog("E iptal: zemine tıklandı (tıkla-yürü öncelikli)");
    }
    if (press && ctrlHeld && worldState_ == 1 && nativeWorld_ && gameUi_) {
        bool outside = false;
        if (host->hitTest(static_cast<float>(x), static_cast<float>(y), outside) == nullptr) {
            const std::int32_t id = qv::native::pickEntity(nativeWorld_.get(), static_cast<float>(x), static_cast<float>(y));
            if (id >= 1 && gameUi_->canAttack(id)) {
                uiThreadRegistry().post(
                    [this, alive = gameAlive_] {
                        if (alive->load()) continuousAttack();
                    },
                    kContinuousAttackDelayMs);
            }
        }
    }
    redrawRequested = true;
}

bool PcShell::worldSideMouse(const TouchEvent& event, std::int32_t x, std::int32_t y) {
    qv::ui::GameUi& game = *gameUi_;
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    if (event.action == TouchEvent::kDown && !(gameHost_ && gameHost_->isBlocked(fx, fy))) {
        if (const std::int32_t kind = game.hotbarHandleAt(fx, fy); kind != 0) {
            hotbarGrab = HotbarGrab{kind, x, y};
            redrawRequested = true;
            return false;
        }
        if (const std::int32_t box = lootBoxAt(fx, fy); box != 0) {
            game.lootHud->clickX = fx;
            game.lootHud->clickY = fy;
            if (game.lootHud->openContent) game.lootHud->openContent(box, shiftHeld);
            pc::debugLog("loot kutusu tıklandı: içerik penceresi");
            lootPress = true;
            redrawRequested = true;
            return false;
        }
        return true;
    }
    if (lootPress) {
        if (event.action == TouchEvent::kUp || event.action == TouchEvent::kCancel) lootPress = false;
        return false;
    }
    if (hotbarGrab.kind == 0) return true;
    qv::ui::LumoraHotbarColumns* bar = game.pcBar;
    switch (event.action) {
    case TouchEvent::kMove:
        if (hotbarGrab.kind == 1) {
            game.moveHotbar(static_cast<float>(x - hotbarGrab.lastX), static_cast<float>(y - hotbarGrab.lastY));
            hotbarGrab.lastX = x;
            hotbarGrab.lastY = y;
        }
        break;
    case TouchEvent::kUp: {
        const std::int32_t kind = hotbarGrab.kind;
        const std::int32_t under = game.hotbarHandleAt(fx, fy);
        if (kind == 2 && under == 2) {
            game.toggleHotbarOrientation();
            pc::debugLog("skill bar yön: " + game.hotbarStateJson());
        } else if ((kind == 3 || kind == 4) && under == kind && bar != nullptr) {
            if (kind == 3) bar->locks[0] = !bar->locks[0];
            if (kind == 4 && bar->columns < qv::ui::LumoraHotbarColumns::kMaxColumns) ++bar->columns;
            bar->layoutPc();
            game.barStateText.clear();
            if (game.relayoutHud) game.relayoutHud();
            if (game.platform != nullptr) game.platform->requestRedraw();
        } else if (kind == 1) {
            if (bar != nullptr && bar->shown) bar->layoutPc();
            pc::debugLog("skill bar taşındı: " + game.hotbarStateJson());
        }
        hotbarGrab.kind = 0;
        break;
    }
    case TouchEvent::kCancel:
        if (hotbarGrab.kind == 1 && bar != nullptr && bar->shown) bar->layoutPc();
        hotbarGrab.kind = 0;
        break;
    default: break;  // a press while a handle is held is swallowed
    }
    redrawRequested = true;
    return false;
}

std::int32_t PcShell::lootBoxAt(float x, float y) const {
    const qv::ui::LootHud* loot = gameUi_ ? gameUi_->lootHud : nullptr;
    if (loot == nullptr || !loot->shown || loot->closed || !loot->markersActive || loot->windowWidth <= 0 ||
        loot->windowHeight <= 0 || loot->markers.size() < 4) {
        return 0;
    }
    const auto w = static_cast<double>(loot->windowWidth);
    const auto h = static_cast<double>(loot->windowHeight);
    const double scale = std::min(h / 576.0, w / 1024.0);
    double best = 1.0e9;
    std::int32_t found = 0;
    for (std::size_t i = 0; i + 4 <= loot->markers.size(); i += 4) {
        if (loot->markers[i + 3] > kFarMarker) continue;
        const double dx = x - loot->markers[i + 1] * w;
        if (std::fabs(dx) > 26 * scale) continue;
        const double dy = y - loot->markers[i + 2] * h;
        if (dy < -14 * scale || dy > 44 * scale) continue;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            found = static_cast<std::int32_t>(loot->markers[i]);
        }
    }
    return found;
}

std::int32_t PcShell::groundClickCount() {
    if (worldState_ != 1 || !nativeWorld_) return -1;
    float values[13] = {};
    if (qv::native::playerState(nativeWorld_.get(), values, 13) != 13) return -1;
    return static_cast<std::int32_t>(values[12]);
}

void PcShell::continuousAttack() {
    if (!gameUi_ || !nativeWorld_ || gameUi_->worldBusy()) return;
    qv::native::sendKey(nativeWorld_.get(), kAttackKey, true, 0);
    qv::native::sendKey(nativeWorld_.get(), kAttackKey, false, 0);
    pc::debugLog("Ctrl+tık: sürekli saldırı açıldı");
}

void PcShell::worldTouch(const TouchEvent& event) {
    if (!nativeWorld_ || event.pointers.empty()) return;
    const std::size_t count = std::min(event.pointers.size(), kMaxWorldPointers);
    std::vector<int> ids(count);
    std::vector<float> points(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        ids[i] = event.pointers[i].id;
        points[i * 2] = event.pointers[i].x;
        points[i * 2 + 1] = event.pointers[i].y;
    }
    int action = event.action;
    if (action == TouchEvent::kSecondDown || action == TouchEvent::kSecondUp) action |= event.actionIndex << 8;
    const auto timeNs = static_cast<std::int64_t>(event.time * 1'000'000.0);
    qv::native::touch(nativeWorld_.get(), action, static_cast<int>(count), ids.data(), points.data(), timeNs);
}

}  // namespace pcshell
