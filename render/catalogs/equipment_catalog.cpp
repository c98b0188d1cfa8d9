#include "render/catalogs/equipment_catalog.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "core/crypto/fnv1a.h"
#include "render/catalogs/token_stream.h"
#include "render/formats/asset_path.h"

namespace m3 {
namespace {

constexpr const char* kEquipmentPath = "live/equipment.txt";
constexpr const char* kAnimatedEquipmentPath = "live/equipment-animated.txt";
constexpr const char* kAnimatedRecipesPath = "live/animated-weapons.txt";
constexpr const char* kFxHullsPath = "live/animated-weapon-fx-hulls.txt";
constexpr const char* kRequirementsPath = "live/equipment-required.txt";
constexpr const char* kRobesPath = "live/equipment-robes.txt";
constexpr const char* kWeaponsPath = "live/weapons.tsv";
constexpr const char* kRebirthItemsPath = "live/rebirth-items.txt";

constexpr const char* kFxHullFolder = "live/animated-weapon-fx-hulls/";
constexpr int kRecipeTransformFloats = 16;
constexpr std::int32_t kMaxRebirthLevel = 50;

// An animated recipe as the bindings and hull rows name it.
using RecipeIdentity = std::tuple<std::uint32_t, std::int32_t, std::int32_t, std::int32_t, std::string>;
using RecipeSet = std::set<RecipeIdentity>;

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

void addEntry(EquipmentCatalog& catalog, EquipmentEntry entry) {
    const std::uint64_t key = qv::render::raceItemKey(entry.race, entry.item);
    catalog.entryIndex[key].push_back(static_cast<std::uint32_t>(catalog.entries.size()));
    catalog.entries.push_back(std::move(entry));
}

// A file that may be absent: a loader failure reads as no bytes.
std::vector<std::uint8_t> readOptional(const AssetLoader& loader, const char* path) {
    try {
        return loader(path);
    } catch (const std::exception&) {
        return {};
    }
}

// False when the entry limit was reached.
bool readEquipment(EquipmentCatalog& catalog, const AssetLoader& loader) {
    TokenStream tokens(loader(kEquipmentPath));
    EquipmentEntry entry;
    while (tokens.group(entry.item, entry.race, entry.slot, entry.bone, entry.part, entry.path) ==
           TokenStream::Group::kRead) {
        if (catalog.entries.size() >= kMaxEquipmentEntries) return false;
        addEntry(catalog, entry);
    }
    return true;
}

RecipeSet readRecipes(const AssetLoader& loader) {
    TokenStream tokens(loader(kAnimatedRecipesPath));
    RecipeSet recipes;
    RecipeIdentity recipe;
    auto& [item, race, slot, bone, name] = recipe;
    for (;;) {
        const TokenStream::Group group = tokens.group(item, race, slot, bone, name);
        if (group == TokenStream::Group::kEnd) break;
        if (group == TokenStream::Group::kStopped) fail("Truncated own animated recipes");
        // The transform is checked, not kept: the cosmetics read it for themselves.
        for (int i = 0; i < kRecipeTransformFloats; ++i) {
            float value = 0;
            if (!tokens.read(value) || !std::isfinite(value)) fail("Invalid own animated transform");
        }
        recipes.insert(recipe);
    }
    return recipes;
}

void readBindings(EquipmentCatalog& catalog, TokenStream& tokens, const RecipeSet& recipes) {
    EquipmentEntry entry;
    entry.animated = true;
    std::string recipe;
    for (;;) {
        const TokenStream::Group group =
            tokens.group(entry.item, entry.race, entry.slot, entry.bone, entry.part, entry.path, recipe);
        if (group == TokenStream::Group::kEnd) break;
        if (group == TokenStream::Group::kStopped) fail("Truncated exact animated equipment bindings");
        const bool accepted = catalog.entries.size() < kMaxEquipmentEntries && entry.race >= 1 &&
                              (entry.slot == 6 || entry.slot == 8) &&
                              recipes.contains({entry.item, entry.race, entry.slot, entry.bone, recipe});
        if (!accepted) fail("Unmatched exact animated equipment binding");
        addEntry(catalog, entry);
    }
}

void applyHullRow(EquipmentCatalog& catalog, const RecipeSet& recipes, const std::string& line) {
    std::istringstream row(line);
    row.imbue(std::locale::classic());
    std::uint32_t item = 0;
    std::int32_t race = 0, slot = 0, bone = 0;
    std::string recipe, hull, extra;
    if (!(row >> item >> race >> slot >> bone >> recipe >> hull)) fail("Truncated animated FX hull row");
    if (row >> extra) fail("Trailing animated FX hull row data");
    if (!recipes.contains({item, race, slot, bone, recipe})) fail("Unmatched animated FX hull identity");
    if (!qv::core::checkAssetPath(hull).starts_with(kFxHullFolder)) fail("Unmatched animated FX hull identity");
    const auto found = catalog.entryIndex.find(qv::render::raceItemKey(race, item));
    if (found == catalog.entryIndex.end()) fail("Missing animated FX hull equipment row");
    bool matched = false;
    for (std::uint32_t index : found->second) {
        EquipmentEntry& entry = catalog.entries[index];
        if (!entry.animated || entry.slot != slot || entry.bone != bone) continue;
        if (!entry.fxHull.empty() && entry.fxHull != hull) fail("Conflicting animated FX hull");
        entry.fxHull = hull;
        matched = true;
    }
    if (!matched) fail("Animated FX hull slot/bone mismatch");
}

void readHulls(EquipmentCatalog& catalog, const std::vector<std::uint8_t>& bytes, const RecipeSet& recipes) {
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(text, line)) {
        if (line.find_first_not_of(" \t\r\v\f") == std::string::npos) continue;
        applyHullRow(catalog, recipes, line);
    }
    if (text.bad() || !text.eof()) fail("Truncated animated FX hull bindings");
}

void readAnimated(EquipmentCatalog& catalog, const AssetLoader& loader) {
    const std::vector<std::uint8_t> bindings = readOptional(loader, kAnimatedEquipmentPath);
    if (bindings.empty()) return;
    const RecipeSet recipes = readRecipes(loader);
    TokenStream tokens(bindings);
    readBindings(catalog, tokens, recipes);
    const std::vector<std::uint8_t> hulls = readOptional(loader, kFxHullsPath);
    if (!hulls.empty()) readHulls(catalog, hulls, recipes);
}

void readRequirements(EquipmentCatalog& catalog, const AssetLoader& loader) {
    TokenStream tokens(loader(kRequirementsPath));
    std::uint32_t item = 0;
    std::int32_t race = 0;
    std::int32_t slot = 0;
    AppearanceRequirement requirement;
    for (;;) {
        const TokenStream::Group group = tokens.group(item, race, slot, requirement.part, requirement.path);
        if (group == TokenStream::Group::kEnd) break;
        if (group == TokenStream::Group::kStopped) fail("Truncated Lumora appearance requirements");
        if (race < 1 || std::uint32_t(slot) >= std::uint32_t(kEquipmentSlots)) {
            fail("Invalid Lumora appearance requirement");
        }
        requirement.slot = std::uint32_t(slot);
        catalog.requirements[qv::render::raceItemKey(race, item)].push_back(requirement);
    }
}

void readRobes(EquipmentCatalog& catalog, const AssetLoader& loader) {
    TokenStream tokens(loader(kRobesPath));
    std::uint32_t item = 0;
    while (tokens.read(item)) catalog.robes.insert(item);
}

void readWeapons(EquipmentCatalog& catalog, const AssetLoader& loader) {
    TokenStream tokens(loader(kWeaponsPath));
    std::uint32_t item = 0;
    std::int32_t ignoredA = 0, ignoredB = 0, value = 0;
    while (tokens.group(item, ignoredA, ignoredB, value) == TokenStream::Group::kRead) {
        catalog.weaponValues.emplace(item, value);
    }
}

}  // namespace

