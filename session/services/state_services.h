#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qv::core {

class GameLog;
class ItemCatalog;

// What a session state reaches beyond itself: the game log for its system
// lines and the item catalog for item names. A state built on its own points
// at `defaults()`, which posts nothing and knows no catalog.
struct StateServices {
    // Colours of the system lines states post.
    static constexpr std::uint32_t kRefusalColour = 0xFFFF3B3Bu;
    static constexpr std::uint32_t kGoldColour = 0xFFFFD959u;
    static constexpr std::uint32_t kConfirmColour = 0xFF6565FFu;
    static constexpr std::uint32_t kItemColour = 0xFF9B9BFFu;

    GameLog* log = nullptr;
    std::function<const ItemCatalog*()> catalog;

    static const StateServices& defaults();

    // A system line (kind 0); nothing happens while no log is set.
    void addSystem(const std::string& text, std::uint32_t colour, std::int32_t style, std::int32_t icon) const;

    // Null while no catalog is known.
    const ItemCatalog* itemCatalog() const;

    // The item's display name, or its id in decimal when the catalog is
    // missing or does not know it.
    std::string describeItem(std::int64_t id) const;
    // The name followed by " ×" and the count when the count is 2 or more.
    std::string describeItems(std::int64_t id, std::int64_t count) const;
};

}  // namespace qv::core
