#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/combat/effect_spec.h"
#include "assets/combat/skill.h"

namespace qv::core {

class AssetSource;
class ItemCatalog;
struct SkillPresentationTable;

// Three integers of a "live/weapons.tsv" row: its columns 1, 2 and 3.
using WeaponRecord = std::array<std::int32_t, 3>;

// Session-bound scratch state of the world shell. The catalog only creates
// it empty; the world shell binds it to its session, fills it and releases it.
struct CombatRuntimeBlock {
    std::mutex mutex;
    const void* owner = nullptr;
    std::int64_t counter = 0;
    std::atomic<std::uint64_t> generation{0};
    std::unordered_map<std::int64_t, std::string> texts;
    std::set<std::int64_t> ids;
    std::vector<std::int64_t> list;

    void bind(const void* newOwner);
    // Empties the block when `releasingOwner` holds it; anyone else changes nothing.
    void release(const void* releasingOwner);
};

// A server override of columns 1 to 12 of one skill.
struct RuntimeRuleEntry {
    std::int32_t skillId = 0;
    SkillRuntimeRules::Columns columns{};
};

// The read-only combat data: skills with their presentation, area, flight and
// recovery values, valet zone support, NPC names, identities and roles,
// weapons, buff effects, the item catalog and the skill presentation table.
// Built once and shared as a pointer to const; afterwards only the skills'
// runtime rules, the name overrides and the runtime block change, each
// through its own atomic pointer or mutex.
class CombatCatalog {
public:
    using NameOverrides = std::map<std::uint32_t, std::string>;  // kind << 16 | id

    // Reads every table through `source`; throws on any failure (AssetError,
    // the integer parsers' errors, std::out_of_range for a short row).
    explicit CombatCatalog(const AssetSource& source);
    ~CombatCatalog();
    CombatCatalog(const CombatCatalog&) = delete;
    CombatCatalog& operator=(const CombatCatalog&) = delete;

    // The stored pointer of a skill, or null. Wait-free; copy the pointer to
    // keep the record.
    const std::shared_ptr<const Skill>* skill(std::int32_t id) const;
    bool isKnownSkill(std::int32_t id) const { return skill(id) != nullptr; }

    // Replaces every skill's runtime rules when `version` is newer than the
    // last one applied: all overrides are dropped, then the listed skills
    // that exist get theirs.
    void applyRuntimeRules(std::uint32_t version, const std::vector<RuntimeRuleEntry>& entries) const;
    std::uint32_t runtimeRulesVersion() const;

    // Swaps in a new name override table as a whole (null clears it).
    void replaceNameOverrides(std::shared_ptr<const NameOverrides> overrides) const;
    std::optional<std::string> nameOverride(std::uint32_t id, std::uint32_t kind) const;
    // The override, else a non-empty identity text of (kind, id).
    std::optional<std::string> nameOf(std::uint32_t id, std::uint32_t kind) const;
    // The plain NPC name, else "NPC #" and the id.
    std::string plainName(std::int32_t id) const;
    // Column 3 of the weapon row of the item's base id (the id with its last
    // three decimal digits zero), or 0.
    std::uint32_t weaponTableValue(std::int64_t itemId) const;

    ItemCatalog& items() const { return *items_; }

    BuffEffects buffEffects;
    std::unordered_map<std::int32_t, std::set<std::int32_t>> valetZoneSupport;
    std::unordered_map<std::int32_t, std::shared_ptr<const Skill>> skills;
    std::vector<std::int32_t> skillOrder;  // first-insertion order of `skills`
    std::unordered_map<std::int32_t, std::string> npcNames;
    std::unordered_map<std::int64_t, std::string> npcIdentities;  // kind << 32 | id
    std::unordered_map<std::int32_t, std::int32_t> npcRoles;
    std::unordered_map<std::int64_t, std::shared_ptr<const WeaponRecord>> weapons;
    mutable CombatRuntimeBlock runtimeBlock;
    std::shared_ptr<const SkillPresentationTable> skillPresentation;
    std::string presentationStatus;  // why skillPresentation is null, else empty

private:
    mutable std::atomic<std::shared_ptr<const NameOverrides>> nameOverrides_;
    std::unique_ptr<ItemCatalog> items_;
    mutable std::recursive_mutex runtimeRulesMutex_;
    mutable std::uint32_t runtimeRulesVersion_ = 0;
};

// The name to show for an NPC of kind 1 or 2.
std::string npcDisplayName(const CombatCatalog& catalog, std::uint32_t id, std::uint32_t kind);

}  // namespace qv::core
