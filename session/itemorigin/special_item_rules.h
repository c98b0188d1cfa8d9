#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qv::core {

struct Item;
struct Snapshot;

// A use of a special item the player asked for, as it stood when asked.
struct SpecialItemUse {
    std::int64_t itemId = 0;
    std::int32_t characterId = 0;
    std::int32_t zone = 0;
    std::string characterName;
    int slot = -1;
    std::uint32_t itemsRevision = 0;
    std::shared_ptr<const Item> item;   // the item then in the slot, or null
};

// True while nothing the use depends on has changed since it was asked.
bool isSpecialItemUsable(const SpecialItemUse& use, const Snapshot& now);

}  // namespace qv::core
