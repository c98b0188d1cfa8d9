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
// - the game log's clock is stamped where the pet messages are offered and
//   the zone rankings follow the snapshot's zone before any ranking reply is
//   read, so both are `before` steps at their place;
// - the loot boxes follow the last state.
// Adding a state is one row (or one row per opcode it takes) at its place in
// this order plus its handler above the table.
#include "session/hub/inbound_routes.h"

#include <iterator>

#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/protocol_error.h"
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

void stampGameLogClock(SessionUiState& hub, InboundPacket& packet) {
    hub.gameLog.setServerTime(packet.serverTime);
}

// A zone ranking belongs to the zone it was asked in; the daily ranking
// outlives a zone change.
void followZoneRanking(SessionUiState& hub, InboundPacket& packet) {
    std::lock_guard lock(hub.zoneRank.mutex);
    if (hub.zoneRank.current && hub.zoneRank.current->zone != packet.snapshot.zone) {
        hub.zoneRank.current.reset();
        ++hub.zoneRank.revision;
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
// open the table again.
bool offerCastleSiegeScore(SessionUiState& hub, InboundPacket& packet) {
    try {
        return hub.castleSiegeScore.accept(packet.opcode, packet.reader, packet.snapshot.zone);
    } catch (const protocol::ProtocolError&) {
        packet.reader.skipToEnd();
        hub.statusLine = kSiegeScoreUnreadable;
        return true;
    }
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

bool offerChaotic(SessionUiState& hub, InboundPacket& packet) {
    return hub.chaotic.accept(packet.opcode, packet.reader, packet.serverTime);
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

// state, opcode, sub-opcode, accept, before
constexpr InboundRoute kRoutes[] = {
    {"ruduzeravu", op::kExtended, ext::kRuduzeravu, &offerRuduzeravu, nullptr},
    {"challenge", op::kChallenge, kAny, &offerChallenge, &followChallengeOwner},
    {"gameLogClock", kAny, kAny, nullptr, &stampGameLogClock},
    {"zoneRankingZone", kAny, kAny, nullptr, &followZoneRanking},
    {"clanSymbol", op::kClan, protocol::clan::kSymbolData, &offerClanSymbol, nullptr},
    {"castleSiegeTimer", op::kExtended, ext::kSiegeClock, &offerCastleSiegeTimer, nullptr},
    {"dungeonScore", op::kExtended, ext::kDungeonScore, &offerDungeonScore, nullptr},
    {"castleSiegeScore", op::kSiegeScore, kAny, &offerCastleSiegeScore, nullptr},
    {"fgwRank", op::kRanking, protocol::ranking::kFgwRanking, &offerFgwRank, nullptr},
    {"dailyRank", op::kDailyRank, protocol::ranking::kDailyList, &offerDailyRank, nullptr},
    {"dailyQuests", op::kExtended, ext::kDailyQuests, &offerDailyQuests, nullptr},
    {"dailyReward", op::kExtended, ext::kDailyReward, &offerDailyReward, nullptr},
    {"battlePass", op::kExtended, ext::kBattlePass, &offerBattlePass, nullptr},
    {"crossExchange", op::kExtended, ext::kCrossExchange, &offerCrossExchange, nullptr},
    {"combatOptions", op::kExtended, ext::kCombatOptions, &offerCombatOptions, nullptr},
    {"eventMail", op::kLetters, protocol::letters::kLetterBody, &offerEventMail, nullptr},
    {"collectionRace/rewards", op::kSpecialQuests, protocol::quests::kCollectionRewards, &offerCollectionRace, nullptr},
    {"collectionRace/race", op::kExtended, ext::kCollectionRace, &offerCollectionRace, nullptr},
    {"achievement", op::kAchievement, kAny, &offerAchievement, nullptr},
    {"character/clanNotice", op::kNotices, kAny, &offerCharacter, nullptr},
    {"character/clanRole", op::kClanRole, kAny, &offerCharacter, nullptr},
    {"character/friends", op::kFriends, kAny, &offerCharacter, nullptr},
    {"character/clanData", op::kClan, kAny, &offerCharacter, nullptr},
    {"character/specialQuests", op::kSpecialQuests, kAny, &offerCharacter, nullptr},
    {"character/journal", op::kExtended, ext::kQuestJournal, &offerCharacter, nullptr},
    {"bank/warehouse", op::kWarehouse, kAny, &offerBank, nullptr},
    {"bank/vip", op::kVipBank, kAny, &offerBank, nullptr},
    {"bank/remote", op::kRemoteBank, kAny, &offerBank, nullptr},
    {"chaotic", op::kExtended, ext::kChaoticFilter, &offerChaotic, nullptr},
    {"cape", op::kCape, kAny, &offerCape, nullptr},
    {"anvil", op::kItemService, kAny, &offerAnvil, nullptr},
    {"autoLoot/dropped", op::kLootBoxDropped, kAny, &offerAutoLoot, nullptr},
    {"autoLoot/contents", op::kLootBoxContents, kAny, &offerAutoLoot, nullptr},
    {"autoLoot/result", op::kLootResult, kAny, &offerAutoLoot, nullptr},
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
