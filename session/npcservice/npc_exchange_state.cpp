#include "session/npcservice/npc_exchange_state.h"

#include <chrono>
#include <utility>

#include "session/services/state_services.h"

namespace qv::core {
namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

NpcExchangeState::NpcExchangeState(SendFunction sendFunction)
    : send(std::move(sendFunction)), services(&StateServices::defaults()), clock(steadySeconds) {}

}  // namespace qv::core
