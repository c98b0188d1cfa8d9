#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv::core {

class AssetSource;

// The two column layouts of the armor-set tables.
inline constexpr int kLegacyArmorSetSchema = 0;
inline constexpr int kPcArmorSetSchema = 1;

// Where each form's "items.tsv", "bonuses.tsv" and "members.tsv" live.
inline constexpr const char* kLegacyArmorSetPrefix = "live/armor-set-";
inline constexpr const char* kPcArmorSetPrefix = "live/ui/lumora/armor-sets/";

struct ArmorSetItem {
    std::int32_t setId = 0;      // 100..255
    std::int32_t pieceCode = 0;  // 5..9
    bool flag = false;
    std::string text;            // legacy form only
};

struct ArmorSetBonus {
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::array<std::int32_t, 6> values{};
    std::array<std::int32_t, 23> rawValues{};  // PC form only
    std::string name;                          // PC form only
    std::vector<std::string> lines;            // PC form only

    // One display line per non-zero raw value, signed ("+12", "-3").
    void buildLines();
};

struct ArmorSetMember {
    std::int32_t pieceCode = 0;  // 5..9
    std::string text;
};

// Read-only after loading.
struct ArmorSetTables {
    int schema = kLegacyArmorSetSchema;
    std::unordered_map<std::int64_t, ArmorSetItem> setItems;
    std::map<std::int32_t, ArmorSetBonus> bonuses;                   // by bonus id
    std::map<std::int32_t, std::vector<ArmorSetMember>> members;     // by set id, file order
    std::map<std::int32_t, std::string> clientSetNames;              // PC form only
};

// Reads prefix + "items.tsv", "bonuses.tsv" and "members.tsv" in the given
// schema and checks that every set is complete. Throws AssetError.
ArmorSetTables loadArmorSetTables(const AssetSource& source, const std::string& prefix, int schema);

// The PC tables when the PC version file says "2" + LF; null when that file is
// missing or empty. Any other version throws AssetError
// "Unsupported PC armor set schema"; broken tables throw as above.
std::shared_ptr<const ArmorSetTables> loadPcArmorSetTables(const AssetSource& source);

}  // namespace qv::core
