#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/armor/armor_set_tables.h"
#include "assets/armor/cospre_bonuses.h"
#include "assets/items/base_icons.h"
#include "assets/items/built_row_cache.h"
#include "assets/items/compact_item_table.h"
#include "assets/items/equipment_rules.h"
#include "assets/items/item_amounts.h"
#include "assets/items/item_procs.h"
#include "assets/items/item_row.h"
#include "assets/items/item_source_tables.h"

namespace qv::core {

class AssetSource;

// Every item the client shows, by id. Built once from the asset source and
// then shared by the UI and the world threads: the tables never change after
// construction; the row cache, the server-supplied rows and the request queue
// change under the catalog's recursive mutex (recursive because lookups queue
// requests while they hold it). Rows are completed before they are handed
// out and are never written again, so readers may keep them past eviction.
class ItemCatalog {
public:
    static constexpr std::size_t kMaxBuiltRows = 4096;
    static constexpr std::size_t kMaxRequests = 2048;

    // Loads every item table; throws AssetError when a required table is
    // missing or any table is broken.
    explicit ItemCatalog(const AssetSource& source);
    ItemCatalog(const ItemCatalog&) = delete;
    ItemCatalog& operator=(const ItemCatalog&) = delete;

    // The row of an item, or null for an unknown one.
    std::shared_ptr<const ItemRow> find(std::uint64_t id) const;

    // The two steps of `find`; the caller holds `mutex()`.
    void touch(std::uint32_t id) const;
    std::shared_ptr<const ItemRow> buildRow(std::uint64_t id) const;

    // The amount fields and potion skill that the combat catalog's potion
    // table gives an item. They are kept beside the tables, not written into
    // a cached row, so a row rebuilt after eviction still carries them.
    struct PotionAmounts {
        std::int32_t potionSkillId = 0;
        std::int32_t amountKind = 0;
        std::int32_t amountValue = 0;
        std::int32_t amountExtra = 0;
    };
    // Applies to an item that has a row; false (and nothing kept) otherwise.
    bool setPotion(std::uint64_t id, const PotionAmounts& amounts) const;

    // Loads the PC armor sets on the first call only; later calls do nothing.
    void ensurePcArmorSets(const AssetSource& source) const;

    std::recursive_mutex& mutex() const { return mutex_; }

    // Item prefetch control of the world shell: while enabled, lookups of
    // items without a row of the current data generation queue a metadata
    // request; priority ids (the player's own items) go to the front.
    void setPrefetch(bool enabled, std::set<std::uint32_t> priorityIds) const;
    // A new data generation empties the queue and queues the priority ids again.
    void setGeneration(std::int32_t generation) const;
    // Queues the id unless a row of the current generation is known.
    void request(std::uint32_t id) const;
    // Takes up to `count` ids off the front of the request queue.
    std::vector<std::uint32_t> takeRequests(std::size_t count) const;
    std::int64_t changeCounter() const { return changeCounter_.load(); }

    const CompactItemTable& compactItems() const { return compactItems_; }
    const ItemSourceTables& itemSources() const { return itemSources_; }
    const BaseIcons& baseIcons() const { return baseIcons_; }
    const ItemProcs& itemProcs() const { return itemProcs_; }
    const EquipmentRules& equipmentRules() const { return equipmentRules_; }
    const ItemAmounts& itemAmounts() const { return itemAmounts_; }
    const CospreBonuses& cospreBonuses() const { return cospreBonuses_; }
    const ArmorSetTables& armorSets() const { return armorSets_; }
    // Null until loaded (and when the data has no PC armor sets).
    std::shared_ptr<const ArmorSetTables> pcArmorSets() const;

private:
    struct GenerationRow {
        std::shared_ptr<const ItemRow> row;
        std::int32_t generation = 0;
    };

    void complete(ItemRow& row) const;

    // Filled from the item metadata replies of the current session.
    mutable std::unordered_map<std::uint32_t, GenerationRow> generationRows_;
    mutable std::deque<std::uint32_t> requestQueue_;
    mutable std::set<std::uint32_t> requestedIds_;
    mutable std::set<std::uint32_t> priorityIds_;
    mutable bool prefetchEnabled_ = false;
    mutable std::int32_t generation_ = 0;
    mutable std::atomic<std::int64_t> changeCounter_{0};
    mutable std::recursive_mutex mutex_;
    // Rows built from the compact table, in the order they were built.
    mutable BuiltRowCache builtRows_{kMaxBuiltRows};
    mutable std::unordered_map<std::uint64_t, PotionAmounts> potions_;

    CompactItemTable compactItems_;
    ItemSourceTables itemSources_;
    BaseIcons baseIcons_;
    ItemProcs itemProcs_;
    EquipmentRules equipmentRules_;
    ItemAmounts itemAmounts_;
    CospreBonuses cospreBonuses_;
    ArmorSetTables armorSets_;
    mutable std::shared_ptr<const ArmorSetTables> pcArmorSets_;
    mutable bool pcArmorSetsAttempted_ = false;
};

// The name to show for an item: "Empty" for id 0, the catalog's name, or
// "Item #" and the id for an unknown item.
std::string itemDisplayName(const ItemCatalog& catalog, std::uint64_t id);

}  // namespace qv::core
