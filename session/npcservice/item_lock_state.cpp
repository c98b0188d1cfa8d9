#include "session/npcservice/item_lock_state.h"

#include <utility>

#include "session/services/state_services.h"

namespace qv::core {

ItemLockState::ItemLockState(SendFunction sendFunction)
    : send(std::move(sendFunction)), services(&StateServices::defaults()) {}

void ItemLockState::noteUnverifiedResult() {
    resultUnverified = true;
    statusText = kUnverifiedText;
    ++revision;
    services->addSystem(kUnverifiedText, StateServices::kRefusalColour, 0, 0);
}

}  // namespace qv::core
