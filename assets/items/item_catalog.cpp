#include "assets/items/item_catalog.h"

#include <limits>

#include "assets/items/item_badge.h"
#include "assets/source/asset_source.h"

namespace qv::core {
namespace {

constexpr const char* kCompactItemsPath = "live/lumora-items.bin";
constexpr std::int32_t kCostumeAmountKind = 252;
constexpr std::uint64_t kCostumeItem = 610019000;

bool isWireItemId(std::uint64_t id) { return id >= 1 && id <= std::numeric_limits<std::uint32_t>::max(); }

}  // namespace

ItemCatalog::ItemCatalog(const AssetSource& source)
    : compactItems_(source.read(kCompactItemsPath)),
      itemSources_(source),
      baseIcons_(loadBaseIcons(source)),
      itemProcs_(loadItemProcs(source)),
      equipmentRules_(loadEquipmentRules(source)),
      itemAmounts_(loadItemAmounts(source)),
      cospreBonuses_(loadCospreBonuses(source)),
      armorSets_(loadArmorSetTables(source, kLegacyArmorSetPrefix, kLegacyArmorSetSchema)) {
    ensurePcArmorSets(source);
}

std::shared_ptr<const ItemRow> ItemCatalog::find(std::uint64_t id) const {
    std::lock_guard lock(mutex_);
    if (prefetchEnabled_ && isWireItemId(id)) {
        const auto wireId = static_cast<std::uint32_t>(id);
        const auto known = generationRows_.find(wireId);
        if (known != generationRows_.end()) {
            if (known->second.generation != generation_) touch(wireId);
            return known->second.row;
        }
        touch(wireId);
    }
    return buildRow(id);
}

void ItemCatalog::touch(std::uint32_t id) const {
    const bool priority = priorityIds_.contains(id);
    if (priority && requestQueue_.size() >= kMaxRequests && !requestedIds_.contains(id)) {
        // Make room by dropping the newest id that is not the player's own.
        for (auto it = requestQueue_.rbegin(); it != requestQueue_.rend(); ++it) {
            if (!priorityIds_.contains(*it)) {
                requestedIds_.erase(*it);
                requestQueue_.erase(std::next(it).base());
                break;
            }
        }
    }
    if (requestQueue_.size() >= kMaxRequests) return;
    if (!requestedIds_.insert(id).second) return;
    if (priority) {
        requestQueue_.push_front(id);
    } else {
        requestQueue_.push_back(id);
    }
}

std::shared_ptr<const ItemRow> ItemCatalog::buildRow(std::uint64_t id) const {
    // A cached row was completed when it was built, and the tables that
    // complete rows never change, so a hit needs nothing more.
    if (const auto* built = builtRows_.find(id)) return *built;

    auto row = std::make_shared<ItemRow>();
    if (compactItems_.find(id, *row)) {
        row->badge = itemBadge(row->name, id);
        complete(*row);
        builtRows_.insert(id, row);
        return row;
    }
    row = itemSources_.findRow(id);
    if (!row) return nullptr;
    complete(*row);
    return row;
}

void ItemCatalog::complete(ItemRow& row) const {
    if (row.icon == 0) {
        if (const auto icon = baseIcons_.find(row.id); icon != baseIcons_.end()) row.icon = icon->second;
    }
    if (!row.detailsLoaded) equipmentRules_.apply(row);
    if (!row.amountLoaded) itemAmounts_.apply(row);
    if (const auto potion = potions_.find(row.id); potion != potions_.end()) {
        row.potionSkillId = potion->second.potionSkillId;
        row.amountKind = potion->second.amountKind;
        row.amountValue = potion->second.amountValue;
        row.amountExtra = potion->second.amountExtra;
        row.amountLoaded = true;
    }
    if (row.amountKind == kCostumeAmountKind || row.id == kCostumeItem) {
        std::shared_ptr<const CospreBonus> bonus;
        if (row.id <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            if (const auto found = cospreBonuses_.find(static_cast<std::int64_t>(row.id)); found != cospreBonuses_.end()) {
                bonus = found->second;
            }
        }
        if (bonus != row.costumeBonus) row.costumeBonus = std::move(bonus);
    }
}

bool ItemCatalog::setPotion(std::uint64_t id, const PotionAmounts& amounts) const {
    std::lock_guard lock(mutex_);
    if (!find(id)) return false;
    potions_[id] = amounts;
    // Rows already handed out stay as they were; the next lookup builds the
    // row again with the potion fields.
    builtRows_.erase(id);
    return true;
}

void ItemCatalog::ensurePcArmorSets(const AssetSource& source) const {
    std::lock_guard lock(mutex_);
    if (pcArmorSetsAttempted_) return;
    pcArmorSetsAttempted_ = true;
    if (auto tables = loadPcArmorSetTables(source)) pcArmorSets_ = std::move(tables);
}

std::shared_ptr<const ArmorSetTables> ItemCatalog::pcArmorSets() const {
    std::lock_guard lock(mutex_);
    return pcArmorSets_;
}

void ItemCatalog::setPrefetch(bool enabled, std::set<std::uint32_t> priorityIds) const {
    std::lock_guard lock(mutex_);
    prefetchEnabled_ = enabled;
    priorityIds_ = std::move(priorityIds);
}

void ItemCatalog::setGeneration(std::int32_t generation) const {
    std::lock_guard lock(mutex_);
    if (generation == generation_) return;
    generation_ = generation;
    requestQueue_.clear();
    requestedIds_.clear();
    for (std::uint32_t id : priorityIds_) touch(id);
    changeCounter_.fetch_add(1);
}

void ItemCatalog::request(std::uint32_t id) const {
    std::lock_guard lock(mutex_);
    if (id == 0) return;
    const auto known = generationRows_.find(id);
    if (known == generationRows_.end() || known->second.generation != generation_) touch(id);
}

std::vector<std::uint32_t> ItemCatalog::takeRequests(std::size_t count) const {
    std::lock_guard lock(mutex_);
    std::vector<std::uint32_t> taken;
    while (taken.size() < count && !requestQueue_.empty()) {
        taken.push_back(requestQueue_.front());
        requestedIds_.erase(requestQueue_.front());
        requestQueue_.pop_front();
    }
    return taken;
}

std::string itemDisplayName(const ItemCatalog& catalog, std::uint64_t id) {
    if (id == 0) return "Empty";
    if (const auto row = catalog.find(id)) return row->name;
    return "Item #" + std::to_string(id);
}

}  // namespace qv::core
