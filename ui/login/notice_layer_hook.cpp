#include "ui/login/notice_layer_hook.h"

#include "core/diag/log.h"
#include "ui/login/view_hook.h"

namespace qv::ui {

bool NoticeLayerHook::confirm() {
    if (confirming || hidden || !firstEntryMarked) return false;
    // A layer without its check cannot vouch for the entry.
    if (!check) {
        core::reportEmptyCallback("NoticeLayerHook::check");
        return false;
    }
    if (!check()) return false;
    confirming = true;
    callViewHook(onConfirm, "NoticeLayerHook::confirm");
    return true;
}

}  // namespace qv::ui
