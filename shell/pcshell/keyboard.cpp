// The PC key map. Every key message reaches `key`; the order of the rules is
// the contract (who sees a key first decides which feature wins):
//   1. a redraw is asked for;           2. the game guide swallows everything;
//   3. Print Screen (on release);       4. bookkeeping of modifiers and V;
//   5. the view toggles Shift+C and O;  6. the focused text target;
//   7. the world key map (surfaces first, then the engine keys, the world UI
//      actions, the bar pages and the other world keys);
//   8. the login key map.
// What no rule takes ends in `unhandledKey`. UI thread only.
#include <chrono>
#include <cstdio>
#include <string>

#include "bridge/world/input_natives.h"
#include "bridge/world/native_world.h"
#include "core/diag/clock.h"
#include "core/diag/log.h"
#include "platform/pc/folders/data_folders.h"
#include "platform/pc/process/process.h"
#include "platform/pc/window/main_window.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/surface_host.h"
#include "ui/gameui/game_ui.h"
#include "ui/hud/pc_bar.h"
#include "ui/login/login_ui.h"
#include "ui/menus/game_guide.h"
#include "ui/npc/cross_exchange_panel.h"
#include "ui/settings/launcher_options.h"

namespace pcshell {
namespace {

constexpr std::int32_t kEnter = 0x0D;
constexpr std::int32_t kShift = 0x10;
constexpr std::int32_t kCtrl = 0x11;
constexpr std::int32_t kAlt = 0x12;
constexpr std::int32_t kEscape = 0x1B;
constexpr std::int32_t kPageUp = 0x21;
constexpr std::int32_t kPageDown = 0x22;
constexpr std::int32_t kEnd = 0x23;
constexpr std::int32_t kHome = 0x24;
constexpr std::int32_t kLeft = 0x25;
constexpr std::int32_t kUp = 0x26;
constexpr std::int32_t kRight = 0x27;
constexpr std::int32_t kDown = 0x28;
constexpr std::int32_t kPrintScreen = 0x2C;
constexpr std::int32_t kNumpad0 = 0x60;
constexpr std::int32_t kF1 = 0x70;
constexpr std::int32_t kF8 = 0x77;
constexpr std::int32_t kF10 = 0x79;
constexpr std::int32_t kF12 = 0x7B;

constexpr std::int32_t kAutoForwardKey = 51;
constexpr std::int32_t kPauseCommand = 13;
constexpr std::int32_t kFocusLostCommand = 7;
constexpr std::int32_t kSourcePageF10 = 26;

// Table 1: the keys the engine takes itself.
std::int32_t engineCode(std::int32_t key) {
    switch (key) {
    case kUp:
    case 'W': return 51;
    case kDown:
    case 'S': return 47;
    case 'K': return 39;
    case 'R': return 46;
    case 'Z': return 54;
    default: break;
    }
    if (key >= '1' && key <= '8') return 8 + key - '1';
    if (key >= kNumpad0 + 1 && key <= kNumpad0 + 8) return 8 + key - (kNumpad0 + 1);
    return 0;
}

// Table 2: the keys that queue a world UI action.
std::int32_t worldAction(std::int32_t key) {
    switch (key) {
    case 'I': return 3;
    case '9':
    case kNumpad0 + 9: return 18;
    case '0':
    case kNumpad0: return 19;
    case kPageUp: return 30;
    case kPageDown: return 31;
    case 'U': return 1021;
    case 'M': return 1022;
    case 'H': return 1023;
    case 'N': return 2005;
    default: return 0;
    }
}

bool isTurnKey(std::int32_t key) {
    return key == kEnd || key == kHome || key == kLeft || key == kRight || key == 'A' || key == 'D';
}

}  // namespace

void PcShell::key(std::int32_t virtualKey, bool down, bool ctrl, bool shift, bool repeat) {
    redrawRequested = true;
    qv::ui::GameUi* game = worldState_ == 1 ? gameUi_.get() : nullptr;
    if (game != nullptr && game->guide != nullptr && game->guide->visible) {
        if (virtualKey == kEscape && down && !repeat) game->guide->close();
        return;
    }
    if (virtualKey == kPrintScreen) {
        if (!down) {
            screenshotQueue.push_back(pc::localDataDir() + "/screenshots/shot-" + std::to_string(pc::unixTimeMs()) +
                                      ".png");
        }
        return;
    }
    if (virtualKey == kEnter && !down) enterConsumed = false;
    if (virtualKey == kAlt && !down && gameUi_ && gameUi_->crossExchange != nullptr &&
        gameUi_->crossExchange->shownByAlt) {
        gameUi_->crossExchange->shownByAlt = false;
        if (!gameUi_->crossExchange->pinned) gameUi_->crossExchange->hide();
    }
    if (virtualKey == kShift) shiftHeld = down;
    if (virtualKey == kCtrl) ctrlHeld = down;
    if (virtualKey == 'V' && !down && gameUi_) gameUi_->setVHeld(false);

    if (game != nullptr && !loadingCoverVisible() && !ctrl && viewToggle(virtualKey, down, shift, repeat)) return;

    if (focusedTarget != nullptr) {
        if (!down) return;
        if (focusedTarget->key(virtualKey, ctrl, shift)) return;
        if (virtualKey == kEscape) {
            if (DialogSurface* dialog = topDialog()) {
                dialog->cancel();
            } else if (worldState_ == 1) {
                updateIme(nullptr);
            } else if (launcherOptions_) {
                closeLauncherOptions();
            } else if (loginUi_) {
                loginUi_->onBackPressed();
            }
            return;
        }
        if (virtualKey == kF12) unhandledKey(virtualKey);
        return;
    }
    if (game != nullptr) {
        worldKey(virtualKey, down, ctrl, shift, repeat);
        return;
    }
    loginKey(virtualKey, down, repeat);
}

bool PcShell::viewToggle(std::int32_t virtualKey, bool down, bool shift, bool repeat) {
    std::int32_t bit = 0;
    if (virtualKey == 'C' && shift) bit = 1;
    if (virtualKey == 'O' && !shift) bit = 2;
    if (bit == 0) return false;
    bool catchesOutside = false;
    if (gameHost_) {
        for (const SurfaceHost::Placement& placement : gameHost_->placements) catchesOutside |= placement.catchesOutside;
    }
    const bool busy = focusedTarget != nullptr || !dialogs.empty() || catchesOutside;
    if (busy && !(bit == 1 && (viewFlags & 1) != 0)) return false;
    const std::int32_t before = viewFlags;
    if (down && !repeat) viewFlags ^= bit;
    if (viewFlags == before) return true;
    if ((before & 1) == 0 && (viewFlags & 1) != 0) {
        // The world side's own handling stops: everything it holds lets go.
        if (gameHost_) {
            for (const SurfaceHost::CaptureRecord& record : gameHost_->captures) {
                if (record.surface != nullptr && gameHost_->shown(record.surface)) {
                    gameHost_->deliver(record.surface, gameHost_->lastEvent, record.ids, qv::ui::TouchEvent::kCancel, -1);
                }
            }
            gameHost_->captures.clear();
            gameHost_->hover(0, 0, pc::nowMs(), false);
        }
        gameUi_->hoverTip(0, 0, nullptr, false);
        if (hotbarGrab.kind == 1 && gameUi_->pcBar != nullptr && gameUi_->pcBar->shown) gameUi_->pcBar->layoutPc();
        hotbarGrab = HotbarGrab{};
        lootPress = false;
        ownVitalsDrag_.reset();
        skillBarDoubleClickPending_ = false;
        updateIme(nullptr);
    }
    if (nativeWorld_) qv::native::setViewFlags(nativeWorld_.get(), viewFlags);
    if (gameHost_) gameHost_->layout();
    return true;
}

void PcShell::worldKey(std::int32_t virtualKey, bool down, bool ctrl, bool shift, bool repeat) {
    qv::ui::GameUi& game = *gameUi_;
    if (down && gameHost_) {
        gameHost_->sync();
        const std::vector<SurfaceHost::Placement> placements = gameHost_->placements;
        for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
            if (!it->interactive || it->surface == nullptr || !gameHost_->shown(it->surface)) continue;
            if (it->surface->onKey(virtualKey, ctrl, shift, repeat)) {
                if (virtualKey == kEnter) enterConsumed = true;
                return;
            }
            if (it->surface->blocksKeysBelow) break;
        }
    }
    if (virtualKey == 'V' && game.setVHeld(down)) return;
    if (isTurnKey(virtualKey)) {
        if (down) {
            heldTurnKeys.insert(virtualKey);
        } else {
            heldTurnKeys.erase(virtualKey);
        }
        return;
    }
    if (virtualKey == 'G') {
        if (down != gmRun) {
            gmRun = down;
            game.setGmRun(down);
            pc::debugLog(std::string("G GM koşusu ") + (down ? "basılı" : "bırakıldı"));
        }
        return;
    }
    if (autoForward && down && (virtualKey == kUp || virtualKey == kDown || virtualKey == 'W' || virtualKey == 'S')) {
        stopAutoForward();
    }
    if (const std::int32_t code = engineCode(virtualKey); code != 0 && nativeWorld_) {
        if (down) {
            heldEngineKeys.insert(code);
        } else {
            heldEngineKeys.erase(code);
        }
        qv::native::sendKey(nativeWorld_.get(), code, down, repeat ? 1 : 0);
        return;
    }
    if (!down) return;
    if ((virtualKey == kEnter || virtualKey == kEscape) && !repeat) {
        if (game.answerConfirmation(virtualKey == kEnter)) {
            pc::debugLog(std::string("onay penceresi: ") + (virtualKey == kEnter ? "Enter olumlu" : "Esc olumsuz"));
            return;
        }
    }
    if (virtualKey == 'Q') {
        if (!ctrl && !shift && !repeat && dialogs.empty()) game.toggleBattlePass();
        return;
    }
    if (const std::int32_t action = worldAction(virtualKey); action != 0) {
        if (!repeat) nativeWorldPort_.queueWorldUiAction(action);
        return;
    }
    if (virtualKey >= kF1 && virtualKey <= kF8 && !repeat) {
        const std::int32_t page = virtualKey - kF1;
        const double started = pc::nowMs();
        game.selectBarPage(page);
        char line[96];
        std::snprintf(line, sizeof line, "bar sayfası %d: %f ms", page + 1, pc::nowMs() - started);
        pc::debugLog(line);
        return;
    }
    if (repeat) {
        if (virtualKey == 'E') return;
        if (virtualKey == kEscape) {
            worldEscape();
            return;
        }
        unhandledKey(virtualKey);
        return;
    }
    switch (virtualKey) {
    case kAlt:
        if (!game.altAction(true) && game.vitalShortcuts != nullptr && game.vitalShortcuts->action) {
            game.vitalShortcuts->action(5);
        }
        return;
    case 'P':
        if (game.vitalShortcuts != nullptr && game.vitalShortcuts->action) game.vitalShortcuts->action(0);
        return;
    case 'L':
        game.debugToggle("letter");
        pc::debugLog("L mektup penceresi");
        return;
    case kF10:
        if (game.f10Options != nullptr) game.sourcePageOpened = kSourcePageF10;
        return;
    case 'B': game.targetNearest(); return;
    case 'X': pc::debugLog("X en yakın parti üyesi: " + std::to_string(game.nearestPartyMember())); return;
    case 'C': {
        if (shift) break;
        const bool ok = game.toggleSit();
        pc::debugLog(std::string("C otur/kalk: ") + (ok ? "gönderildi" : "reddedildi (3 sn / hareket / hazırlık)") +
                     " duruş=" + std::to_string(game.posture()));
        return;
    }
    case 'T':
        if (!nativeWorld_) break;
        showToast(qv::native::togglePcWalk(nativeWorld_.get(), true) != 0 ? "Walk" : "Run");
        return;
    case kF12:
        if (ctrl || shift) break;
        if (backgrounded) return;
        releaseHeldInput(false);
        backgrounded = true;
        pc::debugLog("F12: arka plana alındı (onPause)");
        game.closeTransient();
        if (nativeWorld_) {
            qv::native::postAppCommand(nativeWorld_.get(), kPauseCommand);
            qv::native::postAppCommand(nativeWorld_.get(), kFocusLostCommand);
        }
        pc::minimizeToTray();
        return;
    case 'E':
        if (autoForward) {
            stopAutoForward();
        } else if (nativeWorld_) {
            autoForward = true;
            heldEngineKeys.insert(kAutoForwardKey);
            qv::native::sendKey(nativeWorld_.get(), kAutoForwardKey, true, 0);
        }
        return;
    case kEnter:
        enterConsumed = true;
        game.openChatInput();
        return;
    case kEscape: worldEscape(); return;
    default: break;
    }
    unhandledKey(virtualKey);
}

