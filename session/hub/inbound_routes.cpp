// The hub's inbound routing table.
//
// Flow: the world session applies an in-world packet in three orders (item
// context readers, the feature states it owns, then this hub, then its own
// switch). Here `SessionUiState::accept` takes the hub mutex and walks the
// rows below from the top: each row's `before` runs for every packet that
// reaches it; the row's `accept` runs only for packets whose opcode (and
// sub-opcode, where the row names one) match, and the first accept that
// returns true ends the walk. A row that declines leaves the reader where it
// was, so the next row sees the packet untouched.
//
// Where the order matters:
// - a packet that an earlier row recognises never reaches a later one:
//   0x3C 0x23 is always clan symbol data, 0x64 0x0A always the collection
//   race's reward list (both would otherwise be swallowed by the character
//   state), and the anvil sees 0x5B only after every other reader of it;
// - the letters rebind to their owner and the game log's clock is stamped
//   where the pet messages are offered, and the zone rankings follow the
//   snapshot's zone before any ranking reply is read: `before` steps at
//   their place;
// - a trade request (0x30 0x01) meets the automatic refusal before the trade
//   state, and 0x79 02 00 00 is taken before any other preset reader;
// - the loot boxes follow the last state.
// The comment before each row gives its step in the hub's 47-step order;
// rows without an accept hold the place of a state whose reader comes later.
// Adding a state is one row (or one row per opcode it takes) at its place in
// this order plus its handler above the table.
#include "session/hub/inbound_routes.h"

#include <iterator>
#include <vector>

#include "core/errors/protocol_error.h"
#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "session/hub/session_ui_state.h"

