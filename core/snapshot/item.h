#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qv::core {

struct ItemRow;
struct ItemOriginData;

// One item of the character's inventory as the server describes it. Immutable
// once built: snapshots share items by pointer, so a change makes a new item.
struct Item {
    std::uint64_t id = 0;
    std::uint64_t serial = 0;
    std::uint64_t tailValue = 0;
    std::int32_t durability = 0;
    std::int32_t count = 0;
    std::int32_t flag = 0;
    std::int32_t extra = 0;
    std::string serialText;
    std::shared_ptr<const ItemRow> row;
    std::shared_ptr<const ItemOriginData> origin;
};

}  // namespace qv::core
