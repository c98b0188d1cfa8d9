#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/snapshot/player.h"
#include "core/snapshot/snapshot.h"

namespace qv::core {

// The other players of the own region, as the world session knows them.
// Records are shared with snapshots, so a change replaces a record with a
// new copy and readers keep the copy they hold.
class PlayerRegion {
public:
    static constexpr std::int32_t kFirstPlayerNumber = 1;
    static constexpr std::int32_t kLastPlayerNumber = 9999;

    // Files the record under its id; false for an id outside the player range.
    bool storePlayer(std::shared_ptr<const Player> player);

    // Gives every visible player of the clan the clan's new value; only
    // positive clans and values count.
    void applyClanValue(std::int32_t clan, std::int32_t value);

    // Forgets the player. A known player is published once more, marked as
    // gone, so that panels can fade it out.
    void removePlayer(std::int32_t number);

    std::shared_ptr<const Player> player(std::int32_t number) const;
    // The name table entry of a player: its name and clan value.
    std::optional<NamedValue> nameEntry(std::int32_t number) const;

    // The records of players that left since the last call, for the next
    // publication.
    std::vector<std::shared_ptr<const Player>> takeDeparted();
    std::uint32_t revision() const;

private:
    static bool inPlayerRange(std::int32_t number);
    void refreshName(const Player& player);

    mutable std::mutex mutex_;
    std::map<std::int32_t, std::shared_ptr<const Player>> players_;
    std::map<std::int32_t, NamedValue> names_;
    std::vector<std::shared_ptr<const Player>> departed_;
    std::uint32_t revision_ = 0;
};

}  // namespace qv::core
