#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "protocol/feature/send_function.h"
#include "session/services/state_services.h"

namespace qv::core {

class ItemCatalog;
struct Snapshot;

namespace protocol {
class Reader;
}

// Loot boxes: the boxes monsters drop near the player, the contents of the
// box the player opened and the outcome of taking an item from it, which the
// automation's looting also follows. Guarded by the hub's mutex.
class AutoLoot {
public:
    static constexpr std::size_t kMaxBoxes = 128;
    static constexpr double kPositionLifetime = 25.0;

    struct Bundle {
        std::int64_t boxId = 0;
        std::int32_t ownerId = 0;
        double droppedAt = 0.0;
        std::array<float, 3> position{};
        bool hasPosition = false;
        std::optional<std::vector<std::int64_t>> itemIds;   // a looted slot holds 0
        std::optional<std::vector<std::int32_t>> counts;
        std::int32_t takenCount = 0;
    };

    struct Position {
        std::array<float, 3> at{};
        double seenAt = 0.0;
    };

    explicit AutoLoot(SendFunction sendFunction);

    // Takes 0x23, 0x24 and 0x26 (the reader stands after the opcode). A
    // malformed packet throws protocol::ProtocolError and changes nothing.
    bool accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime);

    // Remembers where the NPCs in view stand, from the first eight floats of
    // each NPC record (id, first value, x, z, height, ...; a trailing partial
    // record is ignored), and forgets positions older than kPositionLifetime.
    // The world session calls it before each NPC region packet, so that the
    // loot of an NPC that just left the view can still be placed.
    void rememberNpcPositions(const std::vector<float>& records, double serverTime);
    void removeBox(std::int64_t boxId);
    // Removes the box once every slot of its contents was looted.
    void finishIfEmptied(const std::shared_ptr<Bundle>& box);
    std::shared_ptr<Bundle> findBox(std::int64_t boxId) const;

    const StateServices* services = &StateServices::defaults();
    SendFunction send;
    std::deque<std::pair<std::int64_t, double>> seenBoxes;   // oldest first
    std::shared_ptr<Bundle> openBox;
    bool awaiting = false;
    std::int32_t requestedSlot = -1;   // -1 while the contents were asked for
    std::string statusText;
    std::shared_ptr<const ItemCatalog> catalog;
    std::vector<std::pair<std::int64_t, std::shared_ptr<Bundle>>> boxes;   // oldest first
    std::unordered_map<std::int32_t, Position> positions;
    bool taking = false;
    std::int32_t takingSlot = -1;
    std::int64_t currentBox = 0;

private:
    void forgetOldPositions(double serverTime);
    void readDrop(protocol::Reader& reader, double serverTime);
    void readContents(protocol::Reader& reader);
    void readResult(protocol::Reader& reader, Snapshot& snapshot);
    void readRefusal(int subResult, protocol::Reader& reader);
    void readPartyLoot(protocol::Reader& reader);
    void readOwnLoot(int subResult, protocol::Reader& reader, Snapshot& snapshot);
    std::string lootedName(std::int64_t itemId) const;
};

}  // namespace qv::core
