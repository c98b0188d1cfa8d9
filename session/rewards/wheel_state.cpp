#include "session/rewards/wheel_state.h"

#include <utility>

namespace qv::core {

WheelState::WheelState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

}  // namespace qv::core
