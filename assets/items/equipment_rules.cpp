#include "assets/items/equipment_rules.h"

#include "assets/items/big_endian.h"
#include "assets/items/item_row.h"
#include "assets/source/asset_source.h"

namespace qv::core {
namespace {

constexpr const char* kEquipmentRulesPath = "live/equipment-rules.bin";
constexpr std::string_view kMagic = "QVEQ";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kRecordSize = 16;
constexpr std::int32_t kMaxRecords = 1000000;

constexpr const char* kInvalidRules = "Geçersiz ekipman kuralları";

}  // namespace

EquipmentRules::EquipmentRules(std::string fileBytes) {
    const std::string_view bytes = fileBytes;
    if (bytes.size() < 4 || bytes.substr(0, 4) != kMagic) throw AssetError(kInvalidRules);
    if (bytes.size() < 8 || bigEndianU32(bytes, 4) != kVersion) throw AssetError(kInvalidRules);
    if (bytes.size() < kHeaderSize) throw AssetError(kInvalidRules);
    const auto count = static_cast<std::int32_t>(bigEndianU32(bytes, 8));
    if (count < 1 || count > kMaxRecords) throw AssetError("Geçersiz item sayısı");
    const std::size_t expected = kHeaderSize + kRecordSize * static_cast<std::size_t>(count);
    if (bytes.size() < expected) throw AssetError(kInvalidRules);
    if (bytes.size() > expected) throw AssetError("Fazla ekipman verisi");
    for (std::size_t i = 1; i < static_cast<std::size_t>(count); ++i) {
        const std::size_t at = kHeaderSize + i * kRecordSize;
        if (bigEndianU32(bytes, at) <= bigEndianU32(bytes, at - kRecordSize)) {
            throw AssetError("Sırasız ekipman verisi");
        }
    }
    bytes_ = std::move(fileBytes);
    count_ = count;
    ids_ = IdRangeIndex(static_cast<std::uint64_t>(count_), [this](std::uint64_t i) {
        return bigEndianU32(bytes_, kHeaderSize + static_cast<std::size_t>(i) * kRecordSize);
    });
}

void EquipmentRules::apply(ItemRow& row) const {
    const IdRangeIndex::Entries entries = ids_.entries(row.id);
    const std::int64_t index =
        findBigEndianRecord(bytes_, kHeaderSize, kRecordSize, static_cast<std::int64_t>(entries.first),
                            static_cast<std::int64_t>(entries.end), row.id);
    row.equipmentRuleFound = index >= 0;
    if (index >= 0) {
        const std::string_view record =
            std::string_view(bytes_).substr(kHeaderSize + static_cast<std::size_t>(index) * kRecordSize, kRecordSize);
        row.amountKind = byteAt(record, 4);
        row.column2 = byteAt(record, 5);
        row.detailValues[9] = byteAt(record, 6);
        row.detailValues[10] = byteAt(record, 7);
        row.columns4to9[0] = byteAt(record, 8);
        row.ruleValue = byteAt(record, 9);
        for (std::size_t k = 1; k <= 5; ++k) row.columns4to9[k] = byteAt(record, 9 + k);
        row.ruleExtra = byteAt(record, 15);
    }
    row.detailsLoaded = true;
}

EquipmentRules loadEquipmentRules(const AssetSource& source) { return EquipmentRules(source.read(kEquipmentRulesPath)); }

}  // namespace qv::core
