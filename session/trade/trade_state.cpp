#include "session/trade/trade_state.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/snapshot/player.h"
#include "core/snapshot/snapshot.h"
#include "protocol/feature/trade_request_bodies.h"
#include "protocol/opcodes/world.h"
#include "protocol/wire/writer.h"
#include "session/services/state_services.h"

namespace qv::core {

TradeState::TradeState(SendFunction sendFunction)
    : send(std::move(sendFunction)), services(&StateServices::defaults()) {}

TradeState::~TradeState() {
    // Origin records made for the offers must not outlive the trade.
    for (int side = 0; side < ItemContext::kSides; ++side) context.clearBag(side);
}

void TradeState::clearOffer() {
    for (int side = 0; side < ItemContext::kSides; ++side) {
        context.clearBag(side);
        offers[side].clear();
    }
    pendingOffer.reset();
    confirmed = false;
    partnerConfirmed = false;
}

void TradeState::request(const Snapshot& snapshot, std::int32_t partner, double serverTime) {
    if (phase != kIdle || resultUnknown || snapshot.hp <= 0) return;
    if (partner < 0 || partner > kMaxPartnerId || partner == snapshot.id) return;
    const auto known = std::find_if(snapshot.players.begin(), snapshot.players.end(),
                                    [partner](const std::shared_ptr<const Player>& player) {
                                        return player != nullptr && player->id == partner;
                                    });
    if (known == snapshot.players.end()) return;

    protocol::Writer writer;
    writer.u8(protocol::op::kPlayerTrade).u8(kAskSubOpcode);
    protocol::writeTradeAsk(writer, static_cast<std::uint16_t>(partner));
    const std::vector<std::uint8_t> packet = writer.take();

    // A send that fails leaves the state as it was.
    send(packet);
    clearOffer();
    partnerId = partner;
    partnerZone = snapshot.zone;
    partnerName = (*known)->name;
    phase = kRequested;
    requestTime = serverTime;
    inviteTime = serverTime;
    statusText = kWaitingText;
    ++revision;
}

}  // namespace qv::core
