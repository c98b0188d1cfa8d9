#include "assets/combat/combat_catalog.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "assets/items/item_catalog.h"
#include "assets/items/item_row.h"
#include "assets/skills/skill_presentation.h"
#include "assets/source/asset_source.h"
#include "core/table/sealed_vector.h"
#include "core/text/numbers.h"
#include "core/text/table.h"

namespace qv::core {
namespace {

using Row = std::vector<std::string>;

constexpr const char* kItemSkillsPath = "live/item-skills.tsv";
constexpr const char* kPlayerSkillsPath = "live/player-skills.tsv";
constexpr const char* kNpcSkillsPath = "live/npc-skills.tsv";
constexpr const char* kSkillAreasPath = "live/skill-areas.tsv";
constexpr const char* kValetRecoveryPath = "live/valet-recovery.tsv";
constexpr const char* kValetZoneSupportPath = "live/valet-zone-support.tsv";
constexpr const char* kSkillPresentationColumnsPath = "live/skill-presentation.tsv";
constexpr const char* kRogueRulesPath = "live/rogue-rules.tsv";
constexpr const char* kFlightsPath = "live/skill-fx/flights.txt";
constexpr const char* kPotionItemsPath = "live/potion-items.tsv";
constexpr const char* kNpcNamesPath = "live/npc-names.tsv";
constexpr const char* kNpcIdentitiesPath = "live/npc-identities.tsv";
constexpr const char* kNpcRolesPath = "live/npc-roles.tsv";
constexpr const char* kWeaponsPath = "live/weapons.tsv";

constexpr std::size_t kSkillTextColumn = 26;
constexpr std::size_t kSkillSecondTextColumn = 27;
constexpr std::size_t kPotionSkillColumn = 7;
// A potion row carries a whole skill row from column 7 on; anything shorter
// would be read past its end, so it is refused with the potion table's text.
constexpr std::size_t kMinPotionColumns = kPotionSkillColumn + kSkillTextColumn + 1;
constexpr std::size_t kValetSupportColumn9 = 9;
constexpr std::int32_t kValetSupportKind = 9;
constexpr std::int32_t kValetSupportTypes[] = {0, 1, 6, 13, 15};
constexpr int kTypeColumn = 12;
constexpr int kFlightKeyColumn = 24;
constexpr int kInheritedColumn = 13;
constexpr std::int32_t kInheritingClasses[] = {4, 11, 12};
constexpr std::int32_t kInheritingNumbers[] = {554, 560};
constexpr std::int32_t kInheritedNumber = 557;
constexpr float kMinAreaOrFlight = 1.0f;
constexpr std::int32_t kRogueSharedCountKind = 2;

constexpr const char* kPotionRowShort = "potion-items satırı kısa";
constexpr const char* kZoneSupportFields = "Diviv zone support fields";
constexpr const char* kZoneSupportSkill = "Diviv zone support skill";
constexpr const char* kZoneSupportZone = "Diviv zone support zone";

std::int32_t int32At(const Row& row, std::size_t column) { return parseInt32(row.at(column)); }
float floatAt(const Row& row, std::size_t column) { return parseFloat(row.at(column)); }

template <typename T, std::size_t N>
bool isOneOf(T value, const T (&choices)[N]) {
    return std::find(std::begin(choices), std::end(choices), value) != std::end(choices);
}

// Columns first..first+25 as values, then the one or two texts.
Skill readSkill(const Row& row, std::size_t first) {
    Skill skill;
    skill.firstText = row.at(first + kSkillTextColumn);
    for (std::size_t i = 0; i < skill.values.size(); ++i) skill.values[i] = parseInt32(row[first + i]);
    if (row.size() > first + kSkillSecondTextColumn) skill.secondText = row[first + kSkillSecondTextColumn];
    return skill;
}

// The skills while the tables are applied: a replaced id keeps the position
// of its first insertion.
class SkillTableBuilder {
public:
    void put(Skill skill) {
        const auto [position, added] = index_.try_emplace(skill.id(), records_.size());
        if (added) {
            records_.push_back(std::move(skill));
        } else {
            records_[position->second] = std::move(skill);
        }
    }
    Skill* find(std::int32_t id) {
        const auto found = index_.find(id);
        return found == index_.end() ? nullptr : &records_[found->second];
    }
    std::vector<Skill>& records() { return records_; }

private:
    std::vector<Skill> records_;
    std::unordered_map<std::int32_t, std::size_t> index_;
};

class CombatTableLoader {
public:
    explicit CombatTableLoader(const AssetSource& source) : source_(source) {}

    std::vector<Row> rows(const char* path) const { return readTableRows(source_.read(path)); }
    std::vector<Row> optionalRows(const char* path) const {
        try {
            return rows(path);
        } catch (const AssetError&) {
            return {};
        }
    }

    void loadSkills(SkillTableBuilder& skills) const {
        for (const char* path : {kItemSkillsPath, kPlayerSkillsPath, kNpcSkillsPath}) {
            for (const auto& row : rows(path)) skills.put(readSkill(row, 0));
        }
    }