void PcShell::worldEscape() {
    if (nativeWorld_ && qv::native::areaSkill(nativeWorld_.get(), 2, 0, 0)) {
        pc::debugLog("alan skilli: Esc iptal");
        return;
    }
    if (DialogSurface* dialog = topDialog()) {
        dialog->cancel();
        return;
    }
    gameUi_->escape();
}

void PcShell::loginKey(std::int32_t virtualKey, bool down, bool repeat) {
    if (!down) return;
    const bool loginKey = virtualKey == kEnter || virtualKey == kEscape || virtualKey == kLeft || virtualKey == kRight;
    if (loginKey && !repeat && worldState_ != 1 && dialogs.empty() && !launcherOptions_ && loginUi_ &&
        loginUi_->handleKey(virtualKey)) {
        pc::debugLog("giriş tuşu " + std::to_string(virtualKey) + " işlendi");
        return;
    }
    if (virtualKey == kEscape) {
        if (DialogSurface* dialog = topDialog()) {
            dialog->cancel();
        } else if (launcherOptions_) {
            closeLauncherOptions();
        } else if (loginUi_) {
            loginUi_->onBackPressed();
        }
        return;
    }
    unhandledKey(virtualKey);
}

void PcShell::unhandledKey(std::int32_t virtualKey) {
    if (virtualKey != kF12) return;
    screenshotQueue.push_back(options_.root + "/pc/evidence/shot-" + std::to_string(pc::unixTimeMs()) + ".png");
    redrawRequested = true;
}

