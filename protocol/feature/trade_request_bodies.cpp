#include "protocol/feature/trade_request_bodies.h"

#include "core/errors/protocol_error.h"
#include "protocol/wire/writer.h"

namespace qv::core::protocol {
namespace {

constexpr std::uint8_t kCoinSlot = 255;
constexpr std::int32_t kFirstBagSlot = 14;
constexpr std::int32_t kLastBagSlot = 41;

constexpr const char* kBadSlot = "Invalid trade item slot.";

}  // namespace

void writeTradeAsk(Writer& writer, std::uint16_t targetId) { writer.u16(targetId); }

void writeTradeAnswer(Writer& writer, bool accept) { writer.u8(accept ? 1 : 0); }

void writeTradeAddItem(Writer& writer, std::int32_t bagSlot, std::int64_t itemId, std::uint32_t count) {
    std::uint8_t slot = kCoinSlot;
    if (itemId != kCoinItemId) {
        // Outside the bag the index would not fit a byte, or would name the coins.
        if (bagSlot < kFirstBagSlot || bagSlot > kLastBagSlot) refuse(kBadSlot);
        slot = static_cast<std::uint8_t>(bagSlot - kFirstBagSlot);
    }
    writer.u8(slot).u32(static_cast<std::uint32_t>(itemId)).u32(count);
}

void writeTradeHandlerReply(Writer& writer) { writer.u8(0); }

}  // namespace qv::core::protocol
