#include "assets/items/base_icons.h"

#include <algorithm>

#include "assets/items/optional_table.h"
#include "assets/items/table_row_views.h"
#include "assets/source/asset_source.h"
#include "core/text/numbers.h"

namespace qv::core {
namespace {

constexpr const char* kBaseIconsPath = "live/lumora-base-icons.tsv";

}  // namespace

BaseIcons loadBaseIcons(const AssetSource& source) {
    BaseIcons icons;
    const std::string text = readOptionalTable(source, kBaseIconsPath);
    icons.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    forEachTableRow(text, [&icons](std::span<const std::string_view> row) {
        if (row.size() != 2) throw AssetError("Lumora base icon map fields");
        const std::int64_t id = parseInteger(row[0]);
        const std::int32_t icon = parseInt32(row[1]);
        if (id < 1 || icon < 1 || !icons.emplace(static_cast<std::uint64_t>(id), icon).second) {
            throw AssetError("Lumora base icon map identity");
        }
    });
    return icons;
}

}  // namespace qv::core
