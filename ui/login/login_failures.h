#pragma once

#include <stdexcept>
#include <string>

namespace qv::ui {

// The login service could not be reached or offers no server.
struct LauncherUnavailable : std::runtime_error {
    explicit LauncherUnavailable(const std::string& message) : std::runtime_error(message) {}
};

// The game data could not be prepared for play.
struct GameDataFailure : std::runtime_error {
    explicit GameDataFailure(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace qv::ui
