#include "session/itemorigin/origin_container.h"

#include "core/snapshot/item.h"

namespace qv::core {

std::int64_t ItemValues::itemNumber(std::size_t index) const {
    return static_cast<std::int64_t>(items_[index].id);
}

void ItemValues::setOrigin(std::size_t index, std::shared_ptr<const ItemOriginData> origin) {
    items_[index].origin = std::move(origin);
}

std::int64_t SharedItems::itemNumber(std::size_t index) const {
    return items_[index] ? static_cast<std::int64_t>(items_[index]->id) : 0;
}

void SharedItems::setOrigin(std::size_t index, std::shared_ptr<const ItemOriginData> origin) {
    if (!items_[index] || items_[index]->origin == origin) return;
    auto changed = std::make_shared<Item>(*items_[index]);
    changed->origin = std::move(origin);
    items_[index] = std::move(changed);
}

}  // namespace qv::core
