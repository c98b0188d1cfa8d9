#pragma once

#include <functional>

namespace qv::core {
struct Snapshot;
class SessionUiState;
}  // namespace qv::core

namespace qv::ui {

// What the repair view asks of the world around it. The command runs an
// action against the live snapshot and the session state; a view without a
// world behind it gets the default, which drops the action.
struct RepairHost {
    using Action = std::function<void(core::Snapshot&, core::SessionUiState&)>;
    using Command = std::function<void(Action)>;

    static Command discardingCommand();

    Command command = discardingCommand();
};

}  // namespace qv::ui
