#include "session/itemorigin/item_origin.h"

#include "protocol/feature/item_context_mismatch.h"
#include "session/itemorigin/item_context.h"

namespace qv::core {

bool ItemOriginData::live() const {
    const std::shared_ptr<ItemOriginOwner> current = owner.lock();
    return current != nullptr && current->alive.load();
}

void ItemContext::check(int side, int slot) {
    if (side < 0 || side >= kSides || slot < 0 || slot >= kSlots) protocol::itemContextMismatch();
}

void ItemContext::clearBag(int side) {
    check(side, 0);
    for (int slot = 0; slot < kSlots; ++slot) release(side, slot);
}

void ItemContext::release(int side, int slot) {
    check(side, slot);
    std::shared_ptr<ItemOriginOwner>& bound = slots_[side][slot];
    if (bound) bound->alive.exchange(false);
    bound.reset();
}

std::shared_ptr<ItemOriginOwner> ItemContext::bind(int side, int slot) {
    release(side, slot);
    slots_[side][slot] = std::make_shared<ItemOriginOwner>();
    return slots_[side][slot];
}

std::shared_ptr<ItemOriginOwner> ItemContext::owner(int side, int slot) const {
    check(side, slot);
    return slots_[side][slot];
}

}  // namespace qv::core
