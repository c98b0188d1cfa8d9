#include "session/hub/session_ui_state.h"

namespace qv::core {

// Every state that sends gets its own copy of the stored function, so the
// argument is consumed once.
SessionUiState::SessionUiState(SendFunction sendFunction)
    : send(std::move(sendFunction)),
      combatOptions(send),
      ruduzeravu(send),
      partyBoard(send),
      envoyMerchant(send),
      envoyStock(send),
      zovozar(send),
      envoyMerchantTime(send),
      castleSiegeScore(send),
      autoUpgrade(send),
      zoneRank(send),
      fgwRank(send),
      dailyRank(send),
      king(send),
      vazev(send, &npcService),
      npcExchange(send),
      cape(send),
      achievement(send),
      collectionRace(send),
      eventSchedule(send),
      eventMail(send),
      dailyQuests(send),
      dailyReward(send),
      battlePass(send),
      wheel(send),
      crossExchange(send),
      pus(send),
      autoLoot(send),
      rightExchange(send),
      merchant(send),
      trade(send),
      valet(send),
      pet(send),
      character(send),
      bank(send),
      npcService(send),
      anvil(send),
      itemLock(send),
      playerInspection(send),
      clanSymbol(send),
      clanSymbolRegistry(send),
      levelGift(send),
      lottery(send) {
    services.log = &gameLog;
    // Read at the time of the call, so a catalog given later is seen at once.
    services.catalog = [this]() -> const ItemCatalog* {
        std::lock_guard lock(mutex);
        return autoLoot.catalog.get();
    };
    wire();
}

// The callables and services the states get from the hub; every other
// callable a state holds is its own self-contained default.
void SessionUiState::wire() {
    chaotic.switchOn();
    autoUpgrade.notice = [this](const std::string& text) {
        lastNotice = text;
        services.addSystem(text, StateServices::kRefusalColour, 0, 0);
    };
    cape.services = &services;
    npcExchange.services = &services;
    vazev.services = &services;
    zovozar.services = &services;
    envoyMerchant.services = &services;
    merchant.services = &services;
    trade.services = &services;
    itemLock.services = &services;
    valet.services = &services;
    ruduzeravu.services = &services;
    character.services = &services;
    clanSymbolRegistry.services = &services;
    rightExchange.services = &services;
    autoLoot.services = &services;
    pus.services = &services;
    anvil.services = &services;
    npcService.services = &services;
    bank.services = &services;
    npcService.onNotice = [this] { queueNotice(kItemMovedNotice, -1); };
    bank.onNotice = npcService.onNotice;
}

bool SessionUiState::busy(bool items, bool commerce, bool services, bool progression) const {
    std::lock_guard lock(mutex);
    if (anyModal()) return true;
    if (items && (anvil.pendingKind != 0 || autoUpgrade.awaitingReply || bank.pendingOp != 0 || autoLoot.awaiting)) {
        return true;
    }
    if (commerce && (trade.phase != TradeState::kIdle || crossExchange.stage != CrossExchangeState::kIdle)) return true;
    if (services && (cape.awaiting || chaotic.requestState == ChaoticState::kAwaitingReply)) return true;
    return progression && (combatOptions.pending || achievement.pendingTitleOp != 0 || battlePass.pendingOpen != 0 ||
                           battlePass.pendingClaim != 0 || eventMail.pendingRead != 0 ||
                           dailyReward.pendingClaim != DailyRewardState::kNoClaim);
}

bool SessionUiState::anyModal() const {
    std::lock_guard lock(mutex);
    for (const bool open : modal) {
        if (open) return true;
    }
    return false;
}

bool SessionUiState::hudChanged() const {
    return busy(true, true, true, true);
}

void SessionUiState::queueNotice(int code, int value) {
    std::lock_guard lock(mutex);
    if (notices.size() >= kMaxNotices) return;
    notices.emplace_back(code, value);
}

std::deque<std::pair<int, int>> SessionUiState::takeNotices() {
    std::lock_guard lock(mutex);
    return std::exchange(notices, {});
}

void SessionUiState::setItemCatalog(std::shared_ptr<const ItemCatalog> catalog) {
    std::lock_guard lock(mutex);
    autoLoot.catalog = std::move(catalog);
}

}  // namespace qv::core
