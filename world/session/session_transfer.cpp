#include "world/session/session_transfer.h"

#include <utility>

#include "protocol/net/operation.h"

namespace qv::ui {

ActiveSessionSlot& activeSessionSlot() {
    static ActiveSessionSlot slot;
    return slot;
}

void publishActiveSession(std::shared_ptr<core::SessionTransfer> transfer) {
    ActiveSessionSlot& slot = activeSessionSlot();
    std::lock_guard<std::mutex> hold(slot.mutex);
    if (slot.transfer && slot.transfer->operation) slot.transfer->operation->cancel();
    slot.transfer = std::move(transfer);
}

}  // namespace qv::ui
