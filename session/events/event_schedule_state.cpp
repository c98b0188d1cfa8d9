#include "session/events/event_schedule_state.h"

#include <utility>

namespace qv::core {

EventScheduleState::EventScheduleState(SendFunction sendFunction) : send(std::move(sendFunction)) {}

}  // namespace qv::core
