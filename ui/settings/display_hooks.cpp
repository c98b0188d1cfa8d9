#include "ui/settings/display_hooks.h"

namespace qv::ui {

DisplayHooks& displayHooks() {
    static DisplayHooks hooks;
    return hooks;
}

}  // namespace qv::ui
