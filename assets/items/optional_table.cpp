#include "assets/items/optional_table.h"

#include "assets/source/asset_source.h"
#include "core/diag/log.h"

namespace qv::core {

std::string readOptionalTable(const AssetSource& source, const std::string& path) {
    try {
        return source.read(path);
    } catch (const AssetError& e) {
        pc::debugLog("ITEM_TABLE_SKIPPED path=" + path + " error=" + e.what());
        return {};
    }
}

}  // namespace qv::core
