#include "session/ranking/zone_rank_state.h"

#include <utility>

namespace qv::core {

ZoneRankState::ZoneRankState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

}  // namespace qv::core
