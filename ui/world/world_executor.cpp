#include "ui/world/world_executor.h"

namespace qv::ui {

WorldExecutor::~WorldExecutor() = default;

}  // namespace qv::ui
