#include "session/npcservice/pus_state.h"

#include <utility>

#include "session/services/state_services.h"

namespace qv::core {

PusState::PusState(SendFunction sendFunction)
    : services(&StateServices::defaults()), send(std::move(sendFunction)) {}

}  // namespace qv::core
