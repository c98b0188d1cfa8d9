#pragma once

#include <stdexcept>
#include <string>

namespace qv::ui {

// The authored-screen runtime's error; the text is shown and logged as is.
// It sits with the preferences because the sub-HUD state record, which the
// preferences decode, fails with it too.
struct StudioError : std::runtime_error {
    explicit StudioError(const std::string& message) : std::runtime_error(message) {}
    explicit StudioError(const char* message) : std::runtime_error(message) {}
};

}  // namespace qv::ui
