#include "session/services/state_services.h"

#include "assets/items/item_catalog.h"
#include "session/gamelog/game_log.h"

namespace qv::core {

const StateServices& StateServices::defaults() {
    static const StateServices record;
    return record;
}

void StateServices::addSystem(const std::string& text, std::uint32_t colour, std::int32_t style,
                              std::int32_t icon) const {
    if (log != nullptr) log->addSystem(text, colour, style, icon);
}

const ItemCatalog* StateServices::itemCatalog() const {
    return catalog ? catalog() : nullptr;
}

std::string StateServices::describeItem(std::int64_t id) const {
    const ItemCatalog* items = itemCatalog();
    if (items == nullptr || id <= 0 || items->find(static_cast<std::uint64_t>(id)) == nullptr) {
        return std::to_string(id);
    }
    return itemDisplayName(*items, static_cast<std::uint64_t>(id));
}

std::string StateServices::describeItems(std::int64_t id, std::int64_t count) const {
    std::string text = describeItem(id);
    if (count >= 2) text += " \u00D7" + std::to_string(count);
    return text;
}

}  // namespace qv::core
