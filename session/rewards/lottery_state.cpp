#include "session/rewards/lottery_state.h"

#include <utility>

namespace qv::core {

LotteryState::LotteryState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

}  // namespace qv::core
