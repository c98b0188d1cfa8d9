#include "session/region/player_region.h"

#include <utility>

namespace qv::core {

bool PlayerRegion::inPlayerRange(std::int32_t number) {
    return number >= kFirstPlayerNumber && number <= kLastPlayerNumber;
}

void PlayerRegion::refreshName(const Player& player) { names_[player.id] = NamedValue{player.name, player.clanValue}; }

bool PlayerRegion::storePlayer(std::shared_ptr<const Player> player) {
    if (!player || !inPlayerRange(player->id)) return false;
    std::lock_guard lock(mutex_);
    refreshName(*player);
    players_[player->id] = std::move(player);
    ++revision_;
    return true;
}

void PlayerRegion::applyClanValue(std::int32_t clan, std::int32_t value) {
    if (clan <= 0 || value <= 0) return;
    std::lock_guard lock(mutex_);
    bool changed = false;
    for (auto& [number, record] : players_) {
        if (!record->visible || record->clanId != clan || record->clanValue == value) continue;
        auto copy = std::make_shared<Player>(*record);
        copy->clanValue = value;
        refreshName(*copy);
        record = std::move(copy);
        changed = true;
    }
    if (changed) ++revision_;
}

void PlayerRegion::removePlayer(std::int32_t number) {
    std::lock_guard lock(mutex_);
    const auto found = players_.find(number);
    if (found == players_.end() && !inPlayerRange(number)) return;
    names_.erase(number);
    if (found != players_.end()) {
        auto gone = std::make_shared<Player>(*found->second);
        gone->visible = false;
        gone->stateFlags = 0;
        gone->stateValue = 0;
        departed_.push_back(std::move(gone));
        players_.erase(found);
    }
    ++revision_;
}

std::shared_ptr<const Player> PlayerRegion::player(std::int32_t number) const {
    std::lock_guard lock(mutex_);
    const auto found = players_.find(number);
    return found == players_.end() ? nullptr : found->second;
}

std::optional<NamedValue> PlayerRegion::nameEntry(std::int32_t number) const {
    std::lock_guard lock(mutex_);
    const auto found = names_.find(number);
    if (found == names_.end()) return std::nullopt;
    return found->second;
}

std::vector<std::shared_ptr<const Player>> PlayerRegion::takeDeparted() {
    std::lock_guard lock(mutex_);
    return std::exchange(departed_, {});
}

std::uint32_t PlayerRegion::revision() const {
    std::lock_guard lock(mutex_);
    return revision_;
}

}  // namespace qv::core
