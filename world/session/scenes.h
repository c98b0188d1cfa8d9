#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/snapshot/snapshot.h"

namespace qv::core {

struct Player;

namespace protocol {
class Reader;
}

// The players in view, changed only under the session's state mutex. The
// region lists (0x07, 0x09, 0x15, 0x16, 0x2D, 0x87) are read by the player
// region's own work; until then a region packet is taken whole and only the
// death, movement and state changes the session knows are kept.
class PlayerScene {
public:
    // Returns the answer packets the region list asks for (none yet).
    std::vector<std::vector<std::uint8_t>> acceptRegion(int opcode, protocol::Reader& reader);
    void markDead(std::int32_t id);
    void move(std::int32_t id, float x, float z, float y, float speed);
    void setState(std::int32_t id, std::int32_t kind, std::uint32_t value);
    std::int32_t nationOf(std::int32_t id) const;
    void upsert(std::shared_ptr<const Player> player);
    void clear();

    std::vector<std::shared_ptr<const Player>> players() const;
    std::int32_t revision = 0;
    std::int32_t revision2 = 0;

private:
    std::map<std::int32_t, std::shared_ptr<const Player>> table_;
    std::set<std::int32_t> dead_;
};

// The NPCs in view: records of floats (id, kind, x, z, height, ...), changed
// only under the state mutex. The NPC region packets are read by the NPC
// region's own work; until then they are taken whole.
class NpcScene {
public:
    using Record = std::vector<float>;

    std::vector<std::vector<std::uint8_t>> accept(int opcode, protocol::Reader& reader, std::vector<std::int32_t>& ids);
    // The combat event of an NPC's death: {17, id} and, for a known NPC, its
    // x, z and height times 10, rounded.
    std::vector<std::int32_t> deathEvent(std::int32_t id) const;
    std::vector<WorldObjectEntry> positions() const;
    // The first eight floats of each record in view, one after the other,
    // for the loot state's positions (AutoLoot::rememberNpcPositions).
    std::vector<float> positionRecords() const;
    // The id-to-value map, rebuilt only when the scene changed.
    std::shared_ptr<const std::map<std::int32_t, float>> valueMap();
    void add(Record record);
    // A record changed in place: the value map is built again on the next
    // publication.
    void markChanged();
    void clear();

    const std::vector<Record>& records() const { return records_; }
    std::int32_t revision = 0;
    std::int32_t mapBuilds = 0;

private:
    std::vector<Record> records_;
    bool dirty_ = true;
    std::shared_ptr<const std::map<std::int32_t, float>> values_;
};

}  // namespace qv::core
