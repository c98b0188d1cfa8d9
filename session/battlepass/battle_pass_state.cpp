#include "session/battlepass/battle_pass_state.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/snapshot/player.h"
#include "core/snapshot/snapshot.h"
#include "protocol/opcodes/extended.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/reader.h"
#include "protocol/wire/writer.h"
#include "session/battlepass/battle_pass_reply.h"

namespace qv::core {
namespace {

constexpr double kOpenRetryDelay = 8.0;
constexpr double kClaimRetryDelay = 1.0;
constexpr std::int32_t kServerBusy = 3;
constexpr std::uint8_t kFollowUpOperation = 0x01;
constexpr std::uint8_t kFollowUpKind = 0x06;

const char* claimResultText(std::int32_t code) {
    switch (code) {
        case 1: return "\u0130\u015Flem tamamland\u0131.";
        case 2: return "Bu i\u015Flem art\u0131k uygun de\u011Fil.";
        case 3: return "Ba\u015Fka bir i\u015Flem s\u00FCr\u00FCyor.";
        case 4: return "VIP paketi ayar\u0131 ge\u00E7ersiz.";
        case 5: return "\u00C7antada yer veya a\u011F\u0131rl\u0131k yetersiz.";
        default: return "Sunucu yan\u0131t vermedi.";
    }
}

bool namesOwnCharacter(const BattlePassReply& reply, const Snapshot& snapshot) {
    return snapshot.inWorld && reply.characterId == snapshot.id && reply.zone == snapshot.zone &&
           reply.characterName == snapshot.name;
}

bool playerListed(const Snapshot& snapshot, std::int32_t id, const std::string& name) {
    return std::any_of(snapshot.players.begin(), snapshot.players.end(), [&](const auto& player) {
        return player != nullptr && player->id == id && player->name == name;
    });
}

}  // namespace

BattlePassState::BattlePassState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

bool BattlePassState::accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime) {
    std::lock_guard lock(mutex);
    if (opcode != protocol::op::kExtended || !reader.nextIs(protocol::ext::kBattlePass)) {
        return false;
    }
    BattlePassReply reply = readBattlePassReply(reader);
    if (!namesOwnCharacter(reply, snapshot) || reply.requestId == 0) return true;
    identityConfirmed = true;
    switch (reply.operation) {
        case BattlePassReply::kResult: applyResult(reply, serverTime); break;
        case BattlePassReply::kSeason:
        case BattlePassReply::kTrackedSeason: applySeason(reply, snapshot, serverTime); break;
        default: applyPeers(reply, snapshot); break;
    }
    return true;
}

void BattlePassState::applyResult(const BattlePassReply& reply, double serverTime) {
    const auto requestId = static_cast<std::int32_t>(reply.requestId);
    if (requestId == pendingOpen) {
        pendingOpen = 0;
        nextRequestAt = serverTime + kOpenRetryDelay;
        season.statusText = reply.resultCode == kServerBusy ? "Sunucu me\u015Fgul."
                                                            : "Battle Pass \u015Fu anda a\u00E7\u0131lam\u0131yor.";
        ++season.revision;
    }
    if (requestId == pendingClaim) {
        pendingClaim = 0;
        season.loaded = false;
        season.firstFlag = false;
        nextRequestAt = serverTime + kClaimRetryDelay;
        season.statusText = claimResultText(reply.resultCode);
        ++season.revision;
    }
}

void BattlePassState::applySeason(BattlePassReply& reply, const Snapshot& snapshot, double serverTime) {
    const auto requestId = static_cast<std::int32_t>(reply.requestId);
    if (reply.operation == BattlePassReply::kTrackedSeason) {
        if (currentRequest != 0 && currentRequest == requestId && reply.trackedValue != 0 &&
            reply.trackedValue > bestValue) {
            bestValue = reply.trackedValue;
        }
        return;
    }
    if (requestId != pendingOpen) return;
    pendingOpen = 0;
    nextRequestAt = serverTime;
    BattlePassSeason loaded = std::move(reply.season);
    loaded.loaded = true;
    loaded.firstFlag = season.firstFlag;
    loaded.secondFlag = season.secondFlag;
    loaded.statusText = season.statusText;
    loaded.revision = season.revision + 1;
    loaded.loadedAt = serverTime;
    season = std::move(loaded);
    loadZone = snapshot.zone;

    if (currentRequest != 0) return;
    if (requestSerial == -1) {
        currentRequest = 0;
        return;
    }
    // Wraps instead of overflowing after 2^31 seasons.
    requestSerial = static_cast<std::int32_t>(static_cast<std::uint32_t>(requestSerial) + 1);
    currentRequest = requestSerial;
    if (currentRequest == 0) return;
    protocol::Writer request;
    request.u8(protocol::op::kExtended).u8(protocol::ext::kBattlePass).u8(kFollowUpOperation).u8(kFollowUpKind);
    request.u32(static_cast<std::uint32_t>(requestSerial));
    send(request.take());
}

void BattlePassState::applyPeers(const BattlePassReply& reply, const Snapshot& snapshot) {
    if (static_cast<std::int32_t>(reply.requestId) != pendingPeers) return;
    for (const BattlePassReply::Peer& peer : reply.peers) {
        const auto recorded = peerNames.find(peer.id);
        if (peerIds.count(peer.id) == 0 || recorded == peerNames.end() || recorded->second != peer.name ||
            !playerListed(snapshot, peer.id, peer.name)) {
            continue;
        }
        // Only peers ahead of the own pass are worth showing.
        const std::int64_t value = peer.value > reply.ownValue ? peer.value : 0;
        if (value == 0) {
            peers.erase(peer.id);
        } else {
            peers[peer.id] = {value, peer.secondValue, peer.level, peer.name};
        }
    }
    pendingPeers = 0;
}

}  // namespace qv::core
