#pragma once

#include <string>

namespace qv::ui {

// One element of an authored screen as draw callbacks see it: its name in
// the layout, its button id (0 for elements that are not buttons) and the
// element that contains it.
struct Widget {
    std::string name;
    int buttonId = 0;
    const Widget* parent = nullptr;
};

}  // namespace qv::ui