namespace qv::core {
namespace {

namespace op = protocol::op;
namespace ext = protocol::ext;

constexpr int kAny = InboundRoute::kAny;
constexpr std::int32_t kGalaModeOn = 1;
constexpr std::int32_t kGalaModeOff = 0;
constexpr const char* kSiegeScoreUnreadable = "Zazoz sıralaması okunamadı. Tekrar aç.";
constexpr const char* kTeleportBlocked = "Party teleport blocked.";
constexpr const char* kTeleportAllowed = "Party teleport allowed.";
constexpr const char* kFilterCleared = "The whole generator filter list was cleared.";

// The Gala state reports the hotbar owner; the hub turns it into the
// snapshot's Gala mode, counting each entry once.
bool offerRuduzeravu(SessionUiState& hub, InboundPacket& packet) {
    std::int32_t hotbarOwner = -1;
    if (!hub.ruduzeravu.accept(packet.opcode, packet.reader, packet.serverTime, &hotbarOwner)) return false;
    Snapshot& snapshot = packet.snapshot;
    if (hotbarOwner == kGalaModeOn && !snapshot.ruduzeravuMode) {
        snapshot.ruduzeravuMode = true;
        snapshot.ruduzeravuEntryNation = static_cast<std::uint32_t>(snapshot.nation);
        snapshot.ruduzeravuEntryZone = static_cast<std::uint32_t>(snapshot.zone);
        ++snapshot.ruduzeravuEntries;
    } else if (hotbarOwner == kGalaModeOff) {
        snapshot.ruduzeravuMode = false;
    }
    return true;
}

void followChallengeOwner(SessionUiState& hub, InboundPacket& packet) {
    hub.challenge.syncOwner(packet.snapshot.id, packet.snapshot.zone);
}

bool offerChallenge(SessionUiState& hub, InboundPacket& packet) {
    return hub.challenge.accept(packet.opcode, packet.reader);
}

// A zone ranking and the border-war ranking belong to the zone they were
// asked in; the daily ranking outlives a zone change.
void followRankingZones(SessionUiState& hub, InboundPacket& packet) {
    {
        std::lock_guard lock(hub.zoneRank.mutex);
        if (hub.zoneRank.current && hub.zoneRank.current->zone != packet.snapshot.zone) {
            hub.zoneRank.current.reset();
            ++hub.zoneRank.revision;
        }
    }
    std::lock_guard lock(hub.fgwRank.mutex);
    if (hub.fgwRank.zone != packet.snapshot.zone) {
        hub.fgwRank.zone = packet.snapshot.zone;
        hub.fgwRank.data.reset();
    }
}

bool offerClanSymbol(SessionUiState& hub, InboundPacket& packet) {
    return hub.clanSymbol.accept(packet.opcode, packet.reader);
}

bool offerCastleSiegeTimer(SessionUiState& hub, InboundPacket& packet) {
    return hub.castleSiegeTimer.accept(packet.opcode, packet.reader, packet.snapshot.zone, packet.serverTime);
}

bool offerDungeonScore(SessionUiState& hub, InboundPacket& packet) {
    return hub.dungeonScore.accept(packet.opcode, packet.reader, packet.snapshot.zone, packet.serverTime);
}

// An unreadable score table must not end the session: the player is told to
// open the table again. In the siege zone every clan of the table is noted
// for its symbol.
bool offerCastleSiegeScore(SessionUiState& hub, InboundPacket& packet) {
    try {
        if (!hub.castleSiegeScore.accept(packet.opcode, packet.reader, packet.snapshot.zone)) return false;
    } catch (const protocol::ProtocolError&) {
        packet.reader.skipToEnd();
        hub.statusLine = kSiegeScoreUnreadable;
        return true;
    }
    if (packet.snapshot.zone == CastleSiegeScoreState::kSiegeZone) {
        std::vector<CastleSiegeScoreRow> rows;
        {
            std::lock_guard lock(hub.castleSiegeScore.mutex);
            rows = hub.castleSiegeScore.rows;
        }
        // A score row names the clan (first id) and its symbol version.
        for (const CastleSiegeScoreRow& row : rows) hub.clanSymbol.noteClan(row.idA, row.idB);
    }
    return true;
}

bool offerFgwRank(SessionUiState& hub, InboundPacket& packet) {
    std::lock_guard lock(hub.fgwRank.mutex);
    return hub.fgwRank.accept(packet.opcode, packet.reader);
}

bool offerDailyRank(SessionUiState& hub, InboundPacket& packet) {
    return hub.dailyRank.accept(packet.opcode, packet.reader);
}

bool offerDailyQuests(SessionUiState& hub, InboundPacket& packet) {
    return hub.dailyQuests.accept(packet.opcode, packet.reader, packet.serverTime);
}

bool offerDailyReward(SessionUiState& hub, InboundPacket& packet) {
    return hub.dailyReward.accept(packet.opcode, packet.reader);
}

bool offerBattlePass(SessionUiState& hub, InboundPacket& packet) {
    return hub.battlePass.accept(packet.opcode, packet.reader, packet.snapshot, packet.serverTime);
}

bool offerCrossExchange(SessionUiState& hub, InboundPacket& packet) {
    return hub.crossExchange.accept(packet.opcode, packet.reader, packet.serverTime);
}

// The combat options state keeps no log of its own; the hub tells the player
// how a change ended.
bool offerCombatOptions(SessionUiState& hub, InboundPacket& packet) {
    CombatOptionsState& options = hub.combatOptions;
    const std::int32_t revisionBefore = options.revision;
    if (!options.accept(packet.opcode, packet.reader)) return false;
    if (options.revision == revisionBefore) return true;
    if (!options.statusText.empty()) {
        hub.services.addSystem(options.statusText, StateServices::kRefusalColour, 0, 0);
    } else if (!options.pending) {
        hub.services.addSystem(options.tpBlock ? kTeleportBlocked : kTeleportAllowed, StateServices::kConfirmColour,
                               1, 0);
    }
    return true;
}

bool offerEventMail(SessionUiState& hub, InboundPacket& packet) {
    return hub.eventMail.accept(packet.opcode, packet.reader);
}

bool offerCollectionRace(SessionUiState& hub, InboundPacket& packet) {
    return hub.collectionRace.accept(packet.opcode, packet.reader, packet.serverTime);
}

bool offerAchievement(SessionUiState& hub, InboundPacket& packet) {
    return hub.achievement.accept(packet.opcode, packet.reader, &packet.snapshot);
}

bool offerCharacter(SessionUiState& hub, InboundPacket& packet) {
    return hub.character.accept(packet.opcode, packet.reader, packet.snapshot, packet.serverTime);
}

bool offerBank(SessionUiState& hub, InboundPacket& packet) {
    return hub.bank.accept(packet.opcode, packet.reader, packet.snapshot, packet.serverTime);
}

bool offerCape(SessionUiState& hub, InboundPacket& packet) {
    return hub.cape.accept(packet.opcode, packet.reader, packet.snapshot);
}

bool offerAnvil(SessionUiState& hub, InboundPacket& packet) {
    return hub.anvil.accept(packet.opcode, packet.reader, packet.snapshot, hub.services.itemCatalog(),
                            packet.serverTime);
}

bool offerAutoLoot(SessionUiState& hub, InboundPacket& packet) {
    return hub.autoLoot.accept(packet.opcode, packet.reader, packet.snapshot, packet.serverTime);
}

// The letters follow the character they belong to, and the game log's clock
// is stamped, where the pet messages are offered.
void beforePets(SessionUiState& hub, InboundPacket& packet) {
    hub.eventMail.syncOwner(packet.snapshot.zone, packet.snapshot.id, packet.snapshot.name);
    hub.gameLog.setServerTime(packet.serverTime);
}

// A packet 0x79 whose rest is exactly 02 00 00 echoes a skill preset change
// and carries nothing to apply.
bool takePresetEcho(SessionUiState&, InboundPacket& packet) {
    protocol::Reader& reader = packet.reader;
    if (reader.remaining() != 3 || !reader.nextIs(2) || !reader.nextIs(0, 1) || !reader.nextIs(0, 2)) return false;
    reader.skip(3);
    return true;
}

// While the player's own operation is pending, or the Diviv automation runs
// unpaused, a trade request is refused for the player (0x30 0x08) and never
// reaches the trade state.
bool refuseTradeWhileBusy(SessionUiState& hub, InboundPacket& packet) {
    const bool valetRunning = hub.valet.running.load() && hub.valet.pausedAt < 0;
    if (!hub.hudChanged() && !valetRunning) return false;
    protocol::Reader& reader = packet.reader;
    reader.u8();
    reader.u32();
    reader.expectEnd();
    hub.send({op::kPlayerTrade, protocol::trade::kRefuse});
    return true;
}

// The generator filter list the player edits: telling the player when a
// reply leaves it empty.
bool offerChaoticAndTellAClearedList(SessionUiState& hub, InboundPacket& packet) {
    ChaoticState& filter = hub.chaotic;
    const bool hadEntries = !filter.pendingAdd.empty() || !filter.pendingRemove.empty();
    if (!filter.accept(packet.opcode, packet.reader, packet.serverTime)) return false;
    if (hadEntries && filter.pendingAdd.empty() && filter.pendingRemove.empty()) {
        hub.services.addSystem(kFilterCleared, StateServices::kGoldColour, 0, 0);
    }
    return true;
}

// step, state, opcode, sub-opcode, accept, before. A row with no accept holds
// the place of a state whose reader comes later: its `before` runs, and the
// packet walks on.
constexpr InboundRoute kRoutes[] = {
    /* 1 */ {"envoyMerchant", op::kMerchant, protocol::merchant::kEnvoyMerchant, nullptr, nullptr},
    /* 2 */ {"envoyStock", op::kMerchant, protocol::merchant::kEnvoyStock, nullptr, nullptr},
    /* 3 */ {"zovozar", op::kMerchant, protocol::merchant::kZovozarList, nullptr, nullptr},
    /* 4 */ {"ruduzeravu", op::kExtended, ext::kRuduzeravu, &offerRuduzeravu, nullptr},
    /* 5 */ {"challenge", op::kChallenge, kAny, &offerChallenge, &followChallengeOwner},
    /* 6 */ {"pet", op::kPet, kAny, nullptr, &beforePets},
    /* 7 */ {"partyBoard", op::kPartyBoard, kAny, nullptr, nullptr},
    /* 8 */ {"rankingZones", kAny, kAny, nullptr, &followRankingZones},
    /* 9 */ {"playerInspection", op::kItemService, protocol::item::kInspection, nullptr, nullptr},
    /* 10 */ {"clanSymbol", op::kClan, protocol::clan::kSymbolData, &offerClanSymbol, nullptr},
    /* 11 */ {"castleSiegeTimer", op::kExtended, ext::kSiegeClock, &offerCastleSiegeTimer, nullptr},
    /* 12 */ {"dungeonScore", op::kExtended, ext::kDungeonScore, &offerDungeonScore, nullptr},
    /* 13 */ {"castleSiegeScore", op::kSiegeScore, kAny, &offerCastleSiegeScore, nullptr},
    /* 14 */ {"skillPreset", op::kPresets, kAny, nullptr, nullptr},
    /* 14 */ {"skillPreset", op::kSkills, kAny, nullptr, nullptr},
    /* 14 */ {"skillPreset/echo", op::kSkillPresetEcho, kAny, &takePresetEcho, nullptr},
    /* 15 */ {"statPreset", op::kSkills, kAny, nullptr, nullptr},
    /* 15 */ {"statPreset", op::kPresets, kAny, nullptr, nullptr},
    /* 16 */ {"zoneRank", op::kRanking, protocol::ranking::kZoneRanking, nullptr, nullptr},
    /* 17 */ {"fgwRank", op::kRanking, protocol::ranking::kFgwRanking, &offerFgwRank, nullptr},
    /* 18 */ {"dailyRank", op::kDailyRank, protocol::ranking::kDailyList, &offerDailyRank, nullptr},
    /* 19 */ {"king", op::kKing, kAny, nullptr, nullptr},
    /* 20 */ {"killAssist", op::kKillAssist, kAny, nullptr, nullptr},
    /* 21 */ {"identityService", op::kNameChange, kAny, nullptr, nullptr},
    /* 21 */ {"identityService", op::kNationChange, kAny, nullptr, nullptr},
    /* 21 */ {"identityService", op::kMakeupChange, kAny, nullptr, nullptr},
    /* 21 */ {"identityService", op::kAppearanceChange, kAny, nullptr, nullptr},
    /* 21 */ {"identityService", op::kExtended, ext::kIdentityService, nullptr, nullptr},
    /* 21 */ {"identityService", op::kExtended, ext::kNameTags, nullptr, nullptr},
    /* 22 */ {"dailyQuests", op::kExtended, ext::kDailyQuests, &offerDailyQuests, nullptr},
    /* 23 */ {"dailyReward", op::kExtended, ext::kDailyReward, &offerDailyReward, nullptr},
    /* 24 */ {"battlePass", op::kExtended, ext::kBattlePass, &offerBattlePass, nullptr},
    /* 25 */ {"wheel", op::kExtended, ext::kWheel, nullptr, nullptr},
    /* 26 */ {"crossExchange", op::kExtended, ext::kCrossExchange, &offerCrossExchange, nullptr},
    /* 27 */ {"statusNotice", op::kExtended, ext::kEnvoyStatusNotice, nullptr, nullptr},
    /* 27 */ {"statusNotice", op::kExtended, ext::kStatusNotice, nullptr, nullptr},
    /* 28 */ {"levelGift", op::kExtended, ext::kLevelGift, nullptr, nullptr},
    /* 29 */ {"lottery", op::kExtended, ext::kLottery, nullptr, nullptr},
    /* 30 */ {"combatOptions", op::kExtended, ext::kCombatOptions, &offerCombatOptions, nullptr},
    /* 31 */ {"eventMail", op::kLetters, protocol::letters::kLetterBody, &offerEventMail, nullptr},
    /* 32 */ {"eventSchedule", op::kEventNotice, kAny, nullptr, nullptr},
    /* 32 */ {"eventSchedule", op::kEventSchedule, kAny, nullptr, nullptr},
    /* 32 */ {"eventSchedule", op::kSurrenderVote, kAny, nullptr, nullptr},
    /* 32 */ {"eventSchedule", op::kRanking, kAny, nullptr, nullptr},
    /* 32 */ {"eventSchedule", op::kRosters, kAny, nullptr, nullptr},
    /* 32 */ {"eventSchedule", op::kExtended, ext::kEventScores, nullptr, nullptr},
    /* 32 */ {"eventSchedule", op::kExtended, ext::kEventCalendar, nullptr, nullptr},
    /* 33 */ {"collectionRace/rewards", op::kSpecialQuests, protocol::quests::kCollectionRewards, &offerCollectionRace,
              nullptr},
    /* 33 */ {"collectionRace/race", op::kExtended, ext::kCollectionRace, &offerCollectionRace, nullptr},
    /* 34 */ {"tradeRefusal", op::kPlayerTrade, protocol::trade::kRequest, &refuseTradeWhileBusy, nullptr},
    /* 35 */ {"merchant", op::kMerchant, kAny, nullptr, nullptr},
    /* 35 */ {"merchant", op::kMarketRegion, kAny, nullptr, nullptr},
    /* 36 */ {"trade", op::kPlayerTrade, kAny, nullptr, nullptr},
    /* 37 */ {"achievement", op::kAchievement, kAny, &offerAchievement, nullptr},
    /* 38 */ {"npcQuestReply", op::kExtended, ext::kQuestReply, nullptr, nullptr},
    /* 39 */ {"character/clanNotice", op::kNotices, kAny, &offerCharacter, nullptr},
    /* 39 */ {"character/clanRole", op::kClanRole, kAny, &offerCharacter, nullptr},
    /* 39 */ {"character/friends", op::kFriends, kAny, &offerCharacter, nullptr},
    /* 39 */ {"character/clanData", op::kClan, kAny, &offerCharacter, nullptr},
    /* 39 */ {"character/specialQuests", op::kSpecialQuests, kAny, &offerCharacter, nullptr},
    /* 39 */ {"character/journal", op::kExtended, ext::kQuestJournal, &offerCharacter, nullptr},
    /* 40 */ {"bank/warehouse", op::kWarehouse, kAny, &offerBank, nullptr},
    /* 40 */ {"bank/vip", op::kVipBank, kAny, &offerBank, nullptr},
    /* 40 */ {"bank/remote", op::kRemoteBank, kAny, &offerBank, nullptr},
    /* 41 */ {"npcService", op::kNpcTradeResult, kAny, nullptr, nullptr},
    /* 41 */ {"npcService", op::kRepairResult, kAny, nullptr, nullptr},
    /* 41 */ {"npcService", op::kEventNotice, kAny, nullptr, nullptr},
    /* 41 */ {"npcService", op::kNpcPoints, kAny, nullptr, nullptr},
    /* 41 */ {"npcService", op::kItemService, kAny, nullptr, nullptr},
    /* 41 */ {"npcService", op::kNpcDialog, kAny, nullptr, nullptr},
    /* 41 */ {"npcService", op::kNpcShopResult, kAny, nullptr, nullptr},
    /* 42 */ {"chaotic", op::kExtended, ext::kChaoticFilter, &offerChaoticAndTellAClearedList, nullptr},
    /* 43 */ {"generator", op::kExtended, ext::kGeneratorReward, nullptr, nullptr},
    /* 43 */ {"generator", op::kExtended, ext::kGeneratorStatus, nullptr, nullptr},
    /* 43 */ {"generator", op::kItemService, kAny, nullptr, nullptr},
    /* 44 */ {"cape", op::kCape, kAny, &offerCape, nullptr},
    /* 45 */ {"itemLock", op::kItemService, protocol::item::kItemLock, nullptr, nullptr},
    /* 46 */ {"anvil", op::kItemService, kAny, &offerAnvil, nullptr},
    /* 47 */ {"hubOwn", op::kNpcDialog, kAny, nullptr, nullptr},
    /* 47 */ {"hubOwn", op::kNpcShopResult, kAny, nullptr, nullptr},
    /* 47 */ {"hubOwn", op::kPrivateMessage, kAny, nullptr, nullptr},
    /* 47 */ {"hubOwn", op::kLootResult, kAny, nullptr, nullptr},
    /* 47 */ {"autoLoot/dropped", op::kLootBoxDropped, kAny, &offerAutoLoot, nullptr},
    /* 47 */ {"autoLoot/contents", op::kLootBoxContents, kAny, &offerAutoLoot, nullptr},
    /* 47 */ {"autoLoot/result", op::kLootResult, kAny, &offerAutoLoot, nullptr},
};

}  // namespace

std::span<const InboundRoute> inboundRoutes() {
    return kRoutes;
}

bool routeMatches(const InboundRoute& route, int opcode, const protocol::Reader& reader) {
    if (route.accept == nullptr) return false;
    if (route.opcode != kAny && route.opcode != opcode) return false;
    return route.subOpcode == kAny || reader.nextIs(static_cast<std::uint8_t>(route.subOpcode));
}

bool SessionUiState::accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime) {
    std::lock_guard lock(mutex);
    InboundPacket packet{opcode, reader, snapshot, serverTime};
    for (const InboundRoute& route : kRoutes) {
        if (route.before != nullptr) route.before(*this, packet);
        if (routeMatches(route, opcode, reader) && route.accept(*this, packet)) return true;
    }
    return false;
}

}  // namespace qv::core
