#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace qv::core {

namespace protocol {
class Reader;
}

// The own moves sent and not yet echoed by the server, matched against the
// echoes (0x06 for the own id). Every operation takes the reconciler's mutex
// for its whole run and takes nothing else inside it.
class MovementReconciler {
public:
    static constexpr std::size_t kMaxPending = 128;
    static constexpr std::int64_t kMatchWindowMs = 10000;
    static constexpr std::int64_t kEchoWindowMs = 3000;

    struct Move {
        std::int32_t x = 0;   // tenths
        std::int32_t z = 0;   // tenths
        std::int32_t stepKind = 0;
        std::int32_t moveCounter = 0;
        float ownX = 0.0f;
        float ownZ = 0.0f;
        std::int64_t sentAtMs = 0;
    };

    struct Result {
        float x = 0.0f;
        float z = 0.0f;
        std::int64_t latencyMs = -1;
        bool valid = false;
    };

    // A move whose packet has been sent: values as `WorldSession::sendMovement`
    // got them (6 or 8).
    void notePending(const std::vector<float>& values, std::int64_t sentAtMs);
    Result reconcile(float x, float z, std::int32_t stepKind, std::int32_t moveCounter, std::int64_t arrivalMs);
    bool isEcho(float x, float z, std::int32_t stepKind, std::int32_t moveCounter, std::int64_t arrivalMs);
    void clear();
    // After a warp the Diviv marked, the moves still pending become the
    // recent moves whose repeated echoes are ignored.
    void keepPendingAsRecent(std::int32_t moveCounter, std::int64_t arrivalMs);

    std::size_t pendingCount() const;

private:
    mutable std::mutex mutex_;
    std::deque<Move> pending_;
    std::deque<Move> recent_;
    std::int32_t recentCounter_ = -1;
    std::int64_t recentFilledAtMs_ = 0;
};

// Tenths of a world unit, rounded half up and saturated.
std::int32_t roundTenths(float value);

// The speed field of a movement packet: a float when wide (15 payload
// bytes), else a signed 16-bit value, divided by 10. Throws ProtocolError
// "Invalid movement speed." for an infinite or NaN result.
float readMovementSpeed(protocol::Reader& reader, bool wide);

// The 0x06 movement request. Throws ProtocolError "Invalid live movement
// command." for values the server would not accept.
std::vector<std::uint8_t> buildMovePacket(float x, float z, float y, float speed, std::int32_t stepKind,
                                          float maxSpeed, int mapSize);

}  // namespace qv::core
