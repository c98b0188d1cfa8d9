#include "assets/items/base_icons.h"

#include "assets/items/optional_table.h"
#include "assets/source/asset_source.h"
#include "core/text/numbers.h"
#include "core/text/table.h"

namespace qv::core {
namespace {

constexpr const char* kBaseIconsPath = "live/lumora-base-icons.tsv";

}  // namespace

BaseIcons loadBaseIcons(const AssetSource& source) {
    BaseIcons icons;
    for (const auto& row : readTableRows(readOptionalTable(source, kBaseIconsPath))) {
        if (row.size() != 2) throw AssetError("Lumora base icon map fields");
        const std::int64_t id = parseInteger(row[0]);
        const std::int32_t icon = parseInt32(row[1]);
        if (id < 1 || icon < 1 || !icons.emplace(static_cast<std::uint64_t>(id), icon).second) {
            throw AssetError("Lumora base icon map identity");
        }
    }
    return icons;
}

}  // namespace qv::core
