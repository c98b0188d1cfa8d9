#include "session/trade/zovozar_state.h"

#include <utility>

#include "session/services/state_services.h"

namespace qv::core {

ZovozarState::ZovozarState(SendFunction sendFunction)
    : send(std::move(sendFunction)), services(&StateServices::defaults()) {}

}  // namespace qv::core
