#pragma once

#include <functional>

namespace qv::ui {

// The character entry view: the iris and transition that lead from the
// selection into the world. Reset when the entry does not go on, so the
// selection is usable again. The platform's view installs the hook.
struct EntryView {
    std::function<void()> onReset = [] {};

    void reset() const;
};

}  // namespace qv::ui
