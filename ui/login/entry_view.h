#pragma once

#include <functional>

namespace qv::ui {

// The character entry view: the iris and transition that lead from the
// selection into the world. Reset when the entry does not go on, so the
// selection is usable again. The platform's view installs the hooks.
struct EntryView {
    std::function<void()> onReset = [] {};
    std::function<void()> onTransition = [] {};

    void reset() const;
    // Plays the selection's transition into the world (platforms without the iris).
    void transition() const;
};

}  // namespace qv::ui
