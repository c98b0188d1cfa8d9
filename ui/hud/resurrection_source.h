#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/studio/studio_widget.h"

namespace qv::ui {

// The resurrection choice view: which source of resurrection is selected and
// which of them may be chosen. The draw callbacks read these fields when they
// are called, so the view must outlive them.
struct LumoraResurrectionSource {
    using StateCallback = std::function<std::string(const Studio::Widget&)>;
    using TextCallback = std::function<std::optional<std::string>(const std::string& key, const Studio::Widget&)>;

    // Everything is closed, e.g. while a choice is on its way.
    bool locked = false;
    // The sources of group_1 and source 3 may be chosen as well.
    bool allSourcesOpen = false;
    bool waiting = false;
    std::optional<int> selection;
    int pressedId = -1;  // -1: none
    int selectedId = -1;
    int hoverId = -1;
    // The screen the widgets come from, for their parent chains.
    const Studio::Screen* screen = nullptr;

    StateCallback stateCallback() const;
    TextCallback textCallback() const;
};

}  // namespace qv::ui
