#include "protocol/support/move_echo_tracker.h"

#include <algorithm>
#include <cmath>

namespace qv::core::protocol {

MoveEchoTracker::Move MoveEchoTracker::move(float x, float z, float speed, std::int64_t atMs) {
    return {std::llround(static_cast<double>(x) * 10.0), std::llround(static_cast<double>(z) * 10.0), speed, atMs};
}

void MoveEchoTracker::open(std::int32_t player, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    clear();
    open_ = true;
    player_ = player;
    startMs_ = nowMs;
}

void MoveEchoTracker::predict(float x, float z, float speed, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (open_) pending_.push_back(move(x, z, speed, nowMs));
}

bool MoveEchoTracker::matchMoveEcho(float x, float z, float speed, std::int32_t player, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (!open_ || player != player_) return false;
    if (nowMs < startMs_ || nowMs - startMs_ > kWindowMs || pending_.empty()) {
        clear();
        return false;
    }
    const Move echo = move(x, z, speed, nowMs);
    const bool repeated = std::any_of(confirmed_.begin(), confirmed_.end(), [&](const Move& done) {
        return done.atMs >= startMs_ && done.sameAs(echo);
    });
    if (repeated) return false;
    const auto match = std::find_if(pending_.begin(), pending_.end(), [&](const Move& predicted) {
        return predicted.atMs >= startMs_ && predicted.sameAs(echo);
    });
    if (match == pending_.end()) return false;
    pending_.erase(pending_.begin(), match + 1);
    confirmed_.push_back(echo);
    return true;
}

void MoveEchoTracker::clear() {
    open_ = false;
    pending_.clear();
    confirmed_.clear();
}

}  // namespace qv::core::protocol
