#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qv::core {
class WorldSession;
}

namespace qv::ui {

// The world shell as the toolkit and the game UI's bottom bar use it so far:
// the live session it holds, the bottom bar's item list and the activation of
// a bar slot. The rest of the shell comes with its own issue.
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

private:
    mutable std::recursive_mutex stateMutex_;
    std::shared_ptr<core::WorldSession> session_;
    BottomBar bar_;
};

}  // namespace qv::ui
