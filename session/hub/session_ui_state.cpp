#include "session/hub/session_ui_state.h"

namespace qv::core {

SessionUiState::SessionUiState(SendFunction sendFunction)
    : send(std::move(sendFunction)), autoUpgrade(send), bank(send) {
    services.log = &gameLog;
    services.catalog = [this]() -> const ItemCatalog* {
        std::lock_guard lock(mutex);
        return itemCatalog_.get();
    };
    wire();
}

// The callables the states get from the hub; every other callable a state
// holds is its own do-nothing default.
void SessionUiState::wire() {
    autoUpgrade.notice = [this](const std::string& text) {
        lastNotice = text;
        services.addSystem(text, StateServices::kRefusalColour, 0, 0);
    };
    bank.services = &services;
    bank.onNotice = [this] { queueNotice(kItemMovedNotice, -1); };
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
    itemCatalog_ = std::move(catalog);
}

}  // namespace qv::core
