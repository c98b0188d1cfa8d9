#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace qv::core {

// Shared by one slot binding and the origin records made for it. Holders of a
// record test it without the hub's lock, so both fields change atomically.
struct ItemOriginOwner {
    std::atomic<std::uint64_t> generation{0};
    std::atomic<bool> alive{true};
};

// The origin the server reported for one item shown outside the own bag.
struct ItemOriginData {
    std::int32_t itemId = 0;
    std::int64_t serial = 0;
    std::string firstText;
    std::string secondText;
    std::weak_ptr<ItemOriginOwner> owner;

    // False once the slot it was made for was released or its owner is gone.
    bool live() const;
};

}  // namespace qv::core
