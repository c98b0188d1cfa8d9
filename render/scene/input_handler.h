#pragma once

#include <cstdint>

#include "render/scene/engine_input.h"

namespace qv::render {

class Engine;

// The engine's input handler for one key or touch event; requires an
// initialised engine (0 otherwise). May throw; the natives catch.
std::int32_t handleInput(Engine& engine, const InputEvent& event);

// The world UI action queue is the shared world state's command queue (under
// the world mutex). Code 37 only advances the walk/run toggle counter; any
// other code is appended while fewer than 16 wait, else dropped. The caller
// holds the world mutex.
inline constexpr std::size_t kMaxUiActions = 16;
inline constexpr std::int32_t kWalkToggleAction = 37;
void pushUiAction(std::int32_t code);

}  // namespace qv::render
