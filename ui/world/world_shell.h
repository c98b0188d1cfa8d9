#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/guarded/guarded.h"
#include "ui/toolkit/ui_env.h"
#include "ui/world/world_executor.h"

namespace qv::core {
class NativeWorldPort;
struct SessionTransfer;
class WorldSession;
namespace net {
struct AccountGrant;
}
}  // namespace qv::core

namespace qv::ui {

// The services of the platform the world shell runs on. Members 0, 12 and
// 15 have no default: calling them empty raises std::bad_function_call (the
// shell tests `trace` before each use).
struct WorldShellPlatform {
    WorldShellPlatform();

    std::function<std::unique_ptr<WorldExecutor>()> makeExecutor;
    std::function<void()> keepAwake;
    std::function<std::int64_t()> nowMs;
    std::function<std::int64_t()> timerMs;
    std::function<std::int32_t()> appVersion;
    std::function<std::string()> deviceId;
    std::function<void(const std::string&)> writeHealthReport;
    std::function<void(const std::string&)> log;
    std::function<void(const std::string&)> logWarning;
    std::function<void(const std::string&)> sessionClosed;
    std::function<void()> markLeaving;
    std::function<void()> endWorldView;
    std::function<void(std::shared_ptr<core::net::AccountGrant>, const std::string&, std::int32_t, const std::string&,
                       const std::string&)>
        relogin;
    std::function<void()> confirmLeave;
    std::function<bool()> leaving;
    std::function<void(const std::string&)> trace;
};

// The callbacks of the game UI that the world shell calls. The bundle grows
// to its full set of callbacks with the world shell's operations; each member
// has a do-nothing default.
struct WorldShellHost {
    WorldShellHost();

    // The game UI's session-UI disposal, run by the session tear-down.
    std::function<void()> dispose;
};

// The world shell as the toolkit and the game UI's bottom bar use it so far:
// the live session it holds, the bottom bar's item list and the activation of
// a bar slot, and its part in entering and leaving the world: the session
// hand-over, the world executor, the background state and the hold of the
// world UI while the selection walk runs. The rest of the shell comes with
// its own issue.
//
// The state mutex is recursive (the shell's own operations nest) and comes
// first in the client's lock order; it is never held while a session call is
// made: callers take a reference with sessionRef and act outside it.
class WorldShell {
public:
    // The bar's current list of items (null: the bar shows no items) and its revision.
    struct BottomBar {
        std::shared_ptr<const std::vector<std::int32_t>> items;
        std::int32_t revision = 0;
        bool active() const { return items != nullptr; }
    };

    WorldShell() = default;
    // The shell of one world entry, as the game UI controller builds it.
    WorldShell(core::NativeWorldPort* nativeWorld, UiThreads threads, WorldShellPlatform platform, WorldShellHost host);
    // The executor is shut down with the shell: no world work outlives it.
    ~WorldShell();
    WorldShell(const WorldShell&) = delete;
    WorldShell& operator=(const WorldShell&) = delete;

    // Once per shell: takes the session hand-over out of the active session
    // slot (nothing when the slot is empty) and holds its session.
    void attachSession();
    // Starts the world view's loading.
    void onCreate();
    // The world shell's part of leaving the world: its posted work silenced,
    // then the host's disposal of the session UI (empty: std::bad_function_call).
    void onDestroy();
    // Switches the background state; answers whether it changed.
    bool setBackground(bool background);
    // While held, the world UI build waits (the selection walk runs).
    void holdWorldUi(bool hold);

    // The world executor; read and written with atomic shared-pointer access.
    void setExecutor(std::shared_ptr<WorldExecutor> executor);
    std::shared_ptr<WorldExecutor> executor() const;

    // A copy of the live session reference (possibly empty) taken under the
    // state mutex; it keeps the session alive while the caller works with it.
    // Fails with std::system_error when the mutex cannot be taken.
    std::shared_ptr<core::WorldSession> sessionRef() const;
    void setSession(std::shared_ptr<core::WorldSession> session);

    BottomBar bottomBar() const;
    void setBottomBar(BottomBar bar);

    // Performs the action of a bottom-bar slot (through `barSlotAction`; an
    // empty action is reported and skipped).
    void activateBarSlot(std::int32_t slot);
    std::function<void(std::int32_t slot)> barSlotAction;

    core::NativeWorldPort* nativeWorld = nullptr;
    UiThreads threads;
    WorldShellPlatform platform;
    WorldShellHost host;
    std::shared_ptr<core::SessionTransfer> transfer;
    std::atomic<bool> background{false};
    bool attached = false;
    bool holdUi = false;
    bool created = false;
    core::AliveFlag alive = std::make_shared<std::atomic<bool>>(true);

private:
    std::shared_ptr<WorldExecutor> executor_;
    mutable std::recursive_mutex stateMutex_;
    std::shared_ptr<core::WorldSession> session_;
    BottomBar bar_;
};

}  // namespace qv::ui
