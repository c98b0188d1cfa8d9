#include "session/itemorigin/special_item_rules.h"

#include <algorithm>
#include <array>

#include "core/snapshot/item.h"
#include "core/snapshot/snapshot.h"
#include "session/itemorigin/item_origin.h"

namespace qv::core {
namespace {

constexpr std::array<std::int64_t, 3> kSpecialItems = {700112000, 700113000, 810096000};
constexpr int kFirstBagSlot = 14;
constexpr int kLastBagSlot = 41;

// An item without an origin record is bound to nothing; one with a record
// must carry the record made for its own id, still live.
bool originFits(const Item& item) {
    return item.origin == nullptr ||
           (static_cast<std::uint64_t>(item.origin->itemId) == item.id && item.origin->live());
}

bool sameItem(const Item& a, const Item& b) {
    return a.id == b.id && a.serial == b.serial && a.tailValue == b.tailValue && a.durability == b.durability &&
           a.count == b.count && a.flag == b.flag && a.extra == b.extra && a.serialText == b.serialText &&
           a.row == b.row;
}

}  // namespace

bool isSpecialItemUsable(const SpecialItemUse& use, const Snapshot& now) {
    if (std::find(kSpecialItems.begin(), kSpecialItems.end(), use.itemId) == kSpecialItems.end()) return false;
    if (!now.inWorld || now.hp <= 0 || now.busy) return false;
    if (use.characterId != now.id || use.zone != now.zone || use.characterName != now.name) return false;
    if (use.itemsRevision != now.itemsRevision) return false;
    if (use.slot < kFirstBagSlot || use.slot > kLastBagSlot ||
        static_cast<std::size_t>(use.slot) >= now.items.size()) {
        return false;
    }
    const std::shared_ptr<const Item>& inSlot = now.items[static_cast<std::size_t>(use.slot)];
    if (inSlot == nullptr || !originFits(*inSlot)) return false;
    if (use.item == nullptr) return inSlot->id == 0;
    return sameItem(*use.item, *inSlot);
}

}  // namespace qv::core
