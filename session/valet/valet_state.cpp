#include "session/valet/valet_state.h"

#include <chrono>
#include <utility>

#include "session/services/state_services.h"

namespace qv::core {
namespace {

std::int64_t calendarSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ValetState::ValetState(SendFunction sendFunction)
    : send(std::move(sendFunction)),
      services(&StateServices::defaults()),
      now(calendarSeconds),
      profile(std::make_shared<const ValetReferenceProfile>()) {}

void ValetState::apply(const Options& newOptions) {
    const std::lock_guard<std::recursive_mutex> lock(mutex);
    options = newOptions;
}

ValetState::Status ValetState::snapshot() {
    const std::lock_guard<std::recursive_mutex> lock(mutex);
    return Status{running.load() && !stopping, mode, statusText, kills, deaths};
}

}  // namespace qv::core
