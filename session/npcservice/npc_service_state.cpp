#include "session/npcservice/npc_service_state.h"

#include <utility>

#include "session/services/state_services.h"

namespace qv::core {

NpcServiceState::NpcServiceState(SendFunction sendFunction)
    : services(&StateServices::defaults()), send(std::move(sendFunction)) {}

}  // namespace qv::core
