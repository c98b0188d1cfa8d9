#pragma once

#include <functional>

namespace qv::ui {

// A native layer of the login screen drawn over the scene (the login notice's
// confirm button among them). A confirmation runs at most once at a time and
// never while the layer is hidden.
struct NoticeLayerHook {
    bool hidden = false;
    bool confirming = false;         // a confirmation is running
    bool firstEntryMarked = false;   // the player marked the layer's first entry
    std::function<bool()> check = [] { return true; };
    std::function<void()> onConfirm = [] {};

    // Starts the confirmation; false when it was refused or not started.
    bool confirm();
};

}  // namespace qv::ui
