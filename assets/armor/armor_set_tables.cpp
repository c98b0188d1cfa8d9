#include "assets/armor/armor_set_tables.h"

#include <algorithm>
#include <string_view>

#include "assets/source/asset_source.h"
#include "core/diag/log.h"
#include "core/text/numbers.h"
#include "core/text/table.h"

namespace qv::core {
namespace {

constexpr const char* kPcVersionPath = "live/ui/lumora/armor-sets/version";
constexpr std::string_view kPcVersion = "2\n";

constexpr std::size_t kLegacyItemFields = 5;
constexpr std::size_t kPcItemFields = 4;
constexpr std::size_t kLegacyBonusFields = 9;
constexpr std::size_t kPcBonusFields = 25;
constexpr std::size_t kLegacyMemberFields = 3;
constexpr std::size_t kPcMemberFields = 4;

constexpr std::int32_t kMinSetId = 100;
constexpr std::int32_t kMaxSetId = 255;
constexpr std::int32_t kMinPieceCode = 5;
constexpr std::int32_t kMaxPieceCode = 9;
constexpr std::size_t kPiecesPerSet = 5;

// A bonus id is set id * 10000 + the OR of the masks of its required pieces
// (5 -> 0x10, 6 -> 0x200, 7 -> 0x2, 8 -> 0x800, 9 -> 0x1000).
constexpr std::int32_t kBonusIdSetFactor = 10000;
constexpr std::int32_t kAllPieceMasks = 0x1A12;
constexpr std::int32_t kFullSetSteps[] = {530, 2578, 6674};  // pieces 5-7, 5-8, 5-9

// In the PC bonus row, raw value k sits in field k + 1; `first`, `second`
// and the six `values` are fields 1, 2 and 9-14.
constexpr std::size_t kPcFirstValueField = 9;

bool inRange(std::int32_t value, std::int32_t low, std::int32_t high) { return value >= low && value <= high; }

std::vector<std::vector<std::string>> fieldRows(const AssetSource& source, const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : splitLines(source.read(path))) rows.push_back(splitFields(line, true));
    return rows;
}

void readItems(const AssetSource& source, const std::string& prefix, ArmorSetTables& tables) {
    const bool pc = tables.schema == kPcArmorSetSchema;
    for (const auto& fields : fieldRows(source, prefix + "items.tsv")) {
        if (fields.size() != (pc ? kPcItemFields : kLegacyItemFields)) throw AssetError("Armor set item metadata");
        const std::int64_t itemId = parseInteger(fields[0]);
        ArmorSetItem item;
        item.setId = parseInt32(fields[1]);
        item.pieceCode = parseInt32(fields[2]);
        const std::string& flag = fields[3];
        if (!inRange(item.setId, kMinSetId, kMaxSetId) || !inRange(item.pieceCode, kMinPieceCode, kMaxPieceCode) ||
            (flag != "0" && flag != "1")) {
            throw AssetError("Invalid armor set piece");
        }
        item.flag = flag == "1";
        if (!pc) item.text = fields[4];
        if (!tables.setItems.emplace(itemId, std::move(item)).second) throw AssetError("Duplicate armor set item");
    }
}

bool isExactBonusId(std::int32_t bonusId) {
    const std::int32_t setId = bonusId / kBonusIdSetFactor;
    const std::int32_t mask = bonusId % kBonusIdSetFactor;
    return inRange(setId, kMinSetId, kMaxSetId) && mask != 0 && (mask & ~kAllPieceMasks) == 0;
}

void readBonuses(const AssetSource& source, const std::string& prefix, ArmorSetTables& tables) {
    const bool pc = tables.schema == kPcArmorSetSchema;
    for (const auto& fields : fieldRows(source, prefix + "bonuses.tsv")) {
        if (fields.size() != (pc ? kPcBonusFields : kLegacyBonusFields)) throw AssetError("Armor set bonus metadata");
        const std::int32_t bonusId = parseInt32(fields[0]);
        ArmorSetBonus bonus;
        if (pc) {
            for (std::size_t k = 0; k < bonus.rawValues.size(); ++k) bonus.rawValues[k] = parseInt32(fields[k + 1]);
            bonus.first = bonus.rawValues[0];
            bonus.second = bonus.rawValues[1];
            for (std::size_t k = 0; k < bonus.values.size(); ++k) {
                bonus.values[k] = bonus.rawValues[kPcFirstValueField - 1 + k];
            }
            bonus.name = fields[24];
            if (!isExactBonusId(bonusId) || bonus.name.empty()) throw AssetError("Invalid exact set bonus identity");
            bonus.buildLines();
        } else {
            bonus.first = parseInt32(fields[1]);
            bonus.second = parseInt32(fields[2]);
            for (std::size_t k = 0; k < bonus.values.size(); ++k) bonus.values[k] = parseInt32(fields[3 + k]);
        }
        if (!tables.bonuses.emplace(bonusId, std::move(bonus)).second) throw AssetError("Duplicate armor set bonus");
    }
}

void readMembers(const AssetSource& source, const std::string& prefix, ArmorSetTables& tables) {
    const bool pc = tables.schema == kPcArmorSetSchema;
    for (const auto& fields : fieldRows(source, prefix + "members.tsv")) {
        if (fields.size() != (pc ? kPcMemberFields : kLegacyMemberFields) || fields[2].empty()) {
            throw AssetError("Armor set member metadata");
        }
        const std::int32_t setId = parseInt32(fields[0]);
        const std::int32_t pieceCode = parseInt32(fields[1]);
        if (pc) {
            const auto [name, added] = tables.clientSetNames.emplace(setId, fields[3]);
            if (!added && name->second != fields[3]) throw AssetError("Conflicting client set name");
        }
        auto& members = tables.members[setId];
        const bool repeated = std::any_of(members.begin(), members.end(),
                                          [&](const ArmorSetMember& m) { return m.pieceCode == pieceCode; });
        if (!inRange(pieceCode, kMinPieceCode, kMaxPieceCode) || repeated) throw AssetError("Invalid armor set member");
        members.push_back({pieceCode, fields[2]});
    }
}

void checkComplete(const ArmorSetTables& tables) {
    for (const auto& [itemId, item] : tables.setItems) {
        const auto members = tables.members.find(item.setId);
        if (members == tables.members.end()) throw AssetError("Missing armor set members");
        if (members->second.size() != kPiecesPerSet) throw AssetError("Incomplete armor set members");
        if (tables.schema == kLegacyArmorSetSchema) {
            for (std::int32_t step : kFullSetSteps) {
                if (!tables.bonuses.contains(item.setId * kBonusIdSetFactor + step)) {
                    throw AssetError("Incomplete armor set bonus");
                }
            }
        }
    }
}

}  // namespace