    void loadAreas(SkillTableBuilder& skills) const {
        for (const auto& row : rows(kSkillAreasPath)) {
            Skill* skill = skills.find(int32At(row, 0));
            if (skill == nullptr || !skill->isType10To12()) continue;
            const float valueB = floatAt(row, 2);
            const float valueA = floatAt(row, 3);
            skill->areaSkill = true;
            skill->areaValueB = std::max(valueB, kMinAreaOrFlight);
            skill->areaValueA = std::max(valueA, kMinAreaOrFlight);
        }
    }

    void loadValetRecovery(SkillTableBuilder& skills) const {
        for (const auto& row : rows(kValetRecoveryPath)) {
            Skill* skill = skills.find(int32At(row, 0));
            if (skill == nullptr) continue;
            const std::int32_t recovery = int32At(row, 1);
            const std::int32_t a = int32At(row, 2);
            const std::int32_t b = int32At(row, 3);
            if (recovery < 0 || a > 0 || b > 0) skill->recoveryValue = recovery;
        }
    }

    void loadValetZoneSupport(SkillTableBuilder& skills,
                              std::unordered_map<std::int32_t, std::set<std::int32_t>>& support) const {
        for (const auto& row : optionalRows(kValetZoneSupportPath)) {
            if (row.size() < 2) throw AssetError(kZoneSupportFields);
            const std::int32_t id = int32At(row, 0);
            const Skill* skill = skills.find(id);
            if (skill == nullptr || skill->values[kValetSupportColumn9] != kValetSupportKind ||
                !isOneOf(skill->values[kTypeColumn], kValetSupportTypes) || support.contains(id)) {
                throw AssetError(kZoneSupportSkill);
            }
            std::set<std::int32_t> zones;
            for (std::size_t i = 1; i < row.size(); ++i) {
                const std::int32_t zone = parseInt32(row[i]);
                if (zone < 1 || !zones.insert(zone).second) throw AssetError(kZoneSupportZone);
            }
            support.emplace(id, std::move(zones));
        }
    }

    void loadPresentationColumns(SkillTableBuilder& skills) const {
        for (const auto& row : rows(kSkillPresentationColumnsPath)) {
            Skill* skill = skills.find(int32At(row, 0));
            if (skill == nullptr) continue;
            const std::int32_t count = int32At(row, 7);
            for (std::size_t i = 0; i < skill->presentation.size(); ++i) skill->presentation[i] = int32At(row, 1 + i);
            skill->presentationCount = count < 2 ? 1 : count;
        }
    }

    void loadRogueRules(SkillTableBuilder& skills) const {
        for (const auto& row : rows(kRogueRulesPath)) {
            Skill* skill = skills.find(int32At(row, 0));
            if (skill == nullptr) continue;
            // Parsed whole before any of it applies.
            std::array<std::int32_t, 18> cells{};
            for (std::size_t i = 1; i < cells.size(); ++i) cells[i] = int32At(row, i);
            for (std::size_t i = 1; i <= 8; ++i) skill->values[i] = cells[i];
            skill->values[11] = cells[9];
            skill->rogueList = {cells[13], cells[10], cells[11], cells[12]};
            skill->rogueValueA = cells[14];
            skill->rogueValueB = cells[15];
            skill->values[9] = cells[16];
            skill->values[10] = cells[17];
            if (skill->values[9] == kRogueSharedCountKind) skill->presentationCount = std::max(skill->rogueValueB, 1);
        }
    }

    void loadFlights(SkillTableBuilder& skills) const {
        std::unordered_map<std::int32_t, std::vector<Skill*>> byKey;
        for (Skill& skill : skills.records()) byKey[skill.values[kFlightKeyColumn]].push_back(&skill);
        for (const auto& row : rows(kFlightsPath)) {
            const std::int32_t key = int32At(row, 0);
            const float value = std::max(floatAt(row, 1), kMinAreaOrFlight);
            const auto found = byKey.find(key);
            if (found == byKey.end()) continue;
            for (Skill* skill : found->second) skill->flightValue = value;
        }
    }

    void loadPotions(SkillTableBuilder& skills, const ItemCatalog& items) const {
        for (const auto& row : rows(kPotionItemsPath)) {
            if (row.size() < kMinPotionColumns) throw AssetError(kPotionRowShort);
            const auto itemId = static_cast<std::uint64_t>(parseInteger(row[0]));
            Skill skill = readSkill(row, kPotionSkillColumn);
            skill.recoveryValue = int32At(row, 4);
            const std::int32_t amountKind = int32At(row, 1);
            const std::int32_t amountValue = int32At(row, 2);
            const std::int32_t amountExtra = int32At(row, 3);
            const std::int32_t skillId = skill.id();
            skills.put(std::move(skill));

            items.setPotion(itemId, {skillId, amountKind, amountValue, amountExtra});
        }
    }

