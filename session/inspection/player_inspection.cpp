#include "session/inspection/player_inspection.h"

#include <utility>

namespace qv::core {

PlayerInspection::PlayerInspection(SendFunction sendFunction) : send(std::move(sendFunction)), ability(send) {}

PlayerInspection::~PlayerInspection() {
    // Origin records made for the inspected items must not outlive the state.
    for (int side = 0; side < ItemContext::kSides; ++side) context.clearBag(side);
}

}  // namespace qv::core
