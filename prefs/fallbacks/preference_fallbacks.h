#pragma once

#include <atomic>
#include <cstdint>

namespace qv::ui {

// Last-resort values of the settings whose fallback depends on the program
// rather than on the setting: a library user (tests, tools) gets the modest
// values it is constructed with; the client's normal run raises them as its
// first step, before it builds the preference store. Read from any thread.
struct PreferenceFallbacks {
    std::atomic<bool> merchantCharacters{false};
    std::atomic<std::int32_t> shadowDistance{1};
    std::atomic<std::int32_t> shadows{1};
};

PreferenceFallbacks& preferenceFallbacks();

}  // namespace qv::ui
