#include "assets/items/price_table.h"

#include "assets/items/big_endian.h"
#include "assets/source/asset_source.h"

namespace qv::core {
namespace {

constexpr const char* kPricesPath = "live/npc-trade-prices.bin";
constexpr std::size_t kHeaderSize = 256;
constexpr std::size_t kRowSize = 17;
constexpr std::uint32_t kReducedDivisor = 4;
constexpr std::uint32_t kNormalDivisor = 6;
constexpr std::uint32_t kFullPrice = 1;
constexpr std::uint8_t kOverrides = 1;

}  // namespace

PriceTable::PriceTable(const AssetSource& source) : bytes_(source.read(kPricesPath)) {
    if (bytes_.size() < kHeaderSize || (bytes_.size() - kHeaderSize) % kRowSize != 0) {
        throw AssetError("NPC trade prices");
    }
}

std::size_t PriceTable::rowCount() const { return (bytes_.size() - kHeaderSize) / kRowSize; }

std::int64_t PriceTable::find(std::int64_t itemId, std::int32_t index) const {
    if (itemId < 0) return -1;
    const std::int64_t row = findBigEndianRecord(bytes_, kHeaderSize, kRowSize, static_cast<std::int64_t>(rowCount()),
                                                 static_cast<std::uint64_t>(itemId));
    if (row < 0) return -1;
    const std::size_t at = kHeaderSize + static_cast<std::size_t>(row) * kRowSize;
    const bool reduced = index >= 1 && index <= 255 && byteAt(bytes_, static_cast<std::size_t>(index)) != 0;
    const std::uint32_t divisor = reduced ? kReducedDivisor : kNormalDivisor;
    const std::uint32_t basePrice = bigEndianU32(bytes_, at + 4);
    const std::uint32_t overridePrice = bigEndianU32(bytes_, at + 13);
    if (byteAt(bytes_, at + 12) == kOverrides && overridePrice != 0) return overridePrice;
    if (bigEndianU32(bytes_, at + 8) == kFullPrice) return basePrice;
    return basePrice / divisor;
}

}  // namespace qv::core