void ArmorSetBonus::buildLines() {
    lines.clear();
    for (std::int32_t value : rawValues) {
        if (value == 0) continue;
        lines.push_back(value > 0 ? "+" + std::to_string(value) : std::to_string(value));
    }
}

ArmorSetTables loadArmorSetTables(const AssetSource& source, const std::string& prefix, int schema) {
    ArmorSetTables tables;
    tables.schema = schema;
    readItems(source, prefix, tables);
    readBonuses(source, prefix, tables);
    readMembers(source, prefix, tables);
    checkComplete(tables);
    return tables;
}

std::shared_ptr<const ArmorSetTables> loadPcArmorSetTables(const AssetSource& source) {
    std::string version;
    try {
        version = source.read(kPcVersionPath);
    } catch (const AssetError& e) {
        // The legacy sets serve alone; say once why the PC ones are absent.
        pc::debugLog(std::string("PC_ARMOR_SETS_SKIPPED error=") + e.what());
        return nullptr;
    }
    if (version.empty()) return nullptr;
    if (version != kPcVersion) throw AssetError("Unsupported PC armor set schema");
    return std::make_shared<const ArmorSetTables>(loadArmorSetTables(source, kPcArmorSetPrefix, kPcArmorSetSchema));
}

}  // namespace qv::core
