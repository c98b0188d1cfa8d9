// Moving the own-vitals frame: press and hold it still for a second, then
// drag; it stays fully on screen, and its offset is kept in "game-ui" /
// "pc-own-vitals-offset" when the button is released. The engine gets the
// offset every frame: the live one while a drag has moved, else the saved
// one. UI thread only.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>

#include "bridge/world/input_natives.h"
#include "bridge/world/native_world.h"
#include "platform/pc/window/main_window.h"
#include "prefs/pc_store/pc_preferences.h"
#include "prefs/store/preference_defaults.h"
#include "shell/pcshell/pc_shell.h"
#include "shell/pcshell/shell_values.h"
#include "shell/pcshell/surface_host.h"
#include "ui/gameui/game_ui.h"
#include "ui/menus/game_guide.h"
#include "ui/toolkit/touch_event.h"

namespace pcshell {
namespace {

constexpr double kHoldMs = 1000.0;
constexpr float kAbandonPixels = 12.0f;
constexpr const char* kSection = "game-ui";
constexpr const char* kKey = "pc-own-vitals-offset";

bool emptyRect(const float (&rect)[4]) { return !(rect[2] > rect[0] && rect[3] > rect[1]); }

bool sameIdentity(const std::int32_t (&a)[5], const std::int32_t (&b)[5]) { return std::equal(a, a + 5, b); }

}  // namespace

void PcShell::OwnVitalsDrag::track(const qv::native::OwnVitalsInfo& info, float x, float y, double now) {
    if (!armed || !dragging || emptyRect(info.drawn) || !sameIdentity(identity, info.identity) || pressTime > now) {
        armed = moved = false;
        return;
    }
    const float distance = std::hypot(x - pressX, y - pressY);
    if (now - pressTime < kHoldMs) {
        if (distance > kAbandonPixels) armed = moved = false;
        return;
    }
    if (!moved && distance < 1.0f) return;
    const float baseWidth = info.base[2] - info.base[0];
    const float baseHeight = info.base[3] - info.base[1];
    const auto screenWidth = static_cast<float>(info.identity[3]);
    const auto screenHeight = static_cast<float>(info.identity[4]);
    if (!(baseWidth > 0) || !(baseHeight > 0) || !(info.scale > 0) || !(screenWidth > 0) || !(screenHeight > 0)) {
        armed = moved = false;
        return;
    }
    const float left = std::clamp(x - grabX, 0.0f, std::max(screenWidth - baseWidth, 0.0f));
    const float top = std::clamp(y - grabY, 0.0f, std::max(screenHeight - baseHeight, 0.0f));
    std::tie(liveX, liveY) = clampOffset((left - info.base[0]) / info.scale, (top - info.base[1]) / info.scale);
    moved = true;
}

bool PcShell::ownVitalsFrame(qv::native::OwnVitalsInfo& info) {
    if (worldState_ != 1 || !nativeWorld_ || !gameUi_) return false;
    if (windowMinimised_ || backgrounded || !windowFocused_ || focusedTarget != nullptr) return false;
    if (gameUi_->guide != nullptr && gameUi_->guide->visible) return false;
    if (pendingResizeWidth_ > 0 || pendingResizeHeight_ > 0) return false;
    if (!preferences_ || !qv::ui::prefBool(*preferences_, kSection, "own-vitals", true)) return false;
    if (!qv::native::ownVitalsRect(nativeWorld_.get(), info)) return false;
    return info.identity[3] == viewport_.width && info.identity[4] == viewport_.height;
}

bool PcShell::ownVitalsDrag(const qv::ui::TouchEvent& event, SurfaceHost& host) {
    OwnVitalsDrag& drag = ownVitalsDrag_;
    const float x = event.pointers.empty() ? 0.0f : event.pointers[0].x;
    const float y = event.pointers.empty() ? 0.0f : event.pointers[0].y;
    qv::native::OwnVitalsInfo info;
    if (event.action == qv::ui::TouchEvent::kDown) {
        drag.reset();
        if (host.isBlocked(x, y) || !ownVitalsFrame(info)) return false;
        const float(&drawn)[4] = info.drawn;
        if (emptyRect(drawn) || !(x >= drawn[0] && x < drawn[2] && y >= drawn[1] && y < drawn[3])) return false;
        std::copy(info.identity, info.identity + 5, drag.identity);
        drag.pressX = x;
        drag.pressY = y;
        drag.grabX = x - drawn[0];
        drag.grabY = y - drawn[1];
        drag.pressTime = event.time;
        drag.dragging = drag.armed = true;
        drag.moved = false;
        return true;
    }
    if (!drag.dragging) return false;
    if (event.action == qv::ui::TouchEvent::kCancel) {
        drag.reset();
    } else {
        bool modal = false;
        for (const SurfaceHost::Placement& placement : host.placements) {
            modal |= placement.interactive && placement.catchesOutside && placement.opacity > 0;
        }
        const bool allowed = ownVitalsFrame(info);
        if (modal || !allowed) drag.armed = drag.moved = false;
        if (event.action == qv::ui::TouchEvent::kMove) {
            drag.track(info, x, y, event.time);
        } else if (event.action == qv::ui::TouchEvent::kUp) {
            const bool keep = drag.moved && drag.dragging && !emptyRect(info.drawn) &&
                              sameIdentity(drag.identity, info.identity);
            drag.reset();
            if (keep && (drag.liveX != drag.savedX || drag.liveY != drag.savedY)) {
                char text[96];
                std::snprintf(text, sizeof text, "%f %f", static_cast<double>(drag.liveX),
                              static_cast<double>(drag.liveY));
                if (preferences_) preferences_->set(kSection, kKey, std::string(text));
                drag.savedX = drag.liveX;
                drag.savedY = drag.liveY;
            }
        }
    }
    applyOwnVitalsOffset();
    redrawRequested = true;
    return true;
}

void PcShell::loadOwnVitalsOffset() {
    if (ownVitalsOffsetLoaded_) return;
    ownVitalsOffsetLoaded_ = true;
    std::string text;
    const qv::ui::PreferenceValue* stored = preferences_ ? preferences_->get(kSection, kKey) : nullptr;
    if (stored == nullptr || !std::holds_alternative<std::string>(*stored)) {
        stored = qv::ui::preferenceDefault(kSection, kKey);
    }
    if (stored != nullptr && std::holds_alternative<std::string>(*stored)) text = std::get<std::string>(*stored);
    std::istringstream in(text);
    float dx = 0;
    float dy = 0;
    if (in >> dx >> dy) {
        std::tie(ownVitalsDrag_.savedX, ownVitalsDrag_.savedY) = clampOffset(dx, dy);
    }
}

void PcShell::applyOwnVitalsOffset() {
    OwnVitalsDrag& drag = ownVitalsDrag_;
    if (worldState_ != 1 || !nativeWorld_) {
        drag.reset();
        return;
    }
    loadOwnVitalsOffset();
    if (drag.armed) {
        qv::native::OwnVitalsInfo info;
        if (!ownVitalsFrame(info) || !sameIdentity(drag.identity, info.identity)) drag.armed = drag.moved = false;
    }
    const bool live = drag.moved;
    qv::native::setOwnVitalsOffset(nativeWorld_.get(), live ? drag.liveX : drag.savedX, live ? drag.liveY : drag.savedY);
}

}  // namespace pcshell
