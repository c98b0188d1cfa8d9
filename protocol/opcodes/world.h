#pragma once

#include <cstdint>

// The first byte of every game-server packet once the character list is
// known: one name per number, used by every reader, state, request builder
// and test. Sub-opcodes live in the header of their family (extended.h for
// 0xE9, clan.h for 0x3C, ...); the login phase's own numbers are in login.h.
namespace qv::core::protocol::op {

inline constexpr std::uint8_t kSelectCharacter = 0x04;
inline constexpr std::uint8_t kMovement = 0x06;
inline constexpr std::uint8_t kRegionPlayers = 0x07;
inline constexpr std::uint8_t kAttackResult = 0x08;
inline constexpr std::uint8_t kUserInformation = 0x09;
inline constexpr std::uint8_t kNpcInOut = 0x0A;
inline constexpr std::uint8_t kNpcInformation = 0x0B;
inline constexpr std::uint8_t kGameStart = 0x0D;
inline constexpr std::uint8_t kMyInfo = 0x0E;
inline constexpr std::uint8_t kChat = 0x10;
inline constexpr std::uint8_t kDeath = 0x11;
inline constexpr std::uint8_t kRevival = 0x12;
inline constexpr std::uint8_t kServerTime = 0x13;
inline constexpr std::uint8_t kRegionPlayerList = 0x15;
inline constexpr std::uint8_t kRegionPlayerDetails = 0x16;
inline constexpr std::uint8_t kOwnHp = 0x17;
inline constexpr std::uint8_t kOwnMp = 0x18;
inline constexpr std::uint8_t kExperience = 0x1A;
inline constexpr std::uint8_t kLevel = 0x1B;
inline constexpr std::uint8_t kNpcRegionList = 0x1C;
inline constexpr std::uint8_t kNpcMoves = 0x1D;
inline constexpr std::uint8_t kWarp = 0x1E;
inline constexpr std::uint8_t kItemUpdate = 0x1F;
inline constexpr std::uint8_t kNpcDialog = 0x21;
inline constexpr std::uint8_t kTargetHp = 0x22;
inline constexpr std::uint8_t kLootBoxDropped = 0x23;
inline constexpr std::uint8_t kLootBoxContents = 0x24;
inline constexpr std::uint8_t kNpcTradeResult = 0x25;
inline constexpr std::uint8_t kLootResult = 0x26;
inline constexpr std::uint8_t kZoneChange = 0x27;
inline constexpr std::uint8_t kStats = 0x28;
inline constexpr std::uint8_t kStateChange = 0x29;
inline constexpr std::uint8_t kMoney = 0x2A;
inline constexpr std::uint8_t kRegionPlayerMoves = 0x2D;
inline constexpr std::uint8_t kNotices = 0x2E;
inline constexpr std::uint8_t kParty = 0x2F;
inline constexpr std::uint8_t kPlayerTrade = 0x30;
inline constexpr std::uint8_t kSkillEffect = 0x31;
inline constexpr std::uint8_t kSkillPoints = 0x32;
// Gate request and the NPC region's object messages; 0x33 0x08 is a ground
// effect at a unit.
inline constexpr std::uint8_t kObjectMessage = 0x33;
inline constexpr std::uint8_t kSkills = 0x34;
inline constexpr std::uint8_t kPrivateMessage = 0x35;
inline constexpr std::uint8_t kRepairResult = 0x3A;
inline constexpr std::uint8_t kNpcShopResult = 0x3B;
inline constexpr std::uint8_t kClan = 0x3C;
inline constexpr std::uint8_t kItemDelete = 0x3D;
inline constexpr std::uint8_t kItemMove = 0x3F;
inline constexpr std::uint8_t kCompressed = 0x42;
inline constexpr std::uint8_t kWarehouse = 0x45;
inline constexpr std::uint8_t kChannelRedirect = 0x46;
inline constexpr std::uint8_t kTownReturn = 0x48;
inline constexpr std::uint8_t kFriends = 0x49;
inline constexpr std::uint8_t kSessionValue = 0x4A;
inline constexpr std::uint8_t kGates = 0x4B;
inline constexpr std::uint8_t kPartyBoard = 0x4F;
inline constexpr std::uint8_t kWeight = 0x54;
inline constexpr std::uint8_t kEventNotice = 0x55;
inline constexpr std::uint8_t kNpcPoints = 0x56;
inline constexpr std::uint8_t kClanRole = 0x58;
inline constexpr std::uint8_t kEsnReply = 0x59;
// Player inspection, item lock, generator forms and the anvil.
inline constexpr std::uint8_t kItemService = 0x5B;
inline constexpr std::uint8_t kEventSchedule = 0x5F;
inline constexpr std::uint8_t kStealthDetection = 0x60;
// Special quests and the collection race's reward list.
inline constexpr std::uint8_t kSpecialQuests = 0x64;
inline constexpr std::uint8_t kMerchant = 0x68;
inline constexpr std::uint8_t kMarketRegion = 0x69;
inline constexpr std::uint8_t kLetters = 0x6A;
inline constexpr std::uint8_t kSiegeScore = 0x6D;
inline constexpr std::uint8_t kNameChange = 0x6E;
inline constexpr std::uint8_t kCape = 0x70;
inline constexpr std::uint8_t kPremium = 0x71;
inline constexpr std::uint8_t kChallenge = 0x75;
inline constexpr std::uint8_t kPet = 0x76;
inline constexpr std::uint8_t kKing = 0x78;
inline constexpr std::uint8_t kSkillPresetEcho = 0x79;
inline constexpr std::uint8_t kSurrenderVote = 0x7B;
// Rankings (sub-opcodes in ranking.h) and the Redod Ozera match.
inline constexpr std::uint8_t kRanking = 0x80;
inline constexpr std::uint8_t kNationChange = 0x82;
inline constexpr std::uint8_t kRegionFlags = 0x87;
inline constexpr std::uint8_t kMakeupChange = 0x89;
inline constexpr std::uint8_t kVipBank = 0x8B;
inline constexpr std::uint8_t kAppearanceChange = 0x8D;
inline constexpr std::uint8_t kRosters = 0x92;
// The Diviv automation's messages, and the wrapper of requests sent while it
// runs.
inline constexpr std::uint8_t kValet = 0x97;
// The GM zone roster (0x98 0x08) and the equipment ability (0x98 0x07).
inline constexpr std::uint8_t kGameMaster = 0x98;
inline constexpr std::uint8_t kAchievement = 0x99;
inline constexpr std::uint8_t kPresets = 0xB9;
inline constexpr std::uint8_t kDailyRank = 0xC2;
inline constexpr std::uint8_t kKillAssist = 0xC8;
inline constexpr std::uint8_t kRemoteBank = 0xD1;
inline constexpr std::uint8_t kKillNotice = 0xD7;
// Everything the service added later, keyed by the sub-opcodes of extended.h.
inline constexpr std::uint8_t kExtended = 0xE9;

}  // namespace qv::core::protocol::op
