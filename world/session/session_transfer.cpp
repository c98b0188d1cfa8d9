#include "world/session/session_transfer.h"

namespace qv::ui {

ActiveSessionSlot& activeSessionSlot() {
    static ActiveSessionSlot slot;
    return slot;
}

}  // namespace qv::ui
