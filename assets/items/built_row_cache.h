#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv::core {

struct ItemRow;

// The rows the item catalog has built, at most `capacity`: storing one more
// drops the row stored first (a hit does not renew a row). Lookups go
// through an open-addressing table kept at most half full, and the order of
// storing is a ring of ids, so that storing and dropping rows allocates
// nothing once the cache is full. Not locked; the catalog holds its own lock.
class BuiltRowCache {
public:
    explicit BuiltRowCache(std::size_t capacity);

    // The stored row of an id, or null.
    const std::shared_ptr<const ItemRow>* find(std::uint64_t id) const;
    // Stores the row of an id that has none stored.
    void insert(std::uint64_t id, std::shared_ptr<const ItemRow> row);
    // Drops the row of an id, keeping the order of the others; false when
    // it had none.
    bool erase(std::uint64_t id);

    std::size_t size() const { return count_; }

private:
    // An empty slot has no row.
    struct Slot {
        std::uint64_t id = 0;
        std::shared_ptr<const ItemRow> row;
    };

    std::size_t home(std::uint64_t id) const;
    std::size_t slotOf(std::uint64_t id) const;  // the id's slot, or an empty one
    void removeSlot(std::size_t slot);
    void dropOldest();
    // Position in the ring of the id stored `age` places after the oldest
    // (age below the capacity).
    std::size_t ringIndex(std::size_t age) const;

    std::vector<Slot> slots_;          // a power of two, at least twice the capacity
    std::size_t slotMask_ = 0;
    int homeShift_ = 0;
    std::vector<std::uint64_t> order_;  // ring of the stored ids, oldest at `oldest_`
    std::size_t oldest_ = 0;
    std::size_t count_ = 0;
};

}  // namespace qv::core
