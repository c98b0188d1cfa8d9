// The world session's three inbound orders.
//
// Flow: `poll` takes a checked packet (`receivePacket`) and hands it to
// `processWorldPacket`, which keeps the bookkeeping around one packet and
// calls `applyWorldPacket`. That offers the packet, in this order: the GM
// roster, the item context readers, the live tables, the session's own
// feature states (anti-AFK, zone progress, ...), the gates, the zone change,
// target inspection, clan flags and symbols, then the hub's routing table
// (`SessionUiState::accept`) and last the session switch below. Before the
// character information exists, and during the waits of world entry,
// `dispatch` is the shorter order. The first taker ends a walk; a state that
// declines leaves the reader where it was.
//
// Locks: the state mutex around everything that touches the character
// snapshot or a scene; the zone mutex inside it for the zone transfer; the
// small mutexes (events, pending skill) never while waiting for the state
// mutex.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/diag/clock.h"
#include "core/errors/protocol_error.h"
#include "core/rules/class_rules.h"
#include "core/snapshot/snapshot.h"
#include "protocol/feature/item_context_replies.h"
#include "protocol/login/login_messages.h"
#include "protocol/net/channel.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/families.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "world/session/world_session.h"

namespace qv::core {
namespace {

using protocol::ProtocolError;
namespace op = protocol::op;
namespace ext = protocol::ext;

constexpr std::uint32_t kGameMasterFlag = 0x10;
constexpr float kTenths = 10.0f;
constexpr std::uint64_t kNarrowMovement = 13;
constexpr std::uint64_t kWideMovement = 15;
constexpr std::uint16_t kValetWarpMarker = 0xFFFE;
constexpr int kFirstSkillTreeIndex = 5;
constexpr int kLastSkillTreeIndex = 8;
constexpr std::int32_t kTrackedSkill = 472001;
constexpr std::int32_t kFirstFlagZone = 21;
constexpr std::int32_t kLastFlagZone = 25;
constexpr std::int32_t kFolkWarZone = 112;
constexpr std::int32_t kOwnCastEffect = 4;
constexpr std::int32_t kCastCancelled = -102;
constexpr std::int32_t kCastRefused = -101;
constexpr std::int32_t kTrackedSkillSuffix = 650;

// A skill of class group 1 whose number ends in 650: its casts on another
// character are matched against their replies.
bool isTrackedSkill(std::int32_t skill) {
    return classGroup(skill / 1000) == 1 && skill % 1000 == kTrackedSkillSuffix;
}

// Combat event kinds.
constexpr std::int32_t kMoveEvent = 6;
constexpr std::int32_t kNpcDetailsEvent = 7;
constexpr std::int32_t kAttackEvent = 8;
constexpr std::int32_t kHpLossEvent = 23;
constexpr std::int32_t kMpChangeEvent = 24;
constexpr std::int32_t kTargetHpEvent = 34;
constexpr std::int32_t kStateEvent = 41;
constexpr std::int32_t kSkillEffectEvent = 49;
constexpr std::int32_t kSkillPointEvent = 50;
constexpr std::int32_t kPlacedEvent = 288;
constexpr std::int32_t kGroundEffectEvent = 307;

constexpr const char* kNoCharacterZoneChange = "Zone change without character info.";
constexpr const char* kUnexpectedConfirmation = "Unexpected zone load confirmation.";
constexpr const char* kBadTargetHp = "Invalid target HP.";
constexpr const char* kBadStealthMode = "Invalid stealth detection mode.";
constexpr const char* kBadRevive = "Invalid revive confirmation.";
constexpr const char* kBadHpMp = "The server sent an invalid HP/MP value.";
constexpr const char* kCharacterChanged = "The session character changed.";
constexpr const char* kShortGmAnswer = "The short GM visibility answer does not match the session owner";

bool extended(int opcode, const protocol::Reader& reader, std::uint8_t sub) {
    return opcode == op::kExtended && reader.nextIs(sub);
}

std::string prefixed(int opcode, const protocol::Reader& reader, const char* text) {
    char head[96];
    std::string sub;
    if (opcode == op::kExtended && reader.size() > 1) {
        protocol::Reader copy = reader;
        copy.setPosition(1);
        char part[16];
        std::snprintf(part, sizeof part, "/0x%02X", static_cast<unsigned>(*copy.peek()));
        sub = part;
    }
    std::snprintf(head, sizeof head, "Dünya paketi 0x%02X%s (byte %d/%d): ", static_cast<unsigned>(opcode), sub.c_str(),
                  static_cast<int>(reader.position()), static_cast<int>(reader.size()));
    return head + std::string(text);
}

}  // namespace

void WorldSession::dispatch(std::uint8_t opcode, protocol::Reader& reader) {
    const double t = clock();
    if (opcode == op::kPet) {
        std::lock_guard lock(state.mutex);
        // The pet state's reader comes with the pet's own work; its place in
        // the order is here.
    }
    Snapshot& snapshot = characterSnapshot();
    Snapshot* live = nullptr;
    {
        std::lock_guard lock(state.mutex);
        live = character_.get();
    }
    if (state.challenge.accept(opcode, reader)) return;
    {
        std::lock_guard lock(state.mutex);
        if (state.character.accept(opcode, reader, snapshot, t)) return;
    }
    if (antiAfk.accept(opcode, reader)) return;
    {
        std::lock_guard lock(state.mutex);
        if (state.achievement.accept(opcode, reader, live)) return;
        if (state.dailyQuests.accept(opcode, reader, t)) return;
        if (state.dailyReward.accept(opcode, reader)) return;
        if (state.crossExchange.accept(opcode, reader, t)) return;
        if (state.eventMail.accept(opcode, reader, nullptr, nullptr, true)) return;
        if (state.collectionRace.accept(opcode, reader, t)) return;
    }
    // The Envoy Merchant's time, the UI info, the power store, the notices,
    // the Diviv and the server time follow here as their readers come; the
    // VIP exchange reply (0xE9 0xE6 0x02) ends the order.
}

void WorldSession::processWorldPacket(int opcode, protocol::Reader& reader) {
    std::int32_t moveCounterBefore = 0;
    {
        std::lock_guard lock(state.mutex);
        if (character_) moveCounterBefore = static_cast<std::int32_t>(character_->positionRevision);
    }
    try {
        applyWorldPacket(opcode, reader);
    } catch (const ProtocolError& error) {
        throw ProtocolError(prefixed(opcode, reader, error.what()), ProtocolError::kMalformed);
    }
    afterWorldPacket(moveCounterBefore, opcode);
}

void WorldSession::afterWorldPacket(std::int32_t moveCounterBefore, int opcode) {
    std::lock_guard lock(state.mutex);
    if (!character_) return;
    Snapshot& live = *character_;
    if (live.dead) live.hp = 0;
    if (static_cast<std::int32_t>(live.positionRevision) == moveCounterBefore) return;
    live.moveValueA = 0.0f;
    live.moveValueB = 0.0f;
    if (opcode == op::kWarp && live.forcedWarpRevision == static_cast<std::int32_t>(live.positionRevision)) {
        movement.keepPendingAsRecent(static_cast<std::int32_t>(live.positionRevision), lastPacketAt_);
    } else {
        movement.clear();
    }
}

void WorldSession::applyWorldPacket(int opcode, protocol::Reader& reader) {
    // 1. The GM zone roster: dropped unless a game master reads it outside a
    //    zone load.
    if (opcode == op::kGameMaster && reader.nextIs(protocol::gm::kZoneRoster)) {
        std::lock_guard lock(state.mutex);
        const bool gameMaster =
            character_ && character_->authority == 0 && (character_->stateFlags & kGameMasterFlag) != 0;
        if (gameMaster && loadPhase() == ZoneTransfer::kIdle) {
            gmRoster.accept(reader, character_->zone);
        } else {
            reader.skipToEnd();
        }
        return;
    }
    // The item metadata state's replies (0xE9 0x9A) come with its own work;
    // they are taken whole here.
    if (extended(opcode, reader, ext::kItemMetadata)) return reader.skipToEnd();
    // 2. The item context readers take their replies before anyone else.
    const double t = clock();
    protocol::ItemContextReplyHandlers handlers;
    {
        std::lock_guard lock(state.mutex);
        handlers.worldStarted = character_ && character_->inWorld;
        handlers.hasSnapshot = character_ != nullptr;
    }
    handlers.autoUpgrade = [this, t](int code, protocol::Reader& body) {
        std::lock_guard lock(state.mutex);
        return character_ != nullptr && state.autoUpgrade.accept(code, body, *character_, t);
    };
    if (protocol::readItemContextReply(opcode, reader, handlers)) return;
    // 4. The live tables.
    if (extended(opcode, reader, ext::kLiveSets)) return liveSets.apply(reader);
    if (extended(opcode, reader, ext::kLiveShops)) return liveShops.apply(reader);
    if (extended(opcode, reader, ext::kSkillRules)) return skillRules.apply(reader);
    // 5. The session's feature states, offered always.
    if (antiAfk.accept(opcode, reader)) return;
    {
        std::lock_guard lock(state.mutex);
        if (state.dailyQuests.accept(opcode, reader, t)) return;
        if (state.dailyReward.accept(opcode, reader)) return;
        if (state.crossExchange.accept(opcode, reader, t)) return;
        if (character_ && character_->inWorld && deviceVerified_ &&
            state.dailyQuestBoard.accept(opcode, reader, character_->zone)) {
            return;
        }
        // 6. Without the character information, the states that need none.
        if (!character_) {
            if (state.achievement.accept(opcode, reader, nullptr)) return;
            if (state.eventMail.accept(opcode, reader, nullptr, nullptr, true)) return;
            if (state.challenge.accept(opcode, reader)) return;
            if (opcode == op::kSpecialQuests) {
                state.character.accept(opcode, reader, characterSnapshot(), t);
                return;
            }
        }
        // 9. The clan notice of 0x2E is the character state's when it takes it.
        if (opcode == op::kNotices && state.character.accept(opcode, reader, characterSnapshot(), t)) return;
    }
    // 10. The camps.
    if (opcode == op::kExtended && reader.nextIs(ext::kZoneProgress) && reader.nextIs(ext::kZoneProgressCamps, 1)) {
        reader.u8();
        camps.accept(reader);
        return;
    }
    bool haveCharacter = false;
    {
        std::lock_guard lock(state.mutex);
        haveCharacter = character_ != nullptr;
    }
    // 11. Before the character information, the extended packets take the
    //     dispatch order.
    if (!haveCharacter && opcode == op::kExtended) return dispatch(static_cast<std::uint8_t>(opcode), reader);
    // 12. Gates.
    if (opcode == op::kGates) {
        std::lock_guard lock(zoneMutex);
        zoneTransfer.acceptGates(reader);
        return;
    }
    // 13. Zone change and load.
    if (opcode == op::kZoneChange) return applyZonePacket(reader);
    // 14. The selected target's effects and drops.
    if (extended(opcode, reader, ext::kTargetEffects)) {
        reader.u8();
        return targetInspection.acceptEffect(reader, t);
    }
    if (extended(opcode, reader, ext::kDropInformation)) {
        reader.u8();
        return targetInspection.acceptDrops(reader, t);
    }
    // 15. Clan flags and the clan symbol registration.
    if (opcode == op::kClan && (reader.nextIs(protocol::clan::kFlagList) ||
                                reader.nextIs(protocol::clan::kSymbolRegistration))) {
        return applyClanPacket(*reader.peek(), reader);
    }
    // 16. The hub.
    if (haveCharacter && applyHubPacket(opcode, reader, t)) return;
    // 17. The session switch.
    applySessionSwitch(opcode, reader, t);
}

void WorldSession::applyZonePacket(protocol::Reader& reader) {
    clearPendingSkill();
    const std::uint8_t kind = reader.u8();
    if (kind == protocol::zone::kChange) {
        {
            std::lock_guard lock(state.mutex);
            if (!character_) protocol::refuse(kNoCharacterZoneChange);
            std::lock_guard zone(zoneMutex);
            ++state.autoUpgrade.changeCount;
            state.autoUpgrade.awaitingReply = false;
            ++state.autoUpgrade.revision;
            zoneTransfer.applyZoneChange(reader, *character_, millis());
            gmRoster.dropForZone();
            state.itemOrigin.reset();
            npcs.clear();
            players.clear();
            character_->rankDisplays.reset();
            ++character_->rankDisplaysRevision;
            if (character_->clanFlags) {
                character_->clanFlags.reset();
                ++character_->clanFlagsRevision;
            }
        }
        purgeCombatEvents(true);
        targetInspection.resetForZone();
        std::lock_guard lock(state.mutex);
        state.autoLoot.boxes.clear();
        state.autoLoot.openBox.reset();
        state.autoLoot.statusText.clear();
        return;
    }
    if (kind == protocol::zone::kLoadConfirmation) {
        reader.expectEnd();
        bool answer = false;
        {
            std::lock_guard zone(zoneMutex);
            if (zoneTransfer.skipConfirmations > 0) {
                --zoneTransfer.skipConfirmations;
                return;
            }
            if (zoneTransfer.loadPhase != ZoneTransfer::kLoaded) protocol::refuse(kUnexpectedConfirmation);
            zoneTransfer.loadPhase = ZoneTransfer::kIdle;
            answer = true;
        }
        if (answer) sendDirect({op::kZoneChange, protocol::zone::kLoadConfirmation});
    }
    // Other kinds are taken without reading further.
}

void WorldSession::zoneLoaded(std::int32_t counter) {
    {
        std::lock_guard zone(zoneMutex);
        if (zoneTransfer.loadPhase != ZoneTransfer::kLoading || counter != zoneTransfer.zoneChanges) return;
        zoneTransfer.loadPhase = ZoneTransfer::kLoaded;
    }
    sendDirect({op::kZoneChange, protocol::zone::kLoaded});
}

void WorldSession::applyClanPacket(int subOpcode, protocol::Reader& reader) {
    std::lock_guard lock(state.mutex);
    if (subOpcode == protocol::clan::kFlagList) {
        if (character_ && (character_->zone < kFirstFlagZone || character_->zone > kLastFlagZone) &&
            character_->zone != kFolkWarZone) {
            reader.skipToEnd();
            return;
        }
        if (clanFlags.accept(reader) && character_) {
            auto slots = std::make_shared<std::array<ClanFlagSlot, kClanFlagSlots>>();
            for (std::size_t i = 0; i < kClanFlagSlots; ++i) {
                (*slots)[i] = ClanFlagSlot{(*clanFlags.rows)[i].clanId, (*clanFlags.rows)[i].symbolVersion};
            }
            character_->clanFlags = std::move(slots);
            ++character_->clanFlagsRevision;
            for (const ClanFlagRow& row : *clanFlags.rows) {
                if (row.clanId > 0 && row.symbolVersion > 0) state.clanSymbol.noteClan(row.clanId, row.symbolVersion);
            }
        }
        return;
    }
    if (!character_) {
        reader.skipToEnd();
        return;
    }
    reader.skipToEnd();
}

bool WorldSession::applyHubPacket(int opcode, protocol::Reader& reader, double now) {
    std::lock_guard lock(state.mutex);
    Snapshot& live = *character_;
    const std::uint32_t skillsBefore = live.skillChangeCount;
    const std::uint32_t ruduzeravuSkillsBefore = live.ruduzeravuSkillChangeCount;
    const bool ruduzeravuBefore = live.ruduzeravuMode;
    if (!state.accept(opcode, reader, live, now)) return false;
    if (state.closing) {
        if (channel_) channel_->close();
        throw ProtocolError(state.closeText, ProtocolError::kSessionEnded);
    }
    if (live.skillChangeCount != skillsBefore || live.ruduzeravuSkillChangeCount != ruduzeravuSkillsBefore ||
        live.ruduzeravuMode != ruduzeravuBefore) {
        purgeCombatEvents(false);
    }
    return true;
}

void WorldSession::applySessionSwitch(int opcode, protocol::Reader& reader, double now) {
    std::unique_lock lock(state.mutex);
    Snapshot& self = characterSnapshot();
    const std::int32_t ownId = self.id;
    switch (opcode) {
        case op::kAttackResult: {
            const std::int32_t a = reader.u8();
            const std::int32_t result = reader.u8();
            const auto attacker = static_cast<std::int32_t>(reader.u32());
            const auto target = static_cast<std::int32_t>(reader.u32());
            reader.u8();
            reader.expectEnd();
            if (result == 2) players.markDead(target);
            lock.unlock();
            pushCombatEvent({kAttackEvent, attacker, target, result, a});
            return;
        }
        case op::kTargetHp: {
            const auto id = static_cast<std::int32_t>(reader.u32());
            const std::int32_t b = reader.u8();
            const auto maximum = static_cast<std::int32_t>(reader.u32());
            const auto hp = static_cast<std::int32_t>(reader.u32());
            const auto change = static_cast<std::int32_t>(reader.u32());
            reader.skip(9);
            const std::int32_t c = reader.u8();
            reader.expectEnd();
            if (maximum < 0 || hp < 0 || hp > maximum) protocol::refuse(kBadTargetHp);
            if (hp == 0) players.markDead(id);
            lock.unlock();
            targetInspection.updateTargetHp(id, hp, maximum, c, b, now);
            pushCombatEvent({kTargetHpEvent, id, maximum, hp, change});
            return;
        }
        case op::kSkillPoints: {
            const std::int32_t index = reader.u8();
            const std::int32_t value = reader.u8();
            reader.expectEnd();
            if (index < kFirstSkillTreeIndex || index > kLastSkillTreeIndex) return;
            auto& points = self.skillPoints;
            const std::int64_t free = std::int64_t{points[0]} + points[index] - value;
            points[0] = static_cast<std::uint32_t>(free < 0 ? 0 : free);
            points[index] = static_cast<std::uint32_t>(value);
            const std::vector<std::int32_t> event{kSkillPointEvent, index, value, static_cast<std::int32_t>(points[0]),
                                                  static_cast<std::int32_t>(self.levelRevision)};
            lock.unlock();
            pushCombatEvent(event);
            return;
        }
        case op::kStealthDetection: {
            const std::uint8_t mode = reader.u8();
            const auto value = static_cast<std::int16_t>(reader.u16());
            reader.expectEnd();
            if (mode > 1) protocol::refuse(kBadStealthMode);
            self.stateWord = mode == 1 && self.hp > 0 && !self.dead ? value : std::int16_t{0};
            return;
        }
        case op::kMovement: {
            const std::uint64_t length = reader.remaining();
            if (length != kNarrowMovement && length != kWideMovement) {
                protocol::refuse(("Invalid movement packet length: " + std::to_string(length)).c_str());
            }
            const auto id = static_cast<std::int32_t>(reader.u32());
            const float x = reader.u16() / kTenths;
            const float z = reader.u16() / kTenths;
            const float y = reader.u16() / kTenths;
            const float speed = readMovementSpeed(reader, length == kWideMovement);
            const std::int32_t stepKind = reader.u8();
            reader.expectEnd();
            const auto moveCounter = static_cast<std::int32_t>(self.positionRevision);
            if (id == ownId && self.forcedWarpRevision == moveCounter &&
                movement.isEcho(x, z, stepKind, moveCounter, lastPacketAt_)) {
                return;
            }
            players.move(id, x, z, y, speed);
            if (id != ownId) {
                lock.unlock();
                if (speed != 0.0f) pushCombatEvent({kMoveEvent, id});
                return;
            }
            const MovementReconciler::Result result = movement.reconcile(x, z, stepKind, moveCounter, lastPacketAt_);
            self.x = x;
            self.y = y;
            self.z = z;
            ++self.moveRevision;
            if (result.valid) {
                self.moveValueA = result.x;
                self.moveValueB = result.z;
                latency.store(result.latencyMs, lastPacketAt_);
            } else {
                ++self.positionRevision;
                self.moveValueA = 0.0f;
                self.moveValueB = 0.0f;
                movement.clear();
            }
            return;
        }
        case op::kRevival: {
            const float x = reader.u16() / kTenths;
            const float z = reader.u16() / kTenths;
            const float y = static_cast<std::int16_t>(reader.u16()) / kTenths;
            if (reader.remaining() == 1 && reader.u8() != 1) protocol::refuse(kBadRevive);
            reader.expectEnd();
            self.x = x;
            self.y = y;
            self.z = z;
            ++self.positionRevision;
            ++self.warpRevision;
            self.confirmedWarpRevision = -1;
            self.dead = false;
            lock.unlock();
            clearPendingSkill();
            pushCombatEvent({kPlacedEvent, ownId});
            return;
        }
        case op::kWarp: {
            const float x = reader.u16() / kTenths;
            const float z = reader.u16() / kTenths;
            const std::uint16_t marker = reader.u16();
            reader.expectEnd();
            self.x = x;
            self.z = z;
            ++self.positionRevision;
            ++self.warpRevision;
            const bool idle = loadPhase() == ZoneTransfer::kIdle;
            const bool alive = self.hp > 0 && !self.dead;
            const bool valetMarks = state.valet.running.load() && state.valet.pausedAt < 0;
            if (marker == kValetWarpMarker && alive && idle && valetMarks) {
                self.forcedWarpRevision = static_cast<std::int32_t>(self.positionRevision);
                self.forcedWarpTag = state.valet.alarmValue;
            } else {
                self.forcedWarpRevision = -1;
                self.forcedWarpTag = -1;
            }
            {
                std::lock_guard pending(pendingMutex_);
                const bool marks = pendingSkill_.skill != 0 && alive && idle && pendingSkill_.zone == self.zone &&
                                   pendingSkill_.warpCounter == static_cast<std::int32_t>(self.warpRevision) &&
                                   pendingSkill_.deadline >= clock();
                self.confirmedWarpRevision = marks ? static_cast<std::int32_t>(self.positionRevision) : -1;
                pendingSkill_ = PendingSkill{};
            }
            lock.unlock();
            pushCombatEvent({kPlacedEvent, ownId});
            return;
        }
        case op::kOwnHp: {
            const auto maximum = static_cast<std::int16_t>(reader.u16());
            const auto hp = static_cast<std::int16_t>(reader.u16());
            const std::int32_t other = reader.remaining() == 4 ? static_cast<std::int32_t>(reader.u32()) : -1;
            reader.expectEnd();
            if (maximum < 0 || hp < 0) protocol::refuse(kBadHpMp);
            if (hp == 0) self.dead = true;
            const std::int32_t effective = self.dead ? 0 : hp;
            const std::int32_t loss = self.hp - effective;
            self.maxHp = maximum;
            self.hp = effective;
            if (effective == 0) self.stateWord = 0;
            lock.unlock();
            if (hp == 0) clearPendingSkill();
            if (loss != 0) pushCombatEvent({kHpLossEvent, other, loss});
            return;
        }
        case op::kOwnMp: {
            const auto maximum = static_cast<std::int16_t>(reader.u16());
            const auto mp = static_cast<std::int16_t>(reader.u16());
            reader.expectEnd();
            if (maximum < 0 || mp < 0) protocol::refuse(kBadHpMp);
            const std::int32_t change = mp - self.mp;
            self.maxMp = maximum;
            self.mp = mp;
            lock.unlock();
            if (change != 0) pushCombatEvent({kMpChangeEvent, change});
            return;
        }
        case op::kSessionValue: {
            reader.u8();
            reader.u32();
            self.zell = reader.u32();
            return;
        }
        case op::kMyInfo: {
            Snapshot next = protocol::readMyInfo(reader, self.zone);
            if (next.name != self.name) protocol::refuse(kCharacterChanged);
            next.reservedWords = self.reservedWords;
            next.namedValues = self.namedValues;
            next.party = self.party;
            next.partyMemberIds = self.partyMemberIds;
            next.stateValue2 = self.stateValue2;
            next.stateValue11 = self.stateValue11;
            next.stateValue12 = self.stateValue12;
            next.dead = self.dead;
            next.stateWord = next.hp > 0 && !self.dead ? self.stateWord : std::int16_t{0};
            next.moveRevision = self.moveRevision;
            next.warpRevision = self.warpRevision;
            next.confirmedWarpRevision = self.confirmedWarpRevision;
            next.stateValue3 = self.stateValue3;
            next.skillChangeCount = self.skillChangeCount;
            next.ruduzeravuSkillChangeCount = self.ruduzeravuSkillChangeCount;
            next.ruduzeravuMode = self.ruduzeravuMode;
            next.ruduzeravuEntryNation = self.ruduzeravuEntryNation;
            next.ruduzeravuEntryZone = self.ruduzeravuEntryZone;
            next.ruduzeravuEntries = self.ruduzeravuEntries;
            next.levelRevision = self.levelRevision;
            next.positionRevision = self.positionRevision + 1;
            next.itemsRevision = self.itemsRevision + 1;
            next.skillPointsRevision = self.skillPointsRevision + 1;
            next.inWorld = entered_.load();
            lock.unlock();
            purgeCombatEvents(false);
            lock.lock();
            if (character_) *character_ = std::move(next);
            return;
        }
        case op::kStateChange:
            return applyStateChange(reader, self, lock);
        case op::kRegionPlayers:
        case op::kUserInformation:
        case op::kRegionPlayerList:
        case op::kRegionPlayerDetails:
        case op::kRegionPlayerMoves: {
            const auto answers = players.acceptRegion(opcode, reader);
            lock.unlock();
            for (const auto& answer : answers) sendDirect(answer);
            return;
        }
        case op::kRegionFlags: {
            protocol::Reader copy = reader;
            const bool flagA = copy.u8() != 0;
            const bool flagB = copy.u8() != 0;
            const auto id = static_cast<std::int32_t>(copy.u32());
            copy.expectEnd();
            players.acceptRegion(opcode, reader);
            if (id == ownId && (flagA != self.profileFlagA || flagB != self.profileFlagB)) {
                self.profileFlagA = flagA;
                self.profileFlagB = flagB;
                ++self.itemsRevision;
            }
            return;
        }
        case op::kObjectMessage:
            if (reader.nextIs(protocol::object::kGroundEffect)) {
                reader.u8();
                const std::int32_t variant = reader.u8();
                const std::int32_t unit = reader.u16();
                reader.expectEnd();
                lock.unlock();
                if (unit != 0 && (variant == 0 || variant == 1)) pushCombatEvent({kGroundEffectEvent, unit, variant});
                return;
            }
            [[fallthrough]];
        case op::kNpcInOut:
        case op::kNpcInformation:
        case op::kDeath:
        case op::kNpcRegionList:
        case op::kNpcMoves: {
            std::vector<std::vector<std::int32_t>> events;
            if (opcode == op::kDeath) {
                protocol::Reader copy = reader;
                const auto id = static_cast<std::int32_t>(copy.u32());
                events.push_back(npcs.deathEvent(id));
                players.markDead(id);
                if (id == ownId) {
                    self.dead = true;
                    self.hp = 0;
                    self.stateWord = 0;
                }
            }
            // Where the NPCs stood before this packet, so that the loot of one
            // that leaves the view can still be placed.
            state.autoLoot.rememberNpcPositions(npcs.positionRecords(), now);
            std::vector<std::int32_t> ids;
            const auto answers = npcs.accept(opcode, reader, ids);
            lock.unlock();
            if (opcode == op::kDeath && !events.empty() && events.front().size() > 1 && events.front()[1] == ownId) {
                clearPendingSkill();
            }
            for (auto& event : events) pushCombatEvent(std::move(event));
            if (!ids.empty()) {
                std::vector<std::int32_t> event{kNpcDetailsEvent};
                event.insert(event.end(), ids.begin(), ids.end());
                pushCombatEvent(std::move(event));
            }
            for (const auto& answer : answers) sendDirect(answer);
            return;
        }
        case op::kSkillEffect:
            return applySkillEffect(reader, ownId, lock);
        default:
            return;
    }
}

void WorldSession::applyStateChange(protocol::Reader& reader, Snapshot& self, std::unique_lock<std::recursive_mutex>& lock) {
    const auto id = static_cast<std::int32_t>(reader.u32());
    const std::int32_t kind = reader.u8();
    const bool shortForm = reader.remaining() == 1;
    const std::uint32_t value = shortForm ? reader.u8() : reader.u32();
    reader.expectEnd();
    if (shortForm && (id != self.id || self.authority != 0)) protocol::refuse(kShortGmAnswer);
    players.setState(id, kind, value);
    if (id != self.id) return;
    switch (kind) {
        case 2: self.stateValue2 = value; break;
        case 11: self.stateValue11 = value & 0xFF; break;
        case 12: self.stateValue12 = (value & 0xFF) != 0; break;
        case 3:
        case 5: self.stateValue3 = value; break;
        case 7: {
            self.stateValue7 = value;
            lock.unlock();
            pushCombatEvent({kStateEvent, id, 7, static_cast<std::int32_t>(value)});
            return;
        }
        case 1:
            if (value == 1 || value == 2) {
                self.stateValue1 = value;
                ++self.stateValue1Revision;
            }
            break;
        default: break;
    }
}

void WorldSession::applySkillEffect(protocol::Reader& reader, std::int32_t ownId,
                                    std::unique_lock<std::recursive_mutex>& lock) {
    const std::int32_t sub = reader.u8();
    std::vector<std::int32_t> event;
    if (sub == 9) {
        const auto skill = static_cast<std::int32_t>(reader.u32());
        reader.expectEnd();
        if (skill != kTrackedSkill) return;
        event = {kSkillEffectEvent, 9, kTrackedSkill, ownId};
    } else if (sub == 8) {
        const auto value = static_cast<std::int32_t>(reader.u32());
        reader.expectEnd();
        event = {kSkillEffectEvent, 8, value, ownId, ownId, 0, 0, 0};
    } else if (sub == 7) {
        reader.expectEnd();
        characterSnapshot().stateValue3 = 1;
        event = {kSkillEffectEvent, 7, 0, 0, ownId, 0, 0, 0};
    } else if (sub == 5 && (reader.remaining() == 1 || reader.remaining() == 4)) {
        const auto value = static_cast<std::int32_t>(reader.remaining() == 1 ? reader.u8() : reader.u32());
        event = {kSkillEffectEvent, 5, 0, 0, 0, value, 0, 0};
    } else {
        event = {kSkillEffectEvent, sub};
        for (int i = 0; i < 10; ++i) event.push_back(static_cast<std::int32_t>(reader.u32()));
    }
    lock.unlock();
    // The own cast of a tracked skill answers the pending target skill.
    const std::int32_t* w = event.data() + 2;
    if (sub == kOwnCastEffect && event.size() == 12 && w[1] == ownId && isTrackedSkill(w[0]) &&
        w[6] != kCastCancelled && w[6] != kCastRefused) {
        std::lock_guard pending(pendingMutex_);
        if (pendingSkill_.skill == static_cast<std::uint32_t>(w[0]) && (w[2] < 0 || w[2] == pendingSkill_.target)) {
            pendingSkill_ = PendingSkill{};
        }
    }
    pushCombatEvent(std::move(event));
}

}  // namespace qv::core
