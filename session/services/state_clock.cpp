#include "session/services/state_clock.h"

#include "core/diag/clock.h"

namespace qv::core {

double steadySeconds() { return pc::nowMs() / 1000.0; }

}  // namespace qv::core
