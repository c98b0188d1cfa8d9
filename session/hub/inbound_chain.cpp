#include "core/snapshot/snapshot.h"
#include "protocol/wire/protocol_error.h"
#include "protocol/wire/reader.h"
#include "session/hub/session_ui_state.h"

namespace qv::core {
namespace {

constexpr std::int32_t kGalaModeOn = 1;
constexpr std::int32_t kGalaModeOff = 0;
constexpr const char* kSiegeScoreUnreadable = "Zazoz sıralaması okunamadı. Tekrar aç.";
constexpr const char* kTeleportBlocked = "Party teleport blocked.";
constexpr const char* kTeleportAllowed = "Party teleport allowed.";

struct InboundPacket {
    int opcode;
    protocol::Reader& reader;
    Snapshot& snapshot;
    double serverTime;
};

// One link of the chain: true ends the walk with the packet consumed.
using ChainStep = bool (*)(SessionUiState&, InboundPacket&);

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

bool offerChallenge(SessionUiState& hub, InboundPacket& packet) {
    hub.challenge.syncOwner(packet.snapshot.id, packet.snapshot.zone);
    return hub.challenge.accept(packet.opcode, packet.reader);
}

bool stampGameLogClock(SessionUiState& hub, InboundPacket& packet) {
    hub.gameLog.setServerTime(packet.serverTime);
    return false;
}

// A zone ranking belongs to the zone it was asked in; the daily ranking
// outlives a zone change.
bool followZoneRanking(SessionUiState& hub, InboundPacket& packet) {
    std::lock_guard lock(hub.zoneRank.mutex);
    if (hub.zoneRank.current && hub.zoneRank.current->zone != packet.snapshot.zone) {
        hub.zoneRank.current.reset();
        ++hub.zoneRank.revision;
    }
    return false;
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
        packet.reader.setPosition(packet.reader.bytes().size());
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

// The states in the order the server's packets must meet them. A packet that
// an earlier state recognises never reaches a later one (0x3C 0x23 is always
// clan symbol data, 0x64 0x0A always the collection race's reward list, the
// anvil sees 0x5B only after every other reader of it), so a state added
// later goes to its own place in this list, not to the end. The game
// log's clock is stamped where the pet messages are offered, and the loot
// boxes follow the last state.
constexpr ChainStep kChain[] = {
    &offerRuduzeravu,
    &offerChallenge,
    &stampGameLogClock,
    &followZoneRanking,
    &offerClanSymbol,
    &offerCastleSiegeTimer,
    &offerDungeonScore,
    &offerCastleSiegeScore,
    &offerFgwRank,
    &offerDailyRank,
    &offerDailyQuests,
    &offerDailyReward,
    &offerBattlePass,
    &offerCrossExchange,
    &offerCombatOptions,
    &offerEventMail,
    &offerCollectionRace,
    &offerAchievement,
    &offerCharacter,
    &offerBank,
    &offerChaotic,
    &offerCape,
    &offerAnvil,
    &offerAutoLoot,
};

}  // namespace

bool SessionUiState::accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime) {
    std::lock_guard lock(mutex);
    InboundPacket packet{opcode, reader, snapshot, serverTime};
    for (ChainStep step : kChain) {
        if (step(*this, packet)) return true;
    }
    return false;
}

}  // namespace qv::core
