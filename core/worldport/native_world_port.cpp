#include "core/worldport/native_world_port.h"

namespace qv::core {

NativeWorldPort::~NativeWorldPort() = default;

}  // namespace qv::core
