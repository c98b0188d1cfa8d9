#include "protocol/feature/trade_request_bodies.h"

#include "protocol/wire/writer.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint8_t kCoinSlot = 255;
constexpr std::int32_t kFirstBagSlot = 14;

}  // namespace

void writeTradeAsk(Writer& writer, std::uint16_t targetId) { writer.u16(targetId); }

void writeTradeAnswer(Writer& writer, bool accept) { writer.u8(accept ? 1 : 0); }

void writeTradeAddItem(Writer& writer, std::int32_t bagSlot, std::int64_t itemId, std::uint32_t count) {
    const std::uint8_t slot =
        itemId == kCoinItemId ? kCoinSlot : static_cast<std::uint8_t>(bagSlot - kFirstBagSlot);
    writer.u8(slot).u32(static_cast<std::uint32_t>(itemId)).u32(count);
}

void writeTradeHandlerReply(Writer& writer) { writer.u8(0); }

}  // namespace qv::core::protocol
