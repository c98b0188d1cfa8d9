#include "ui/login/native_layer.h"

#include "core/diag/log.h"
#include "ui/login/view_hook.h"

namespace qv::ui {

bool LoginNativeLayer::confirm() {
    if (confirming || hidden || !firstEntryMarked) return false;
    // A layer without its check cannot vouch for the entry.
    if (!check) {
        core::reportEmptyCallback("LoginNativeLayer::check");
        return false;
    }
    if (!check()) return false;
    confirming = true;
    callViewHook(onConfirm, "LoginNativeLayer::confirm");
    return true;
}

}  // namespace qv::ui