std::size_t RaceItemKeyHash::operator()(std::uint64_t key) const noexcept {
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = std::uint8_t(key >> (8 * i));
    return static_cast<std::size_t>(qv::core::fnv1a64(bytes, sizeof bytes));
}

bool loadEquipmentCatalog(EquipmentCatalog& catalog, const AssetLoader& loader) {
    catalog = EquipmentCatalog{};
    if (!readEquipment(catalog, loader)) return false;
    readAnimated(catalog, loader);
    readRequirements(catalog, loader);
    readRobes(catalog, loader);
    readWeapons(catalog, loader);
    catalog.estimatedBytes = estimateCatalogBytes(catalog);
    return catalog.estimatedBytes <= kMaxEquipmentCatalogBytes;
}

std::uint64_t estimateCatalogBytes(const EquipmentCatalog& catalog) {
    std::uint64_t bytes = 8 * ((std::uint64_t(catalog.entries.capacity()) + 2) * 15 +
                               catalog.weaponValues.bucket_count() + catalog.entryIndex.bucket_count());
    for (const EquipmentEntry& entry : catalog.entries) {
        bytes += 3 + entry.part.capacity() + entry.path.capacity() + entry.fxHull.capacity();
    }
    for (const auto& [key, indices] : catalog.entryIndex) bytes += 64 + 8 * std::uint64_t(indices.capacity());
    bytes += 8 * std::uint64_t(catalog.requirements.bucket_count());
    for (const auto& [key, list] : catalog.requirements) {
        bytes += 64 + 72 * std::uint64_t(list.capacity());
        for (const AppearanceRequirement& requirement : list) {
            bytes += 2 + requirement.part.capacity() + requirement.path.capacity();
        }
    }
    return bytes + 36 * std::uint64_t(catalog.robes.size()) + 40 * std::uint64_t(catalog.weaponValues.size());
}

RebirthLevels loadRebirthLevels(const AssetLoader& loader) {
    TokenStream tokens(loader(kRebirthItemsPath));
    RebirthLevels levels;
    std::uint32_t item = 0;
    std::int32_t level = 0;
    while (tokens.group(item, level) == TokenStream::Group::kRead) {
        if (level >= 1 && level <= kMaxRebirthLevel) levels[item] = level;
    }
    return levels;
}

}  // namespace m3
