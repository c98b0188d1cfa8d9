#include "render/scene/input_handler.h"

#include "render/records/engine.h"
#include "render/records/live_player.h"

namespace qv::render {

std::int32_t handleInput(Engine& engine, const InputEvent& event) {
    if (engine.ready == 0) return 0;
    engine.input.handled.push_back(event);
    return 1;
}

void pushUiAction(std::int32_t code) {
    SharedWorldState& state = sharedWorldState();
    if (code == kWalkToggleAction) {
        ++state.walkToggles;
        return;
    }
    if (state.commands.size() < kMaxUiActions) state.commands.push_back(code);
}

}  // namespace qv::render
