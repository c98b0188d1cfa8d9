#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "protocol/feature/send_function.h"
#include "session/autoupgrade/auto_upgrade_state.h"
#include "session/bank/bank_state.h"
#include "session/gamelog/game_log.h"
#include "session/itemorigin/item_origin_state.h"
#include "session/services/state_services.h"

namespace qv::core {

class ItemCatalog;
struct Snapshot;

namespace protocol {
class Reader;
}

// The per-feature session state of one world session. Inbound packets reach
// the states through `accept`, in a fixed order, under `mutex`; the UI and
// the panels' actions reach them under the same mutex. Members are declared
// in construction order; states that later work adds take their place in
// that order.
class SessionUiState {
public:
    static constexpr std::size_t kMaxNotices = 64;
    // The notice the bank and NPC states raise after an item moved.
    static constexpr int kItemMovedNotice = 12000003;

    explicit SessionUiState(SendFunction sendFunction);
    SessionUiState(const SessionUiState&) = delete;
    SessionUiState& operator=(const SessionUiState&) = delete;

    // Offers one inbound packet to the states; true when one consumed it.
    // Malformed packets throw protocol::ProtocolError with the lock released.
    bool accept(int opcode, protocol::Reader& reader, Snapshot& snapshot, double serverTime);

    // Ignored while kMaxNotices notices wait.
    void queueNotice(int code, int value);
    std::deque<std::pair<int, int>> takeNotices();

    // The catalog the services record hands out; null until the world
    // session has one.
    void setItemCatalog(std::shared_ptr<const ItemCatalog> catalog);

    // Runs `read` under the mutex and returns what it returns. The result is
    // a value: copy what the UI needs, never a reference into a state.
    template <typename Read>
    auto inspect(Read&& read) const {
        std::lock_guard lock(mutex);
        using Result = decltype(read(*this));
        static_assert(!std::is_reference_v<Result> && !std::is_pointer_v<Result>,
                      "copy the state out; nothing escapes the hub's lock by reference");
        return read(*this);
    }

    // Runs `change` under the mutex (the panels' actions and request sends).
    template <typename Change>
    auto modify(Change&& change) {
        std::lock_guard lock(mutex);
        using Result = decltype(change(*this));
        static_assert(!std::is_reference_v<Result> && !std::is_pointer_v<Result>,
                      "copy the state out; nothing escapes the hub's lock by reference");
        return change(*this);
    }

    SendFunction send;
    // Told when a character's level changes: id, new level, a third value of
    // the level packet, and whether the level rose.
    std::function<void(int, int, int, bool)> levelHook = [](int, int, int, bool) {};
    AutoUpgradeState autoUpgrade;
    ItemOriginState itemOrigin;
    GameLog gameLog;
    BankState bank;
    StateServices services;
    bool lastNoticeShown = false;
    std::string lastNotice;
    std::deque<std::pair<int, int>> notices;
    mutable std::recursive_mutex mutex;

private:
    void wire();

    std::shared_ptr<const ItemCatalog> itemCatalog_;
};

}  // namespace qv::core
