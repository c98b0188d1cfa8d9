#include "ui/world/world_shell.h"

#include <utility>

#include "core/diag/log.h"
#include "world/session/session_transfer.h"

namespace qv::ui {

WorldShellPlatform::WorldShellPlatform()
    : keepAwake([] {}),
      nowMs([] { return std::int64_t{0}; }),
      timerMs([] { return std::int64_t{0}; }),
      appVersion([] { return std::int32_t{0}; }),
      deviceId([] { return std::string(); }),
      writeHealthReport([](const std::string&) {}),
      log([](const std::string&) {}),
      logWarning([](const std::string&) {}),
      sessionClosed([](const std::string&) {}),
      markLeaving([] {}),
      endWorldView([] {}),
      confirmLeave([] {}),
      leaving([] { return false; }) {}

WorldShellHost::WorldShellHost() : dispose([] {}) {}

WorldShell::WorldShell(core::NativeWorldPort* world, UiThreads uiThreads, WorldShellPlatform services,
                       WorldShellHost callbacks)
    : nativeWorld(world), threads(std::move(uiThreads)), platform(std::move(services)), host(std::move(callbacks)) {}

WorldShell::~WorldShell() {
    alive->store(false);
    if (std::shared_ptr<WorldExecutor> running = executor()) running->shutdown();
}

void WorldShell::attachSession() {
    if (attached) return;
    attached = true;
    std::shared_ptr<core::SessionTransfer> taken;
    {
        ActiveSessionSlot& slot = activeSessionSlot();
        std::lock_guard<std::mutex> hold(slot.mutex);
        taken = std::exchange(slot.transfer, nullptr);
    }
    transfer = std::move(taken);
    if (transfer) setSession(transfer->session);
}

void WorldShell::onCreate() { created = true; }

void WorldShell::onDestroy() {
    alive->store(false);
    if (!host.dispose) throw std::bad_function_call();
    host.dispose();
}

bool WorldShell::setBackground(bool value) { return background.exchange(value) != value; }

void WorldShell::holdWorldUi(bool hold) { holdUi = hold; }

void WorldShell::setExecutor(std::shared_ptr<WorldExecutor> executor) {
    std::atomic_store(&executor_, std::move(executor));
}

std::shared_ptr<WorldExecutor> WorldShell::executor() const { return std::atomic_load(&executor_); }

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
