#pragma once

#include <cstdint>

// Functions of the format and item context family (op::kExtended,
// ext::kFormats): the third byte of the packet.
namespace qv::core::protocol::formats {

inline constexpr std::uint8_t kVipExchange = 0x02;
inline constexpr std::uint8_t kPowerStoreGift = 0x05;
inline constexpr std::uint8_t kPowerStoreGiftList = 0x06;
inline constexpr std::uint8_t kItemOriginEnable = 0x09;
inline constexpr std::uint8_t kItemOriginRows = 0x0A;
inline constexpr std::uint8_t kItemOriginFormat = 0x0B;
inline constexpr std::uint8_t kItemContextFormat = 0x0C;
inline constexpr std::uint8_t kMailIdFormat = 0x0D;
inline constexpr std::uint8_t kItemContext = 0x0E;

}  // namespace qv::core::protocol::formats
