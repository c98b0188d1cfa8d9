#include "session/rewards/level_gift_state.h"

#include <utility>

namespace qv::core {

LevelGiftState::LevelGiftState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

}  // namespace qv::core
