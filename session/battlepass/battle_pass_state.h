#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "protocol/feature/send_function.h"
#include "session/battlepass/battle_pass_season.h"

namespace qv::core {

struct Snapshot;
struct BattlePassReply;

namespace protocol {
class Reader;
}

// The Battle Pass of the own character: the season the panel shows, the
// outcome of its open and claim requests and the pass levels of friends or
// party members. Every field is guarded by `mutex`.
class BattlePassState {
public:

    struct Peer {
        std::int64_t value = 0;
        std::int64_t secondValue = 0;
        std::int32_t level = -1;
        std::string name;
    };

    explicit BattlePassState(SendFunction sendFunction);

    // Takes 0xE9 packets whose next byte is 0x9B (the reader stands after the
    // opcode). A reply is checked in full before anything changes; one that
    // breaks a rule throws protocol::ProtocolError (code 0).
    bool accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime);

    mutable std::recursive_mutex mutex;
    SendFunction send;
    BattlePassSeason season;
    std::int32_t requestSerial = 0;   // -1 switches follow-up requests off
    std::int32_t currentRequest = 0;
    std::int32_t pendingOpen = 0;
    std::int32_t pendingClaim = 0;
    std::int32_t pendingPeers = 0;
    std::int64_t bestValue = 0;
    double nextRequestAt = 0.0;
    bool identityConfirmed = false;
    std::int32_t loadZone = -1;
    std::map<std::int32_t, Peer> peers;
    std::set<std::int32_t> peerIds;                  // filled by the request side
    std::map<std::int32_t, std::string> peerNames;   // filled by the request side

private:
    void applyResult(const BattlePassReply& reply, double serverTime);
    void applySeason(BattlePassReply& reply, const Snapshot& snapshot, double serverTime);
    void applyPeers(const BattlePassReply& reply, const Snapshot& snapshot);
};

}  // namespace qv::core
