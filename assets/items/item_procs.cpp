#include "assets/items/item_procs.h"

#include <limits>

#include "assets/items/optional_table.h"
#include "assets/source/asset_source.h"
#include "core/text/numbers.h"
#include "core/text/table.h"

namespace qv::core {
namespace {

constexpr const char* kItemProcsPath = "live/item-procs.tsv";
constexpr std::size_t kProcFields = 5;
constexpr std::int32_t kProcKinds[] = {3, 13};
constexpr std::int32_t kMinPercent = 1;
constexpr std::int32_t kMaxPercent = 100;

bool isProcKind(std::int32_t kind) { return kind == kProcKinds[0] || kind == kProcKinds[1]; }

}  // namespace

ItemProcs loadItemProcs(const AssetSource& source) {
    ItemProcs procs;
    for (const auto& row : readTableRows(readOptionalTable(source, kItemProcsPath))) {
        if (row.size() != kProcFields || row[4].empty()) throw AssetError("Item proc fields");
        const std::int64_t id = parseInteger(row[0]);
        ItemProc proc{parseInt32(row[1]), parseInt32(row[2]), parseInt32(row[3]), row[4]};
        const bool valid = id >= 1 && id <= std::numeric_limits<std::uint32_t>::max() && isProcKind(proc.kind) &&
                           kMinPercent <= proc.minimum && proc.minimum <= proc.maximum && proc.maximum <= kMaxPercent;
        if (!valid || !procs.emplace(static_cast<std::uint64_t>(id), std::move(proc)).second) {
            throw AssetError("Item proc identity");
        }
    }
    return procs;
}

}  // namespace qv::core
