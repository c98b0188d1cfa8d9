#pragma once

#include <functional>

namespace qv::ui {

// The step buttons beside a device row of the settings pane.
struct DeviceRowButtons {
    std::function<void()> left;   // steps the row by -1
    std::function<void()> right;  // steps the row by +1
};

// Both buttons call `stepRow`; an empty one is reported and skipped on each
// press.
DeviceRowButtons deviceRowButtons(std::function<void(int step)> stepRow);

}  // namespace qv::ui
