#include "assets/items/item_source_tables.h"

#include <exception>
#include <limits>

#include "assets/source/asset_source.h"
#include "core/text/numbers.h"
#include "core/text/table.h"

namespace qv::core {
namespace {

constexpr const char* kSourcePath = "live/item-source.tsv";
constexpr const char* kExtensionsPath = "live/item-extensions.tsv";
constexpr std::size_t kMinExtensionColumns = 55;

// An item id is a base number (a multiple of 1000) plus a suffix that picks
// the extension row of the base row's extension table.
constexpr std::uint64_t kSuffixRange = 1000;

// Base row columns read by rowFor.
constexpr std::size_t kBaseExtensionTable = 1;
constexpr std::size_t kBaseName = 2;
constexpr std::size_t kBaseDescription = 3;
constexpr std::size_t kMinSourceColumns = 4;
// Extension columns as stored (file column minus one).
constexpr std::size_t kExtensionName = 2 - 1;
constexpr std::size_t kExtensionDescription = 4 - 1;

// The extension name replaces the base name when it is the base name with
// something added after "(" or a space; otherwise it goes in front of it.
std::string combinedName(const std::string& base, const std::string& extension) {
    if (extension.empty()) return base;
    if (extension == base) return extension;
    if (extension.size() > base.size() && extension.starts_with(base) &&
        (extension[base.size()] == '(' || extension[base.size()] == ' ')) {
        return extension;
    }
    return extension + " " + base;
}

}  // namespace

ItemSourceTables::ItemSourceTables(const AssetSource& source) {
    for (auto& row : readTableRows(source.read(kSourcePath))) {
        const std::int64_t key = parseInteger(row[0]);
        sources[key] = std::move(row);
    }
    for (auto& row : readTableRows(source.read(kExtensionsPath))) {
        if (row.size() < kMinExtensionColumns) throw AssetError("Short item extension row");
        const ExtensionKey key{parseInteger(row[0]), parseInteger(row[1]), parseInteger(row[3])};
        std::vector<std::string> value(std::make_move_iterator(row.begin() + 1), std::make_move_iterator(row.end()));
        const auto [entry, added] = extensions.try_emplace(key, std::move(value));
        // try_emplace leaves `value` alone when the key is already there.
        if (!added && entry->second != value) throw AssetError("Ambiguous exact item extension identity");
    }
}

std::shared_ptr<ItemRow> ItemSourceTables::rowFor(std::uint64_t id) const {
    if (id > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return nullptr;
    const auto baseNumber = static_cast<std::int64_t>(id / kSuffixRange * kSuffixRange);
    const auto suffix = static_cast<std::int64_t>(id % kSuffixRange);
    const auto base = sources.find(baseNumber);
    if (base == sources.end()) return nullptr;
    const std::vector<std::string>& baseRow = base->second;
    if (baseRow.size() < kMinSourceColumns) throw AssetError("Short item source row");
    const std::int64_t table = parseInteger(baseRow[kBaseExtensionTable]);
    auto extension = extensions.find({table, suffix, baseNumber});
    if (extension == extensions.end()) extension = extensions.find({table, suffix, 0});
    if (extension == extensions.end() && suffix != 0) return nullptr;

    auto row = std::make_shared<ItemRow>();
    row->id = id;
    const std::vector<std::string>* extensionRow = extension == extensions.end() ? nullptr : &extension->second;
    row->name = combinedName(baseRow[kBaseName], extensionRow ? (*extensionRow)[kExtensionName] : std::string());
    row->detailText = extensionRow && !(*extensionRow)[kExtensionDescription].empty()
                          ? (*extensionRow)[kExtensionDescription]
                          : baseRow[kBaseDescription];
    return row;
}

std::shared_ptr<ItemRow> ItemSourceTables::findRow(std::uint64_t id) const {
    try {
        return rowFor(id);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace qv::core