    void loadNpcTables(CombatCatalog& catalog) const {
        for (const auto& row : rows(kNpcNamesPath)) {
            const std::string& name = row.at(1);
            catalog.npcNames[int32At(row, 0)] = name;
        }
        for (const auto& row : rows(kNpcIdentitiesPath)) {
            if (row.size() < 3) continue;
            const auto kind = static_cast<std::uint32_t>(int32At(row, 0));
            const auto id = static_cast<std::uint32_t>(parseInteger(row[1]));
            catalog.npcIdentities[static_cast<std::int64_t>(std::uint64_t{kind} << 32 | id)] = row[2];
        }
        for (const auto& row : rows(kNpcRolesPath)) {
            const std::int32_t role = int32At(row, 1);
            catalog.npcRoles[int32At(row, 0)] = role;
        }
    }

    void loadWeapons(CombatCatalog& catalog) const {
        SealedVector<WeaponRecord> table;
        std::vector<std::int64_t> keys;
        for (const auto& row : rows(kWeaponsPath)) {
            const WeaponRecord record{int32At(row, 1), int32At(row, 2), int32At(row, 3)};
            keys.push_back(parseInteger(row[0]));
            table.add(record);
        }
        table.seal();
        const auto& pages = table.pages();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            catalog.weapons[keys[i]] = std::shared_ptr<const WeaponRecord>(pages, &(*pages)[i]);
        }
    }

private:
    const AssetSource& source_;
};

// Skills x554 and x560 of some classes borrow from x557 of their class.
void inheritFrom557(SkillTableBuilder& skills) {
    for (Skill& skill : skills.records()) {
        const std::int32_t skillClass = skill.id() / 1000;
        const std::int32_t number = skill.id() % 1000;
        if (!isOneOf(skillClass % 100, kInheritingClasses) || !isOneOf(number, kInheritingNumbers)) continue;
        const Skill* source = skills.find(skillClass * 1000 + kInheritedNumber);
        if (source == nullptr) continue;
        skill.values[kInheritedColumn] = source->values[kInheritedColumn];
        skill.presentation = source->presentation;
    }
}

}  // namespace

void CombatRuntimeBlock::bind(const void* newOwner) {
    std::lock_guard lock(mutex);
    owner = newOwner;
}

void CombatRuntimeBlock::release(const void* releasingOwner) {
    std::lock_guard lock(mutex);
    if (owner != releasingOwner) return;
    counter = 0;
    texts.clear();
    ids.clear();
    list.clear();
    generation.fetch_add(1);
}

CombatCatalog::CombatCatalog(const AssetSource& source) {
    const CombatTableLoader loader(source);
    buffEffects = loadBuffEffects(source);
    items_ = std::make_unique<ItemCatalog>(source);
    // Item details complete rows only when there is no compact item table;
    // the item catalog cannot be built without one, so there is nothing to do.

    SkillTableBuilder building;
    loader.loadSkills(building);
    loader.loadAreas(building);
    loader.loadValetRecovery(building);
    loader.loadValetZoneSupport(building, valetZoneSupport);
    loader.loadPresentationColumns(building);
    loader.loadRogueRules(building);
    loader.loadFlights(building);
    loader.loadPotions(building, *items_);
    loader.loadNpcTables(*this);
    loader.loadWeapons(*this);
    inheritFrom557(building);

    SealedVector<Skill> sealed;
    sealed.reserve(building.records().size());
    for (const Skill& skill : building.records()) sealed.add(skill);
    building = SkillTableBuilder();
    sealed.seal();
    const auto& pages = sealed.pages();
    skillOrder.reserve(pages->count);
    for (const Skill& skill : *pages) {
        skills.emplace(skill.id(), std::shared_ptr<const Skill>(pages, &skill));
        skillOrder.push_back(skill.id());
    }

    skillPresentation = loadSkillPresentation(
        source, [this](std::int32_t id) { return isKnownSkill(id); }, presentationStatus);
}

CombatCatalog::~CombatCatalog() = default;

const std::shared_ptr<const Skill>* CombatCatalog::skill(std::int32_t id) const {
    const auto found = skills.find(id);
    return found == skills.end() ? nullptr : &found->second;
}

void CombatCatalog::applyRuntimeRules(std::uint32_t version, const std::vector<RuntimeRuleEntry>& entries) const {
    std::lock_guard lock(runtimeRulesMutex_);
    if (version == 0 || version <= runtimeRulesVersion_) return;
    for (const auto& [id, stored] : skills) stored->runtimeRules->columns.store(nullptr);
    for (const auto& entry : entries) {
        if (const auto* stored = skill(entry.skillId)) {
            (*stored)->runtimeRules->columns.store(std::make_shared<const SkillRuntimeRules::Columns>(entry.columns));
        }
    }
    runtimeRulesVersion_ = version;
}

std::uint32_t CombatCatalog::runtimeRulesVersion() const {
    std::lock_guard lock(runtimeRulesMutex_);
    return runtimeRulesVersion_;
}

}  // namespace qv::core
