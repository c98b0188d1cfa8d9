#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "ui/toolkit/life_token.h"
#include "ui/toolkit/ui_env.h"

namespace qv::ui {

struct TouchEvent;

// Press-and-hold repetition of a control: the press runs the action at
// once, then again every `intervalMs` while the finger stays on the control,
// the action asks for more, `canRepeat` allows it and the owner lives.
//
// UI thread only. A sequence is identified by `generation`: every begin and
// stop bumps it, so a step that was already queued for an older sequence
// returns without acting. The predicate handed to the action stays usable
// after the call (it reads the atomics and the life flag).
class HoldRepeat {
public:
    using HitTest = std::function<bool(float x, float y)>;
    using StillCurrent = std::function<bool()>;
    using Action = std::function<bool(const StillCurrent&)>;

    // `fast` runs at 20 ms whatever `intervalMs` says; otherwise at least 60.
    HoldRepeat(UiThreads threads, std::function<bool()> canRepeat, std::int32_t intervalMs, bool fast);
    HoldRepeat(const HoldRepeat&) = delete;
    HoldRepeat& operator=(const HoldRepeat&) = delete;

    void begin(const TouchEvent& event, HitTest hitTest, Action action);
    // Follows the tracked pointer; the owner calls it for every event while `held`.
    void update(const TouchEvent& event);
    void stop();

    std::int32_t intervalMs() const { return intervalMs_; }
    bool held() const { return held_; }
    bool active() const { return active_.load(); }
    std::int64_t generation() const { return generation_.load(); }
    std::int32_t pendingJob() const { return pendingJob_; }
    std::int32_t trackedPointer() const { return trackedPointer_; }

private:
    void schedule(std::int64_t generation);
    void repeat(std::int64_t generation);
    void cancelPending();

    std::int32_t intervalMs_;
    std::atomic<std::int64_t> generation_{0};
    std::atomic<bool> active_{false};
    bool held_ = false;
    std::int32_t trackedPointer_ = 0;
    HitTest hitTest_;
    Action action_;
    UiThreads threads_;
    std::function<bool()> canRepeat_;
    std::int32_t pendingJob_ = 0;
    LifeToken life_;
};

}  // namespace qv::ui
