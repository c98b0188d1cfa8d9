#pragma once

namespace qv::ui {

// The in-game guide window as the shell's keyboard reaches it: while it is
// visible it takes every key. Least form.
struct LumoraGameGuide {
    void close() { visible = false; }

    bool visible = false;
};

}  // namespace qv::ui
