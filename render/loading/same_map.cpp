// Moves between the zones of one map, served by the loaded world scene
// without loading anything.
#include <stdexcept>

#include "render/logprint/log_print.h"
#include "render/records/engine.h"

namespace qv::render {

bool Engine::sameMapServes(std::int32_t /*shown*/, std::int32_t /*wanted*/) const { return false; }

void Engine::clearIndicatorsAndScene() {}

void Engine::applyIndicatorsAndScene(ZoneLoadJob& /*job*/) {}

bool Engine::moveWithinMap(const LivePlayer& /*request*/) { return false; }

}  // namespace qv::render
