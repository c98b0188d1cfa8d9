#pragma once

#include <functional>
#include <type_traits>

#include "core/diag/log.h"

namespace qv::ui {

// Calls a hook of a login view; an empty hook is reported and skipped, so a
// view that a platform does not wire never stops the login flow.
template <typename... Args>
void callViewHook(const std::function<void(Args...)>& hook, const char* place, std::type_identity_t<Args>... args) {
    if (!hook) {
        core::reportEmptyCallback(place);
        return;
    }
    hook(args...);
}

}  // namespace qv::ui
