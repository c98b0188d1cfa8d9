#pragma once

#include "prefs/records/records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace qv::ui {
class Preferences;
}

namespace qv::ui::draft {

// The F10 options' bridge to the sub-HUD (the small HP/MP bars that follow
// the character): its seven switches and its placement, kept in the record
// "sub-hud-state-v1". This is the bridge's state and its record commit; the
// surface, its drag handling and its source screens grow around it.
//
// Used on the UI thread only.
class LumoraSubHudBridge {
public:
    struct Host {
        // Told about switch 0 and switch 6 (with the bridge's key).
        std::function<void(const std::string& key, bool on)> switch0Changed = [](const std::string&, bool) {};
        std::function<void(const std::string& key, bool on)> switch6Changed = [](const std::string&, bool) {};
        // Asks the sub-HUD to refresh (switch 1 or 3 off, a reset).
        std::function<void(const std::string& key)> refresh = [](const std::string&) {};
        // Told about every result above 1; what it throws is swallowed.
        std::function<void(int result)> result = [](int) {};
        // False once the options window no longer owns the bridge.
        std::function<bool()> owns = [] { return true; };
    };

    // Result codes.
    static constexpr int kPublished = 0;
    static constexpr int kUnchanged = 1;
    static constexpr int kStoredValueChanged = 4;
    static constexpr int kFailed = 7;

    LumoraSubHudBridge(Preferences& preferences, std::string key, std::array<bool, 7> defaultSwitches, Host host);

    // Binds to the stored state. A record that does not decode leaves the
    // bridge inactive, ends the request with 7 and writes nothing.
    bool attach();

    // Stores the new switches and position: 4 when the bridge is not active
    // or the stored record changed since it was read (a drag in progress
    // goes back to its start); 1 when nothing changes; 0 once stored and the
    // listeners told; 7 after a failure, which restores the earlier record
    // only while the store still holds this commit's own (a third writer's
    // value stays) and resets the bridge.
    int commit(const SubHudState& next);

    // Ends a drag (back to where it started), asks for a refresh, bumps the
    // generation, goes inactive and ends the request with 7.
    void reset();

    void notifyState(const SubHudState& state, const SubHudState* previous);
    void setResult(int code);

    void startDrag();
    void dragTo(std::int32_t x, std::int32_t y);

    const SubHudState& state() const { return state_; }
    bool active() const { return active_; }
    bool dirty() const { return dirty_; }
    std::uint64_t generation() const { return generation_; }
    int result() const { return result_; }

private:
    void target();
    void endDrag();

    Preferences& preferences_;
    std::string key_;
    std::array<bool, 7> defaultSwitches_;
    Host host_;
    SubHudState state_;
    StoredValue lastKnown_;
    bool active_ = false;
    bool dirty_ = false;
    bool dragging_ = false;
    std::int32_t dragStartX_ = 0;
    std::int32_t dragStartY_ = 0;
    std::uint64_t generation_ = 0;
    int result_ = 0;
};

}  // namespace qv::ui::draft
