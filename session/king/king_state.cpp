#include "session/king/king_state.h"

#include <utility>

namespace qv::core {

KingState::KingState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

}  // namespace qv::core
