#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/battlepass/battle_pass_season.h"

namespace qv::core {

namespace protocol {
class Reader;
}

// One 0xE9 0x9B reply, read and checked in full.
struct BattlePassReply {
    enum Operation : std::uint8_t { kSeason = 0, kPeers = 1, kResult = 2, kTrackedSeason = 3, kPeerLevels = 4 };

    struct Peer {
        std::int32_t id = 0;
        std::int64_t value = 0;
        std::int64_t secondValue = 0;
        std::int32_t level = -1;
        std::string name;   // UTF-8
    };

    std::uint8_t operation = 0;
    std::int32_t characterId = 0;
    std::int32_t zone = 0;
    std::string characterName;   // UTF-8
    std::uint32_t requestId = 0;

    std::int32_t resultCode = 0;      // kResult
    std::uint32_t trackedValue = 0;   // kTrackedSeason
    BattlePassSeason season;          // kSeason, kTrackedSeason
    std::int64_t ownValue = 0;        // kPeers, kPeerLevels
    std::vector<Peer> peers;
};

// Reads the body after the opcode, starting at the marker byte. Every rule
// failure throws protocol::ProtocolError (code 0) naming the part at fault.
BattlePassReply readBattlePassReply(protocol::Reader& reader);

}  // namespace qv::core
