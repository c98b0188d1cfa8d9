#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qv::core {

struct Item;
struct Player;
struct PetView;
struct PartyState;
struct RightTopData;
struct RankDisplayList;
class GmMapRoster;

inline constexpr std::size_t kSnapshotItemSlots = 90;
inline constexpr std::size_t kClanFlagSlots = 10;

struct ClanInfo {
    std::int32_t id = 0;
    std::int32_t fame = 0;
    std::int32_t secondId = 0;
    std::int32_t clanType = 0;
    std::int32_t grade = 0;
    std::int32_t rank = 0;
    std::int32_t symbolVersion = 0;
    std::int32_t capeId = -1;
    std::int32_t capeRed = 0;
    std::int32_t capeGreen = 0;
    std::int32_t capeBlue = 0;
    std::int32_t lastByte = 0;
    std::string name;
};

// A slot is in use only when both values are positive.
struct ClanFlagSlot {
    std::int32_t clanId = 0;
    std::int32_t value = 0;
};

struct NamedValue {
    std::string text;
    std::int64_t value = 0;
};

struct PremiumEntry {
    std::uint8_t kind = 0;
    std::uint16_t value = 0;
};

// The id and kind of one world object, kept as the float values the world
// object list carries.
struct WorldObjectEntry {
    float id = 0.0f;
    float kind = 0.0f;
};

// Everything the client knows about the own character and its surroundings at
// one moment. The live record is written under the session state's lock; the
// UI only ever sees published copies behind shared pointers to const.
//
// Shared members (items, players, pet, party, lists) are shared, not deep
// copied, when a record is copied.
struct Snapshot {
    std::uint8_t stateFlags = 0;
    std::array<std::uint64_t, 4> reservedWords{};
    std::uint32_t extraStatValue = 0;
    std::uint8_t reservedFlag = 0;
    bool extraStatsSeen = false;
    std::shared_ptr<const PetView> pet;
    std::shared_ptr<const RankDisplayList> rankDisplays;
    std::uint32_t rankDisplaysRevision = 0;
    std::shared_ptr<const std::array<ClanFlagSlot, kClanFlagSlots>> clanFlags;
    std::uint32_t clanFlagsRevision = 0;
    std::string name;
    std::string clanName;
    std::map<std::string, NamedValue> namedValues;
    ClanInfo clan;
    std::uint32_t profileA = 0;
    std::uint32_t profileB = 0;
    std::uint32_t firstRank = 0;
    std::uint32_t secondRank = 0;
    std::uint32_t premiumPrefix = 0;
    std::uint32_t activePremium = 0;
    std::uint32_t beginner = 0;
    std::uint32_t valetPoints = 0;
    std::uint32_t coverTitleId = 0;
    std::uint32_t skillTitleId = 0;
    std::uint32_t leaderPoints = 0;
    std::uint64_t profileWide = 0;
    std::uint32_t profileWord = 0;
    std::array<std::uint64_t, 3> loyaltyExtra{};
    std::array<std::uint32_t, 6> resistances{};
    std::array<std::int32_t, 7> extendedStats{};
    bool extendedStatsSet = false;
    std::array<std::uint32_t, 10> profileBytes{};
    std::vector<PremiumEntry> premiums;
    std::uint32_t appearanceRevision = 0;
    std::uint32_t playersRevision = 0;
    std::vector<std::shared_ptr<const Player>> players;
    std::shared_ptr<const GmMapRoster> gmRoster;
    std::vector<std::int32_t> partyMemberIds;
    std::shared_ptr<const PartyState> party;
    std::shared_ptr<const RightTopData> rightTop;
    std::int32_t id = 0;
    std::int32_t zone = 0;
    std::int32_t nation = 0;
    std::int32_t race = 0;
    std::int32_t face = 0;
    std::int32_t classCode = 0;
    std::int32_t level = 0;
    std::int32_t freeStatPoints = 0;
    std::int32_t hp = 0;
    std::int32_t maxHp = 0;
    std::int32_t mp = 0;
    std::int32_t maxMp = 0;
    std::uint32_t combatValueA = 0;
    std::uint32_t combatValueB = 0;
    std::uint32_t authority = 0;
    std::uint32_t profileC = 0;
    bool dead = false;
    std::uint32_t stateValue2 = 0;
    std::uint32_t stateValue11 = 0;
    bool profileFlagA = false;
    bool profileFlagB = false;
    bool stateValue12 = false;
    std::int32_t timedValue = -1;
    std::uint32_t stateValue7 = 0;
    std::uint32_t stateValue3 = 1;
    std::int16_t stateWord = 0;
    std::uint32_t stateValue1 = 1;
    std::uint32_t stateValue1Revision = 0;
    std::uint32_t positionRevision = 0;
    std::uint32_t moveRevision = 0;
    std::uint32_t sessionCounter = 0;
    std::uint32_t warpRevision = 0;
    std::int32_t forcedWarpRevision = -1;
    std::int32_t forcedWarpTag = -1;
    std::int32_t confirmedWarpRevision = -1;
    std::uint32_t hair = 0;
    std::uint64_t exp = 0;
    std::uint64_t maxExp = 0;
    std::uint64_t nationalPoints = 0;
    std::uint64_t nationalPointsB = 0;
    std::uint64_t zell = 0;
    std::uint64_t weight = 0;
    std::uint64_t maxWeight = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float moveValueA = 0.0f;
    float moveValueB = 0.0f;
    std::array<std::uint32_t, 5> baseStats{};
    std::array<std::uint32_t, 5> statBonuses{};
    std::array<std::uint32_t, 9> skillPoints{};
    std::uint32_t skillChangeCount = 0;
    bool ruduzeravuMode = false;
    std::uint32_t ruduzeravuEntryNation = 0;
    std::uint32_t ruduzeravuEntryZone = 0;
    std::uint32_t ruduzeravuEntries = 0;
    std::uint32_t ruduzeravuSkillChangeCount = 0;
    std::uint32_t levelRevision = 0;
    std::uint32_t skillPointsRevision = 0;
    std::array<std::shared_ptr<const Item>, kSnapshotItemSlots> items{};
    std::uint32_t itemsRevision = 0;
    bool busy = false;
    bool busyCleared = false;
    bool zazozSiegeActive = false;
    std::uint32_t packetsReceived = 0;
    std::string packetCounts;
    bool inWorld = false;
    std::uint32_t worldObjectsRevision = 0;
    std::vector<WorldObjectEntry> worldObjects;
    std::set<std::int32_t> antiAfkIds;
    std::vector<std::int32_t> worldObjectPointsA;
    std::vector<std::int32_t> worldObjectPointsB;
    std::vector<std::int32_t> worldObjectMarks;
    std::shared_ptr<const std::map<std::int32_t, float>> worldObjectIndex;
};

}  // namespace qv::core
