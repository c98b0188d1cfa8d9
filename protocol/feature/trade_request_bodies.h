#pragma once

#include <cstdint>

namespace qv::core::protocol {

class Writer;

// Bodies of the trade requests. The trade state writes the trade opcode and
// the request's sub-opcode before calling one of these.
inline constexpr std::int64_t kCoinItemId = 900000000;

void writeTradeAsk(Writer& writer, std::uint16_t targetId);
void writeTradeAnswer(Writer& writer, bool accept);
// Coins travel in slot 255; bag items by their index counted from the first
// bag slot (14). A bag slot outside 14..41 is refused (ProtocolError code 0,
// "Invalid trade item slot.") before anything is written.
void writeTradeAddItem(Writer& writer, std::int32_t bagSlot, std::int64_t itemId, std::uint32_t count);
void writeTradeHandlerReply(Writer& writer);

}  // namespace qv::core::protocol
