#include "ui/settings/sub_hud_bridge.h"

#include "core/diag/log.h"
#include "prefs/records/record_commit.h"
#include "prefs/records/record_loaders.h"
#include "prefs/studio_error/studio_error.h"

#include <exception>
#include <utility>

namespace qv::ui::draft {
namespace {

// An empty host member is reported and skipped.
template <typename... Args, typename... Given>
void callHost(const std::function<void(Args...)>& member, const char* place, Given&&... args) {
    if (!member) {
        core::reportEmptyCallback(place);
        return;
    }
    member(std::forward<Given>(args)...);
}

bool samePlacement(const SubHudState& a, const SubHudState& b) {
    return a.switches == b.switches && a.placed == b.placed && a.x == b.x && a.y == b.y;
}

}  // namespace

LumoraSubHudBridge::LumoraSubHudBridge(Preferences& preferences, std::string key, std::array<bool, 7> defaultSwitches,
                                       Host host)
    : preferences_(preferences), key_(std::move(key)), defaultSwitches_(defaultSwitches), host_(std::move(host)) {
    state_.switches = defaultSwitches_;
}

bool LumoraSubHudBridge::attach() {
    const StoredValue stored = readZuzeRavodiPref(preferences_, kSubHudStateKey);
    try {
        state_ = decodeSubHudState(stored, defaultSwitches_);
    } catch (const StudioError& e) {
        pc::debugLog(std::string("SubHUD: ") + e.what());
        active_ = false;
        setResult(kFailed);
        return false;
    }
    lastKnown_ = stored;
    active_ = true;
    dirty_ = true;
    notifyState(state_, nullptr);
    return true;
}

int LumoraSubHudBridge::commit(const SubHudState& next) {
    if (!active_) {
        setResult(kStoredValueChanged);
        return kStoredValueChanged;
    }
    RecordCommit record(preferences_, kSubHudStateKey, lastKnown_);
    if (record.storedChanged()) {
        endDrag();
        ++generation_;
        setResult(kStoredValueChanged);
        return kStoredValueChanged;
    }
    if (samePlacement(next, state_)) {
        setResult(kUnchanged);
        return kUnchanged;
    }
    const SubHudState previous = state_;
    try {
        record.write(encodeSubHudState(next));
        if (!host_.owns || !host_.owns()) throw StudioError("SubHUD owner changed at local commit");
        notifyState(next, &previous);
        state_ = next;
        record.adopt();
        lastKnown_ = record.lastKnown();
        ++generation_;
        dirty_ = true;
        setResult(kPublished);
        return kPublished;
    } catch (const std::exception& failure) {
        pc::debugLog(std::string("SubHUD commit: ") + failure.what());
        try {
            // Compared first, like the editors: a value another writer stored
            // since this commit's own write stays.
            record.rollback();
            notifyState(previous, nullptr);
        } catch (const std::exception& e) {
            pc::debugLog(std::string("SubHUD rollback: ") + e.what());
        }
        state_ = previous;
        reset();
        return kFailed;
    }
}

void LumoraSubHudBridge::reset() {
    endDrag();
    target();
    ++generation_;
    active_ = false;
    dirty_ = true;
    setResult(kFailed);
}

void LumoraSubHudBridge::notifyState(const SubHudState& state, const SubHudState* previous) {
    if (previous == nullptr || previous->switches[0] != state.switches[0]) {
        callHost(host_.switch0Changed, "LumoraSubHudBridge switch 0", key_, state.switches[0]);
    }
    if (previous == nullptr || previous->switches[6] != state.switches[6]) {
        callHost(host_.switch6Changed, "LumoraSubHudBridge switch 6", key_, state.switches[6]);
    }
    if (!state.switches[1] || !state.switches[3]) target();
}

void LumoraSubHudBridge::setResult(int code) {
    result_ = code;
    if (code <= kUnchanged) return;
    try {
        callHost(host_.result, "LumoraSubHudBridge result", code);
    } catch (const std::exception& e) {
        pc::debugLog(std::string("SubHUD result: ") + e.what());
    }
}

void LumoraSubHudBridge::startDrag() {
    dragging_ = true;
    dragStartX_ = state_.x;
    dragStartY_ = state_.y;
}

void LumoraSubHudBridge::dragTo(std::int32_t x, std::int32_t y) {
    if (!dragging_) return;
    state_.x = x;
    state_.y = y;
    dirty_ = true;
}

void LumoraSubHudBridge::target() { callHost(host_.refresh, "LumoraSubHudBridge refresh", key_); }

void LumoraSubHudBridge::endDrag() {
    if (!dragging_) return;
    state_.x = dragStartX_;
    state_.y = dragStartY_;
    dragging_ = false;
    dirty_ = true;
}

}  // namespace qv::ui::draft
