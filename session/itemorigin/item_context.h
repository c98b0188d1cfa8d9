#pragma once

#include <array>
#include <cstddef>
#include <memory>

namespace qv::core {

struct ItemOriginOwner;

// Binds the slots of a container shown with origins (two sides of 42 slots:
// own and partner offer, stall and preview, ...) to the owner of the origin
// records made for them. Releasing a slot makes its records stale.
class ItemContext {
public:
    static constexpr int kSides = 2;
    static constexpr int kSlots = 42;

    // Both throw the item-context mismatch error for a side or slot outside
    // the table.
    void clearBag(int side);
    void release(int side, int slot);

    // Binds a fresh live owner to the slot (releasing the previous one) and
    // returns it.
    std::shared_ptr<ItemOriginOwner> bind(int side, int slot);
    std::shared_ptr<ItemOriginOwner> owner(int side, int slot) const;

private:
    static void check(int side, int slot);

    std::array<std::array<std::shared_ptr<ItemOriginOwner>, kSlots>, kSides> slots_{};
};

}  // namespace qv::core
