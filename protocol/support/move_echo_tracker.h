#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace qv::core::protocol {

// Tells the server's echo of a move the client predicted from a move of
// someone else: while a prediction for a player is open, an echo that equals
// one of the predicted moves is the client's own and is not applied again.
class MoveEchoTracker {
public:
    static constexpr std::int64_t kWindowMs = 3000;

    // Opens a prediction for the player; earlier predictions are dropped.
    void open(std::int32_t player, std::int64_t nowMs);
    // A move the client predicted for the open player, in order.
    void predict(float x, float z, float speed, std::int64_t nowMs);

    // True when the echo answers a pending prediction, which is then used up
    // with everything predicted before it.
    bool matchMoveEcho(float x, float z, float speed, std::int32_t player, std::int64_t nowMs);

private:
    struct Move {
        std::int64_t x = 0;   // tenths
        std::int64_t z = 0;   // tenths
        float speed = 0.0f;
        std::int64_t atMs = 0;

        bool sameAs(const Move& other) const { return x == other.x && z == other.z && speed == other.speed; }
    };

    static Move move(float x, float z, float speed, std::int64_t atMs);
    void clear();

    std::mutex mutex_;
    bool open_ = false;
    std::int32_t player_ = 0;
    std::int64_t startMs_ = 0;
    std::deque<Move> pending_;
    std::vector<Move> confirmed_;
};

}  // namespace qv::core::protocol
