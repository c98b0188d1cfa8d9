#pragma once

#include <cstdint>

// Sub-opcodes of the first-byte families other than the extended packet: the
// byte after the opcode, one namespace per family.
namespace qv::core::protocol {

// op::kClan (0x3C)
namespace clan {
inline constexpr std::uint8_t kSymbolRegistration = 0x1A;
inline constexpr std::uint8_t kSymbolData = 0x23;
inline constexpr std::uint8_t kFlagList = 0x63;
}  // namespace clan

// op::kItemService (0x5B)
namespace item {
inline constexpr std::uint8_t kItemLock = 0x08;
inline constexpr std::uint8_t kInspection = 0x09;
}  // namespace item

// op::kMerchant (0x68)
namespace merchant {
inline constexpr std::uint8_t kEnvoyStock = 0x35;
inline constexpr std::uint8_t kZovozarList = 0x36;
inline constexpr std::uint8_t kEnvoyMerchant = 0x37;
}  // namespace merchant

// op::kRanking (0x80) and op::kDailyRank (0xC2)
namespace ranking {
inline constexpr std::uint8_t kZoneRanking = 0x01;
inline constexpr std::uint8_t kFgwRanking = 0x02;
inline constexpr std::uint8_t kDailyList = 0x01;
}  // namespace ranking

// op::kZoneChange (0x27): the kind byte.
namespace zone {
inline constexpr std::uint8_t kLoaded = 0x01;
inline constexpr std::uint8_t kLoadConfirmation = 0x02;
inline constexpr std::uint8_t kChange = 0x03;
}  // namespace zone

// op::kGates (0x4B)
namespace gates {
inline constexpr std::uint8_t kList = 0x01;
inline constexpr std::uint8_t kTransferAnswer = 0x02;
}  // namespace gates

// op::kPlayerTrade (0x30)
namespace trade {
inline constexpr std::uint8_t kRequest = 0x01;
inline constexpr std::uint8_t kRefuse = 0x08;
}  // namespace trade

// op::kGameMaster (0x98)
namespace gm {
inline constexpr std::uint8_t kEquipmentAbility = 0x07;
inline constexpr std::uint8_t kZoneRoster = 0x08;
}  // namespace gm

// op::kObjectMessage (0x33)
namespace object {
inline constexpr std::uint8_t kGroundEffect = 0x08;
}  // namespace object

// op::kLetters (0x6A)
namespace letters {
inline constexpr std::uint8_t kLetterBody = 0x06;
}  // namespace letters

// op::kSpecialQuests (0x64)
namespace quests {
inline constexpr std::uint8_t kCollectionRewards = 0x0A;
}  // namespace quests

// op::kValet (0x97): the wrapper of requests sent while the Diviv runs.
namespace valet {
inline constexpr std::uint8_t kWrappedRequest = 0x02;
}  // namespace valet

// op::kChat (0x10)
namespace chat {
inline constexpr std::uint8_t kPrivateMessage = 0x02;
}  // namespace chat

// op::kSiegeScore (0x6D)
namespace siege {
inline constexpr std::uint8_t kScoreTable = 0x05;
}  // namespace siege

// op::kNotices (0x2E)
namespace notices {
inline constexpr std::uint8_t kClanNotice = 0x04;
}  // namespace notices

// op::kClanRole (0x58)
namespace clanrole {
inline constexpr std::uint8_t kRoleChange = 0x01;
}  // namespace clanrole

}  // namespace qv::core::protocol
