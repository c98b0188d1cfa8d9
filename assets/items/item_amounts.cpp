#include "assets/items/item_amounts.h"

#include <limits>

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
    const auto idAt = [this](std::uint64_t i) {
        return bigEndianU32(bytes_, static_cast<std::size_t>(i) * kRecordSize);
    };
    const std::uint64_t records = count();
    bool ascending = records <= std::numeric_limits<std::uint32_t>::max();
    for (std::uint64_t i = 1; ascending && i < records; ++i) ascending = idAt(i - 1) < idAt(i);
    // A table out of order keeps being searched whole, so that it finds
    // exactly what it always found.
    if (ascending) ids_ = IdRangeIndex(records, idAt);
}

std::size_t ItemAmounts::count() const { return bytes_.size() / kRecordSize; }

void ItemAmounts::apply(ItemRow& row) const {
    if (row.amountLoaded) return;
    std::int64_t first = 0;
    std::int64_t end = static_cast<std::int64_t>(count());
    if (ids_) {
        const IdRangeIndex::Entries entries = ids_->entries(row.id);
        first = static_cast<std::int64_t>(entries.first);
        end = static_cast<std::int64_t>(entries.end);
    }
    const std::int64_t index = findBigEndianRecord(bytes_, 0, kRecordSize, first, end, row.id);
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
