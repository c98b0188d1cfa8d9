#include "assets/items/built_row_cache.h"

#include <algorithm>
#include <bit>

#include "assets/items/item_row.h"

namespace qv::core {
namespace {

// Fibonacci hashing: the high bits of the product spread ids that differ
// only in a few digits (item ids step by 1 and by 1000) over the table.
constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ULL;

}  // namespace

BuiltRowCache::BuiltRowCache(std::size_t capacity) : order_(capacity) {
    const std::size_t slots = std::max<std::size_t>(2, std::bit_ceil(2 * capacity));
    slots_.resize(slots);
    slotMask_ = slots - 1;
    homeShift_ = 64 - std::countr_zero(slots);
}

std::size_t BuiltRowCache::home(std::uint64_t id) const {
    return static_cast<std::size_t>((id * kHashMultiplier) >> homeShift_);
}

std::size_t BuiltRowCache::slotOf(std::uint64_t id) const {
    std::size_t slot = home(id);
    while (slots_[slot].row && slots_[slot].id != id) slot = (slot + 1) & slotMask_;
    return slot;
}

const std::shared_ptr<const ItemRow>* BuiltRowCache::find(std::uint64_t id) const {
    const Slot& slot = slots_[slotOf(id)];
    return slot.row ? &slot.row : nullptr;
}

void BuiltRowCache::insert(std::uint64_t id, std::shared_ptr<const ItemRow> row) {
    if (order_.empty() || !row) return;
    if (count_ == order_.size()) dropOldest();
    Slot& slot = slots_[slotOf(id)];
    slot.id = id;
    slot.row = std::move(row);
    order_[ringIndex(count_)] = id;
    ++count_;
}

bool BuiltRowCache::erase(std::uint64_t id) {
    const std::size_t slot = slotOf(id);
    if (!slots_[slot].row) return false;
    removeSlot(slot);
    // Close the gap in the ring by moving the newer ids one place back.
    std::size_t at = 0;
    while (order_[ringIndex(at)] != id) ++at;
    for (; at + 1 < count_; ++at) order_[ringIndex(at)] = order_[ringIndex(at + 1)];
    --count_;
    return true;
}

// Without a division: this runs for every row stored into a full cache.
std::size_t BuiltRowCache::ringIndex(std::size_t age) const {
    const std::size_t at = oldest_ + age;
    return at < order_.size() ? at : at - order_.size();
}

void BuiltRowCache::dropOldest() {
    removeSlot(slotOf(order_[oldest_]));
    oldest_ = ringIndex(1);
    --count_;
}

// Linear probing without tombstones: every later slot of the run whose home
// lies at or before the hole moves into it, so no lookup stops short.
void BuiltRowCache::removeSlot(std::size_t slot) {
    std::size_t hole = slot;
    for (std::size_t next = (hole + 1) & slotMask_; slots_[next].row; next = (next + 1) & slotMask_) {
        if (((next - home(slots_[next].id)) & slotMask_) >= ((next - hole) & slotMask_)) {
            slots_[hole] = std::move(slots_[next]);
            hole = next;
        }
    }
    slots_[hole].row.reset();
}

}  // namespace qv::core
