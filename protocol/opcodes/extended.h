#pragma once

#include <cstdint>

// Sub-opcodes of the extended packet (op::kExtended, 0xE9): the byte after
// the opcode. A few sub-opcodes carry a third byte that names the message
// within the family; those are listed after the sub-opcode they belong to.
namespace qv::core::protocol::ext {

inline constexpr std::uint8_t kLiveSets = 0x97;
inline constexpr std::uint8_t kLiveShops = 0x98;
inline constexpr std::uint8_t kItemMetadata = 0x9A;
inline constexpr std::uint8_t kBattlePass = 0x9B;
inline constexpr std::uint8_t kIdentityItemReply = 0x9C;
inline constexpr std::uint8_t kCombatOptions = 0x9D;
// The mobile device verification question, answered with the same sub-opcode.
inline constexpr std::uint8_t kDeviceQuestion = 0xA6;
// The Envoy Merchant's time and the long UI info record share 0xA7.
inline constexpr std::uint8_t kEnvoyTime = 0xA7;
inline constexpr std::uint8_t kUiInfoLong = 0xA7;
inline constexpr std::uint8_t kPowerStoreList = 0xA8;
inline constexpr std::uint8_t kPowerStoreBalance = 0xA9;
inline constexpr std::uint8_t kGeneratorReward = 0xAB;
inline constexpr std::uint8_t kCollectionRace = 0xAF;
inline constexpr std::uint8_t kUiInfoShort = 0xB1;
inline constexpr std::uint8_t kGeneratorStatus = 0xB4;
inline constexpr std::uint8_t kMiningFishing = 0xBA;
inline constexpr std::uint8_t kStatusNotice = 0xBE;
inline constexpr std::uint8_t kValetStatus = 0xC2;
inline constexpr std::uint8_t kItemContextList = 0xC6;
inline constexpr std::uint8_t kLottery = 0xC7;
inline constexpr std::uint8_t kKillEvent = 0xC1;
inline constexpr std::uint8_t kAntiAfkList = 0xD0;
inline constexpr std::uint8_t kNameTags = 0xD1;
inline constexpr std::uint8_t kDungeonScore = 0xD2;
inline constexpr std::uint8_t kDailyQuests = 0xD3;
inline constexpr std::uint8_t kPowerStoreRefund = 0xD4;
inline constexpr std::uint8_t kEventCalendar = 0xD8;
inline constexpr std::uint8_t kWheel = 0xDA;
inline constexpr std::uint8_t kValetTime = 0xDB;
// Zone progress, with the device verification result (third byte 1) and the
// camps (third byte 2) sharing the sub-opcode.
inline constexpr std::uint8_t kZoneProgress = 0xDC;
inline constexpr std::uint8_t kZoneProgressDeviceResult = 0x01;
inline constexpr std::uint8_t kZoneProgressCamps = 0x02;
inline constexpr std::uint8_t kIdentityService = 0xDD;
inline constexpr std::uint8_t kRuduzeravu = 0xE0;
inline constexpr std::uint8_t kSiegeClock = 0xE1;
inline constexpr std::uint8_t kEventScores = 0xE2;
inline constexpr std::uint8_t kPerks = 0xE3;
inline constexpr std::uint8_t kChaoticFilter = 0xE5;
inline constexpr std::uint8_t kChaoticFilterShortReply = 0x03;
// The format confirmations and item context family; functions in formats.h.
inline constexpr std::uint8_t kFormats = 0xE6;
inline constexpr std::uint8_t kDailyReward = 0xE8;
inline constexpr std::uint8_t kReconnectReply = 0xED;
inline constexpr std::uint8_t kEnvoyMerchantTime = 0xEE;
inline constexpr std::uint8_t kEnvoyStatusNotice = 0xEF;
inline constexpr std::uint8_t kCrossExchange = 0xF1;
inline constexpr std::uint8_t kDropInformation = 0xF3;
inline constexpr std::uint8_t kAutoUpgrade = 0xF4;
inline constexpr std::uint8_t kAutoUpgradeContract = 0x00;
inline constexpr std::uint8_t kTargetEffects = 0xF5;
inline constexpr std::uint8_t kSessionClosed = 0xF7;
inline constexpr std::uint8_t kSkillRules = 0xFB;
inline constexpr std::uint8_t kQuestReply = 0xFC;
inline constexpr std::uint8_t kWorldReady = 0x05;   // third byte of kQuestReply sent at world start
inline constexpr std::uint8_t kQuestJournal = 0xFD;
inline constexpr std::uint8_t kLevelGift = 0xFE;
inline constexpr std::uint8_t kRankDisplays = 0xFF;

}  // namespace qv::core::protocol::ext
