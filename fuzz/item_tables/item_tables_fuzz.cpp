#include <cstddef>
#include <cstdint>
#include <string>

#include "assets/items/compact_item_table.h"
#include "assets/items/equipment_rules.h"
#include "assets/items/item_amounts.h"
#include "assets/items/item_row.h"
#include "assets/source/asset_source.h"

// The first byte names the table, the rest is the file. A table that loads
// is then asked for a spread of ids, so its row decoding is fuzzed too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::uint64_t ids[] = {0, 1, 2, 1000, 1001, 65535, 100000000, 0xFFFFFFFFull, 0x100000000ull};
    try {
        qv::core::ItemRow row;
        switch (data[0] % 3) {
            case 0: {
                const qv::core::CompactItemTable table(std::move(bytes));
                for (std::uint64_t id : ids) table.find(id, row);
                break;
            }
            case 1: {
                const qv::core::EquipmentRules rules(std::move(bytes));
                for (std::uint64_t id : ids) {
                    row.id = id;
                    rules.apply(row);
                }
                break;
            }
            default: {
                const qv::core::ItemAmounts amounts(std::move(bytes));
                for (std::uint64_t id : ids) {
                    row.id = id;
                    amounts.apply(row);
                }
                break;
            }
        }
    } catch (const qv::core::AssetError&) {
    }
    return 0;
}
