#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qv::ui {

// What the graphics settings page asks of the window it runs in: the GL back
// end in use, the display sizes, the current mode and size, and a request to
// apply another. The shell registers them at start-up; each is empty until then.
struct DisplayHooks {
    std::function<std::int32_t()> backend;
    std::function<std::vector<std::pair<std::int32_t, std::int32_t>>()> sizes;
    // Mode (0 exclusive full screen, 1 window, 2 borderless), width, height.
    std::function<void(std::int32_t&, std::int32_t&, std::int32_t&)> current;
    std::function<void(std::int32_t, std::int32_t, std::int32_t)> apply;
};

// The process's hooks (UI thread).
DisplayHooks& displayHooks();

}  // namespace qv::ui
