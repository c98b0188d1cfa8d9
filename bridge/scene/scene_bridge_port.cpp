#include "bridge/scene/scene_bridge_port.h"

namespace qv::ui {

SceneBridgePort::~SceneBridgePort() = default;

}  // namespace qv::ui
