#pragma once

namespace qv::ui {

// The cross exchange panel as the shell's Alt handling reaches it: shown by
// holding Alt (and hidden on its release unless pinned). Least form.
struct CrossExchangePanel {
    // Hides the panel and resets its state.
    void hide() {
        visible = false;
        shownByAlt = false;
    }

    bool visible = false;
    bool shownByAlt = false;
    bool pinned = false;
};

}  // namespace qv::ui
