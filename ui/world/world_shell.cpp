#include "ui/world/world_shell.h"

#include <utility>

#include "core/diag/log.h"

namespace qv::ui {

std::shared_ptr<core::WorldSession> WorldShell::sessionRef() const {
    std::lock_guard lock(stateMutex_);
    return session_;
}

void WorldShell::setSession(std::shared_ptr<core::WorldSession> session) {
    std::shared_ptr<core::WorldSession> previous;  // released outside the lock
    std::lock_guard lock(stateMutex_);
    previous = std::exchange(session_, std::move(session));
}

WorldShell::BottomBar WorldShell::bottomBar() const {
    std::lock_guard lock(stateMutex_);
    return bar_;
}

void WorldShell::setBottomBar(BottomBar bar) {
    std::lock_guard lock(stateMutex_);
    bar_ = std::move(bar);
}

void WorldShell::activateBarSlot(std::int32_t slot) {
    if (!barSlotAction) {
        core::reportEmptyCallback("WorldShell::barSlotAction");
        return;
    }
    barSlotAction(slot);
}

}  // namespace qv::ui
