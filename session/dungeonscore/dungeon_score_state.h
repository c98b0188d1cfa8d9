#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace qv::core {

namespace protocol {
class Reader;
}

// The kill score of the two teams of the dungeon event in zone 105, for the
// dungeon score panel. Every field is guarded by `mutex`.
class DungeonScoreState {
public:
    static constexpr int kDungeonZone = 105;
    static constexpr std::size_t kMaxNameBytes = 255;
    static constexpr std::uint64_t kMaxRemainingSeconds = 86400;

    // Consumes every 0xE9 0xD2 packet (false, reading nothing, for all
    // others). The body is applied only while the own character is in the
    // dungeon zone; a malformed body throws ProtocolError (code 0) and
    // changes nothing, the zone included.
    bool accept(int opcode, protocol::Reader& reader, int zone, double serverTime);

    // A state belongs to one zone: entering another forgets the score.
    void followZone(int newZone);

    mutable std::mutex mutex;
    int revision = 0;
    int zone = -1;
    bool active = false;
    std::string nameA;
    std::string nameB;
    int scoreA = 0;
    int scoreB = 0;
    double endTime = 0.0;

private:
    void resetScore();
};

}  // namespace qv::core
