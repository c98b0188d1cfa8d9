#include "ui/settings/device_row.h"

#include <utility>

#include "core/diag/log.h"

namespace qv::ui {
namespace {

std::function<void()> stepButton(std::function<void(int)> stepRow, int step) {
    return [stepRow = std::move(stepRow), step] {
        if (!stepRow) {
            core::reportEmptyCallback("SettingsPane::deviceRow step");
            return;
        }
        stepRow(step);
    };
}

}  // namespace

DeviceRowButtons deviceRowButtons(std::function<void(int step)> stepRow) {
    return DeviceRowButtons{stepButton(stepRow, -1), stepButton(stepRow, +1)};
}

}  // namespace qv::ui
