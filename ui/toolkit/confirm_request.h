#pragma once

#include <functional>
#include <string>

namespace qv::ui {

// A confirmation the UI asks the platform to show; the answer comes back
// through the callbacks, never as a result.
struct ConfirmRequest {
    std::string title;
    std::string message;
    // An authored confirmation screen; platforms that draw their own dialog ignore it.
    std::string screen;
    // Empty: the dialog has no cancel button.
    std::string cancelLabel;
    std::string confirmLabel;
    std::function<void()> onConfirm;
    // Runs whenever the dialog goes away, after `onConfirm` when confirmed.
    std::function<void()> onClose;
};

}  // namespace qv::ui