void PcShell::closeLauncherOptions() {
    if (!launcherOptions_) return;
    if (launcherOptions_->onClose) {
        launcherOptions_->onClose();
    } else {
        launcherOptions_.reset();
    }
}

void PcShell::stopAutoForward() {
    autoForward = false;
    if (!nativeWorld_ || heldEngineKeys.erase(kAutoForwardKey) == 0) return;
    qv::native::sendKey(nativeWorld_.get(), kAutoForwardKey, false, 0);
}

void PcShell::releaseHeldInput(bool keepAutoForward) {
    ownVitalsDrag_.reset();
    if (gameUi_ && gameUi_->crossExchange != nullptr && gameUi_->crossExchange->shownByAlt) {
        gameUi_->crossExchange->shownByAlt = false;
        if (!gameUi_->crossExchange->pinned) gameUi_->crossExchange->hide();
    }
    if (gmRun) {
        gmRun = false;
        if (gameUi_) gameUi_->setGmRun(false);
    }
    heldTurnKeys.clear();
    ctrlHeld = false;
    shiftHeld = false;
    const bool keep = keepAutoForward && autoForward && nativeWorld_ && heldEngineKeys.count(kAutoForwardKey) != 0;
    if (!keep) autoForward = false;
    for (auto held = heldEngineKeys.begin(); held != heldEngineKeys.end();) {
        if (keep && *held == kAutoForwardKey) {
            ++held;
            continue;
        }
        if (nativeWorld_) qv::native::sendKey(nativeWorld_.get(), *held, false, 0);
        held = heldEngineKeys.erase(held);
    }
}

}  // namespace pcshell
