#include "assets/items/item_amounts.h"

#include "assets/items/big_endian.h"
#include "assets/items/item_row.h"
#include "assets/source/asset_source.h"

namespace qv::core {
namespace {

constexpr const char* kItemAmountsPath = "live/item-amounts.bin";
constexpr std::size_t kRecordSize = 8;

}  // namespace

ItemAmounts::ItemAmounts(std::string fileBytes) : bytes_(std::move(fileBytes)) {
    if (bytes_.size() % kRecordSize != 0) throw AssetError("ITEM amount metadata");
}

std::size_t ItemAmounts::count() const { return bytes_.size() / kRecordSize; }

void ItemAmounts::apply(ItemRow& row) const {
    if (row.amountLoaded) return;
    const std::int64_t index =
        findBigEndianRecord(bytes_, 0, kRecordSize, static_cast<std::int64_t>(count()), row.id);
    if (index >= 0) {
        const std::size_t at = static_cast<std::size_t>(index) * kRecordSize;
        row.amountKind = byteAt(bytes_, at + 4);
        row.amountValue = byteAt(bytes_, at + 5);
        row.amountExtra = bigEndianU16(bytes_, at + 6);
    }
    row.amountLoaded = true;
}

ItemAmounts loadItemAmounts(const AssetSource& source) { return ItemAmounts(source.read(kItemAmountsPath)); }

}  // namespace qv::core
