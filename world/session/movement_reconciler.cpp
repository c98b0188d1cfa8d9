#include "world/session/movement_reconciler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/errors/protocol_error.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"

namespace qv::core {
namespace {

constexpr float kTenths = 10.0f;
constexpr float kSpeedRounding = 0.0001f;
constexpr float kMaxAllowedSpeed = 45.0f;
constexpr float kLowestY = -1000.0f;
constexpr float kHighestY = 6553.5f;
constexpr int kLargestMap = 4096;
constexpr std::int32_t kStanding = 0;
constexpr std::int32_t kFirstMoving = 1;
constexpr std::int32_t kSecondMoving = 3;
constexpr std::uint32_t kExponentBits = 0x7F800000u;

constexpr const char* kBadSpeed = "Invalid movement speed.";
constexpr const char* kBadCommand = "Invalid live movement command.";

bool samePlace(const MovementReconciler::Move& move, std::int32_t x, std::int32_t z, std::int32_t stepKind) {
    return move.x == x && move.z == z && move.stepKind == stepKind;
}

}  // namespace

std::int32_t roundTenths(float value) {
    const double scaled = std::floor(static_cast<double>(value) * kTenths + 0.5);
    if (std::isnan(scaled)) return 0;
    if (scaled >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (scaled <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

void MovementReconciler::notePending(const std::vector<float>& values, std::int64_t sentAtMs) {
    Move move;
    move.x = roundTenths(values[0]);
    move.z = roundTenths(values[1]);
    move.stepKind = static_cast<std::int32_t>(values[4]);
    move.moveCounter = static_cast<std::int32_t>(values[5]);
    if (values.size() >= 8) {
        move.ownX = values[6];
        move.ownZ = values[7];
    }
    move.sentAtMs = sentAtMs;
    std::lock_guard lock(mutex_);
    std::erase_if(pending_, [&](const Move& m) { return m.moveCounter != move.moveCounter; });
    while (pending_.size() >= kMaxPending) pending_.pop_front();
    pending_.push_back(move);
}

MovementReconciler::Result MovementReconciler::reconcile(float x, float z, std::int32_t stepKind,
                                                         std::int32_t moveCounter, std::int64_t arrivalMs) {
    const std::int32_t ex = roundTenths(x);
    const std::int32_t ez = roundTenths(z);
    std::lock_guard lock(mutex_);
    std::erase_if(pending_, [&](const Move& m) { return m.moveCounter != moveCounter; });

    auto used = std::find_if(pending_.begin(), pending_.end(), [&](const Move& m) {
        return m.sentAtMs <= arrivalMs && samePlace(m, ex, ez, stepKind);
    });
    bool exact = false;
    if (used != pending_.end()) {
        const auto twins = std::count_if(pending_.begin(), pending_.end(),
                                         [&](const Move& m) { return samePlace(m, ex, ez, stepKind); });
        exact = twins == 1;
    } else {
        std::erase_if(pending_, [&](const Move& m) { return arrivalMs - m.sentAtMs > kMatchWindowMs; });
        if (pending_.empty()) return {};
        const Move& oldest = pending_.front();
        if (oldest.sentAtMs > arrivalMs || arrivalMs - oldest.sentAtMs > kMatchWindowMs ||
            oldest.stepKind != stepKind) {
            return {};
        }
        used = pending_.begin();
    }
    const Move entry = *used;
    pending_.erase(pending_.begin(), used + 1);
    Result result;
    result.x = static_cast<float>(ex - entry.x) / kTenths + entry.ownX;
    result.z = static_cast<float>(ez - entry.z) / kTenths + entry.ownZ;
    result.latencyMs = exact ? arrivalMs - entry.sentAtMs : -1;
    result.valid = true;
    return result;
}

bool MovementReconciler::isEcho(float x, float z, std::int32_t stepKind, std::int32_t moveCounter,
                                std::int64_t arrivalMs) {
    std::lock_guard lock(mutex_);
    if (recent_.empty()) return false;
    if (moveCounter != recentCounter_ || arrivalMs < recentFilledAtMs_ ||
        arrivalMs - recentFilledAtMs_ > kEchoWindowMs) {
        recent_.clear();
        return false;
    }
    const std::int32_t ex = roundTenths(x);
    const std::int32_t ez = roundTenths(z);
    const bool pendingMatch = std::any_of(pending_.begin(), pending_.end(), [&](const Move& m) {
        return m.moveCounter == moveCounter && m.sentAtMs <= arrivalMs && samePlace(m, ex, ez, stepKind);
    });
    if (pendingMatch) return false;
    const auto found = std::find_if(recent_.begin(), recent_.end(), [&](const Move& m) {
        return m.sentAtMs <= recentFilledAtMs_ && samePlace(m, ex, ez, stepKind);
    });
    if (found == recent_.end()) return false;
    recent_.erase(found);
    return true;
}

void MovementReconciler::clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    recent_.clear();
}

void MovementReconciler::keepPendingAsRecent(std::int32_t moveCounter, std::int64_t arrivalMs) {
    std::lock_guard lock(mutex_);
    recent_ = std::move(pending_);
    pending_.clear();
    recentCounter_ = moveCounter;
    recentFilledAtMs_ = arrivalMs;
}

std::size_t MovementReconciler::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

float readMovementSpeed(protocol::Reader& reader, bool wide) {
    float raw = 0.0f;
    if (wide) {
        const std::uint32_t bits = reader.u32();
        if ((bits & kExponentBits) == kExponentBits) protocol::refuse(kBadSpeed);
        raw = std::bit_cast<float>(bits);
    } else {
        raw = static_cast<float>(static_cast<std::int16_t>(reader.u16()));
    }
    return raw / kTenths;
}

std::vector<std::uint8_t> buildMovePacket(float x, float z, float y, float speed, std::int32_t stepKind,
                                          float maxSpeed, int mapSize) {
    const bool finite = std::isfinite(x) && std::isfinite(z) && std::isfinite(y) && std::isfinite(speed) &&
                        std::isfinite(maxSpeed);
    const bool kindKnown = stepKind == kStanding || stepKind == kFirstMoving || stepKind == kSecondMoving;
    const bool standing = speed == 0.0f;
    if (!finite || mapSize < 1 || mapSize > kLargestMap || x < 0.0f || z < 0.0f ||
        x > static_cast<float>(mapSize) || z > static_cast<float>(mapSize) || y < kLowestY || y > kHighestY ||
        std::fabs(speed) > maxSpeed + kSpeedRounding || maxSpeed > kMaxAllowedSpeed || !kindKnown ||
        (speed < 0.0f && -speed > maxSpeed / 3.0f + kSpeedRounding) || standing != (stepKind == kStanding)) {
        protocol::refuse(kBadCommand);
    }
    const auto tenths = [](float value) { return static_cast<std::uint16_t>(static_cast<std::int32_t>(value * kTenths)); };
    const float away = speed > 0.0f ? kSpeedRounding : (speed < 0.0f ? -kSpeedRounding : 0.0f);
    const auto speedTenths = static_cast<std::int16_t>(static_cast<std::int32_t>((speed + away) * kTenths));
    const std::uint16_t height = tenths(std::max(y, 0.0f));
    protocol::Writer packet;
    packet.u8(protocol::op::kMovement).u16(tenths(x)).u16(tenths(z)).u16(height);
    packet.u16(static_cast<std::uint16_t>(speedTenths)).u8(static_cast<std::uint8_t>(stepKind));
    packet.u16(tenths(x)).u16(tenths(z)).u16(height);
    return packet.take();
}

}  // namespace qv::core
