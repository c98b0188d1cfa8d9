#pragma once

#include <cstdint>
#include <string>

namespace qv::core {

class AssetSource;

// "live/npc-trade-prices.bin": a 256-byte header of reduced-divisor flags and
// 17-byte big-endian rows sorted by item id, read in place.
class PriceTable {
public:
    // Throws AssetError "NPC trade prices" on a malformed file.
    explicit PriceTable(const AssetSource& source);

    std::size_t rowCount() const;

    // The NPC price of an item for the character attribute `index`; -1 when
    // the item has no row.
    std::int64_t find(std::int64_t itemId, std::int32_t index) const;

private:
    std::string bytes_;
};

}  // namespace qv::core
