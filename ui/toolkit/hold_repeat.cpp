#include "ui/toolkit/hold_repeat.h"

#include <algorithm>
#include <utility>

#include "ui/toolkit/touch_event.h"

namespace qv::ui {

namespace {
constexpr std::int32_t kFastIntervalMs = 20;
constexpr std::int32_t kMinIntervalMs = 60;
}  // namespace

HoldRepeat::HoldRepeat(UiThreads threads, std::function<bool()> canRepeat, std::int32_t intervalMs, bool fast)
    : intervalMs_(fast ? kFastIntervalMs : std::max(intervalMs, kMinIntervalMs)),
      threads_(std::move(threads)),
      canRepeat_(std::move(canRepeat)) {}

void HoldRepeat::cancelPending() {
    if (pendingJob_ != 0) {
        const std::int32_t job = pendingJob_;
        pendingJob_ = 0;
        threads_.cancel(job);
    }
}

void HoldRepeat::stop() {
    active_.exchange(false);
    generation_.fetch_add(1);
    cancelPending();
}

void HoldRepeat::begin(const TouchEvent& event, HitTest hitTest, Action action) {
    stop();
    held_ = true;
    trackedPointer_ = event.pointers.empty() ? -1 : event.pointers.front().id;
    hitTest_ = std::move(hitTest);
    action_ = std::move(action);
    active_ = true;
    const std::int64_t g = generation_.fetch_add(1) + 1;
    if (action_([] { return true; })) {
        schedule(g);
    } else {
        stop();
    }
}

void HoldRepeat::schedule(std::int64_t g) {
    pendingJob_ = threads_.postDelayed(life_.guard([this, g] { repeat(g); }), intervalMs_);
}

void HoldRepeat::repeat(std::int64_t g) {
    pendingJob_ = 0;
    if (!active_.load() || generation_.load() != g) return;
    if (!canRepeat_()) {
        stop();
        return;
    }
    const StillCurrent stillCurrent = [alive = life_.flag(), this, g] {
        return alive->load() && active_.load() && generation_.load() == g;
    };
    if (!action_(stillCurrent)) {
        stop();
        return;
    }
    if (active_.load() && generation_.load() == g) schedule(g);
}

void HoldRepeat::update(const TouchEvent& event) {
    if (!held_) return;
    switch (event.action) {
        case TouchEvent::kUp:
        case TouchEvent::kCancel:
        case TouchEvent::kEndPress:
            stop();
            held_ = false;
            break;
        case TouchEvent::kSecondDown:
        case TouchEvent::kSecondUp: stop(); break;
        case TouchEvent::kMove: {
            const std::int32_t i = event.findPointerIndex(trackedPointer_);
            if (i < 0 || !hitTest_(event.pointers[static_cast<size_t>(i)].x, event.pointers[static_cast<size_t>(i)].y))
                stop();
            break;
        }
        default: break;
    }
}

}  // namespace qv::ui
