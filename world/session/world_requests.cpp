#include <cmath>
#include <limits>
#include <string>

#include "core/errors/protocol_error.h"
#include "core/rules/zone_names.h"
#include "core/snapshot/snapshot.h"
#include "protocol/feature/alternate_movement.h"
#include "protocol/net/channel.h"
#include "protocol/opcodes/world.h"
#include "world/session/world_session.h"

namespace qv::core {
namespace {

using protocol::ProtocolError;

constexpr int kNarrowValues = 6;
constexpr int kWideValues = 8;
constexpr float kSpeedTolerance = 0.0001f;
constexpr std::uint32_t kTownRefusalColour = 0xFFFF5555u;

constexpr const char* kNoSession = "No session ready for movement.";
constexpr const char* kNoGameSession = "Town return needs an open game session.";

// NaN to 0, saturated at the int32 range, else truncated toward zero.
std::int32_t toInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::string townReturnRefusal(const Snapshot* snapshot) {
    if (snapshot == nullptr) return "Session not ready";
    if (snapshot->hp <= 0) return "You died \u00B7 revive first";
    if (std::int64_t{snapshot->hp} * 2 < std::int64_t{snapshot->maxHp}) {
        return "Town needs at least 50% HP (" + std::to_string(snapshot->hp) + " / " + std::to_string(snapshot->maxHp) +
               ")";
    }
    return {};
}

void WorldSession::sendMovement(const float* values, int count) {
    const std::shared_ptr<const Snapshot> seen = snapshot();
    if (!entered_ || !seen || values == nullptr || (count != kNarrowValues && count != kWideValues)) {
        throw ProtocolError(kNoSession, ProtocolError::kMalformed);
    }
    const float maxSpeed = maxMoveSpeed_.load();
    if (loadPhase() != ZoneTransfer::kIdle || toInt(values[5]) != static_cast<std::int32_t>(seen->positionRevision) ||
        seen->hp <= 0 || std::fabs(values[3]) > maxSpeed + kSpeedTolerance) {
        return;
    }
    // The merchant stall's move check comes with the merchant's own work.
    int mapSize = 0;
    try {
        mapSize = zoneMapExtent(seen->zone);
    } catch (const std::runtime_error&) {
        mapSize = 0;   // refused by the packet builder below
    }
    float speed = values[3];
    if (speed < 0.0f && std::isfinite(maxSpeed) && maxSpeed > 0.0f && -speed > maxSpeed / 3.0f) speed = -maxSpeed / 3.0f;
    std::vector<std::uint8_t> packet =
        buildMovePacket(values[0], values[1], values[2], speed, toInt(values[4]), maxSpeed, mapSize);
    bool valetWraps = false;
    {
        std::lock_guard lock(state.mutex);
        valetWraps = state.valet.running.load() && state.valet.pausedAt < 0;
    }
    if (valetWraps) packet = protocol::wrapAlternateMovement(packet);
    std::vector<float> move(values, values + count);
    channel().send(packet, [this, move = std::move(move)] { movement.notePending(move, millis()); });
    ++movesSent_;
}

void WorldSession::townReturn() {
    if (!entered_) throw ProtocolError(kNoGameSession, ProtocolError::kMalformed);
    const std::shared_ptr<const Snapshot> seen = snapshot();
    const std::string refusal = townReturnRefusal(seen.get());
    if (!refusal.empty()) {
        std::lock_guard lock(state.mutex);
        state.statusLine = refusal;
        state.gameLog.add(0, refusal, kTownRefusalColour, 0, 0);
        return;
    }
    clearPendingSkill();
    sendDirect({protocol::op::kTownReturn});
}

}  // namespace qv::core
