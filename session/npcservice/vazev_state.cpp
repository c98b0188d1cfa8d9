#include "session/npcservice/vazev_state.h"

#include <utility>

#include "session/services/state_services.h"

namespace qv::core {

VazevState::VazevState(SendFunction sendFunction, NpcServiceState* npcServiceState)
    : send(std::move(sendFunction)), npcService(npcServiceState), services(&StateServices::defaults()) {}

}  // namespace qv::core
