// Display-mode preferences: the stored choice of section "pc-display", its
// application at start, Alt+Enter, and the world view that follows the
// window's state.
#include <cstdlib>
#include <string>

#include "bridge/world/native_world.h"
#include "core/diag/log.h"
#include "platform/pc/tasks/task_queue.h"
#include "platform/pc/window/display_mode.h"
#include "prefs/pc_store/pc_preferences.h"
#include "shell/pcshell/pc_shell.h"
#include "ui/gameui/game_ui.h"
#include "ui/world/world_shell.h"

namespace pcshell {
namespace {

constexpr const char* kDisplay = "pc-display";

// The stored int32, or none.
const std::int32_t* storedInt(qv::ui::Preferences& preferences, const char* key) {
    const qv::ui::PreferenceValue* value = preferences.get(kDisplay, key);
    return value != nullptr ? std::get_if<std::int32_t>(value) : nullptr;
}

}  // namespace

bool PcShell::setDisplayMode(std::int32_t mode, std::int32_t width, std::int32_t height) {
    if (options_.launcher || !preferences_) return false;
    preferences_->set(kDisplay, "mode", mode);
    preferences_->set(kDisplay, "fullscreen", std::int32_t{mode != 1 ? 1 : 0});
    preferences_->set(kDisplay, "width", width);
    preferences_->set(kDisplay, "height", height);
    return true;
}

void PcShell::applyDisplayMode(std::int32_t mode, std::int32_t width, std::int32_t height) {
    pc::applyDisplayMode(mode, width, height);
    pc::debugLog("ekran ayarı: " + pc::displayStateJson());
}

void PcShell::toggleFullscreen() {
    if (options_.launcher) return;
    const bool on = pc::fullscreenWanted();
    pc::setFullscreen(!on);
    if (preferences_) {
        preferences_->set(kDisplay, "fullscreen", std::int32_t{on ? 0 : 1});
        preferences_->set(kDisplay, "mode", std::int32_t{pc::displayMode()});
    }
    pc::debugLog("tam ekran durumu: " + pc::displayStateJson());
    redrawRequested = true;
}

std::int32_t PcShell::savedDisplayMode() {
    if (preferences_) {
        if (const std::int32_t* mode = storedInt(*preferences_, "mode"); mode != nullptr && *mode >= 0 && *mode <= 2) {
            return *mode;
        }
        // Written as an int32; older stores may hold a bool.
        if (const qv::ui::PreferenceValue* fullscreen = preferences_->get(kDisplay, "fullscreen")) {
            if (const std::int32_t* number = std::get_if<std::int32_t>(fullscreen)) return *number != 0 ? 0 : 1;
            if (const bool* flag = std::get_if<bool>(fullscreen)) return *flag ? 0 : 1;
        }
    }
    if (options_.autoScript.empty()) return 0;
    const char* test = std::getenv("MOBILEQV_TEST_FULLSCREEN");
    return test != nullptr && test[0] == '1' ? 0 : 1;
}

void PcShell::applyDisplayPrefs() {
    std::int32_t mode = 1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    displaySettings(mode, width, height);
    // A window without a saved size keeps the one the options made.
    if (mode == 1 && (width <= 0 || height <= 0)) return;
    pc::applyDisplayMode(mode, width, height);
}

void PcShell::applyWorldView() {
    if (worldState_ != 1 || !gameUi_) return;
    const bool hidden = windowMinimised_ || backgrounded;
    if (hidden == worldViewInBackground_) return;
    worldViewInBackground_ = hidden;
    gameUi_->worldShell->setBackground(hidden);
    qv::native::setWorldShown(nativeWorld_.get(), hidden ? 0 : 1);
    redrawRequested = true;
}

}  // namespace pcshell
