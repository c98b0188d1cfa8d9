#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv::core {

struct StateServices;

struct PartyMember {
    PartyMember() = default;
    PartyMember(const PartyMember&) = default;
    PartyMember& operator=(const PartyMember&) = default;
    // Moving leaves the source without a name, so a moved-from member never
    // passes for the one it was.
    PartyMember(PartyMember&& other) noexcept;
    PartyMember& operator=(PartyMember&& other) noexcept;

    std::int32_t id = 0;
    std::int32_t hp = 0;
    std::int32_t maxHp = 0;
    std::int32_t mp = 0;
    std::int32_t maxMp = 0;
    std::int32_t level = 0;
    std::int32_t classId = 0;
    std::int32_t nation = 0;
    std::int32_t debuffs = 0;
    std::int32_t badge = 0;
    std::string name;   // UTF-8
    std::int32_t flags = 0;
};

// The player's party. It lives in the snapshot behind a shared pointer; the
// dispatcher creates it on the first party packet.
struct PartyState {
    // An invitation the player has sent and that still waits for its answer.
    struct Invitation {
        std::string name;
        double sentAt = 0.0;
    };

    // Takes the next serial of the process; the first party is serial 1.
    PartyState();

    std::uint64_t serial;
    std::uint64_t resetCount = 0;
    std::uint64_t memberSequence = 0;
    std::uint64_t markerRevision = 0;
    const StateServices* services;
    std::vector<PartyMember> members;
    std::int32_t leaderId = -1;
    std::int32_t markerId = -1;
    std::int32_t markedTarget = -1;
    std::int32_t inviterId = -1;   // the character whose invitation is pending
    std::uint64_t revision = 0;
    std::string inviterName;       // at most 20 bytes on the wire
    std::string statusText;
    std::uint64_t inviteSerial = 0;
    std::map<std::string, Invitation> invitations;   // by lower-cased name
};

}  // namespace qv::core
