#include <string>

#include "assets/combat/combat_catalog.h"

namespace qv::core {
namespace {

constexpr std::uint32_t kMaxOverrideId = 65535;

bool isNpcKind(std::uint32_t kind) { return kind == 1 || kind == 2; }

std::int64_t identityKey(std::uint32_t kind, std::uint32_t id) {
    return static_cast<std::int64_t>(std::uint64_t{kind} << 32 | id);
}

}  // namespace

void CombatCatalog::replaceNameOverrides(std::shared_ptr<const NameOverrides> overrides) const {
    nameOverrides_.store(std::move(overrides));
}

std::optional<std::string> CombatCatalog::nameOverride(std::uint32_t id, std::uint32_t kind) const {
    const auto overrides = nameOverrides_.load();
    if (!overrides || !isNpcKind(kind) || id < 1 || id > kMaxOverrideId) return std::nullopt;
    const auto found = overrides->find(kind << 16 | id);
    if (found == overrides->end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> CombatCatalog::nameOf(std::uint32_t id, std::uint32_t kind) const {
    if (auto name = nameOverride(id, kind)) return name;
    const auto found = npcIdentities.find(identityKey(kind, id));
    if (found == npcIdentities.end() || found->second.empty()) return std::nullopt;
    return found->second;
}

std::string CombatCatalog::plainName(std::int32_t id) const {
    const auto found = npcNames.find(id);
    return found != npcNames.end() ? found->second : "NPC #" + std::to_string(id);
}

std::uint32_t CombatCatalog::weaponTableValue(std::int64_t itemId) const {
    const auto found = weapons.find(itemId / 1000 * 1000);
    return found == weapons.end() ? 0 : static_cast<std::uint32_t>((*found->second)[2]);
}

std::string npcDisplayName(const CombatCatalog& catalog, std::uint32_t id, std::uint32_t kind) {
    if (auto name = catalog.nameOf(id, kind)) return *name;
    // An id known under the other kind is a different NPC than the plain
    // name table's entry of the same number.
    if (isNpcKind(kind) && catalog.npcIdentities.contains(identityKey(kind == 1 ? 2 : 1, id))) {
        return "NPC #" + std::to_string(id);
    }
    return catalog.plainName(static_cast<std::int32_t>(id));
}

}  // namespace qv::core
