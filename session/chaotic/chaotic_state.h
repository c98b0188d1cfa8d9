#pragma once

#include <cstdint>
#include <vector>

namespace qv::core {

namespace protocol {
class Reader;
}

// The items the player has blocked from the Zuzeded Izazaveza and the edit of
// that block list that waits for the server. Only the short reply that ends a
// pending edit is read here.
class ChaoticState {
public:
    enum : std::int32_t { kNoRequest = 0, kAwaitingReply = 1, kTimedOut = 2 };

    // Takes 0xE9 0xE5 0x03; other packets are left unread.
    bool accept(int opcode, protocol::Reader& reader, double serverTime);

    // A request that waited past its deadline has timed out.
    void expire(double serverTime);

    // Puts the block list in use with no edit pending, as the session does
    // once at its start.
    void switchOn();

    std::vector<std::int64_t> pendingAdd;
    std::vector<std::int64_t> pendingRemove;
    std::uint64_t revision = 0;
    std::uint64_t listRevision = 0;
    bool enabled = false;
    bool dirty = false;
    std::int32_t requestState = kNoRequest;
    double replyDeadline = 0.0;   // server seconds
};

}  // namespace qv::core
