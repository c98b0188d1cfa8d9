#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace qv::core {

namespace protocol {
class Reader;
}

// What the duel prompts show of the challenge, copied under the state's lock.
struct ChallengeView {
    std::string peerName;
    std::string statusText;
    bool incoming = false;   // another player challenges the player
    bool pending = false;    // the player's own challenge waits for an answer
    std::uint64_t revision = 0;
};

// One duel challenge at a time: one the player sent or one another player
// sent to the player. The game UI sends the requests; the server's duel
// packets (0x75) move the challenge on. Every field is guarded by `mutex`.
class ChallengeState {
public:

    enum : std::int32_t {
        kIdle = 0,
        kOwnRequestSent = 1,
        kOwnRequestAccepted = 2,
        kIncoming = 3,
        kOwnRequestOpening = 4,   // set by the request side
        kIncomingClanDuel = 6,
    };

    // Takes every 0x75 packet; false for all other opcodes.
    bool accept(int opcode, protocol::Reader& reader);

    // Back to idle. Callers hold `mutex`.
    void reset();
    // Follows the own character: a challenge belongs to one character in one
    // zone and ends when either changes. Negative values are ignored.
    void syncOwner(std::int32_t id, std::int32_t zone);

    ChallengeView view() const;

    mutable std::mutex mutex;
    std::int32_t state = kIdle;
    std::string peerName;     // UTF-8
    std::string statusText;
    std::uint64_t revision = 0;
    std::int32_t ownerId = -1;
    std::int32_t ownerZone = -1;
    std::int64_t deadline = 0;
    bool hadOwnRequest = false;

private:
    void receiveChallenge(std::int32_t newState, std::string name);
    void refuse(int subOpcode);
};

}  // namespace qv::core
