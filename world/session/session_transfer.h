#pragma once

#include <memory>
#include <mutex>

namespace qv::core {

class WorldSession;
struct Snapshot;
namespace net {
class Operation;
}

// The hand-over of one live world session from the login flow (or a
// reconnect, or the demo world) to the world side: the session, the network
// operation of its connection, the character snapshot at world entry and the
// loading overlay the login screen hands on (opaque, may be null).
struct SessionTransfer {
    std::shared_ptr<WorldSession> session;
    std::shared_ptr<net::Operation> operation;
    std::shared_ptr<const Snapshot> snapshot;
    std::shared_ptr<void> loadingOwner;
};

}  // namespace qv::core

namespace qv::ui {

// The process's active game connection: the transfer the login flow made and
// the world side has not taken yet. Touched only under `mutex`.
struct ActiveSessionSlot {
    std::mutex mutex;
    std::shared_ptr<core::SessionTransfer> transfer;
};

// Created on first use, thread-safely; lives until the process ends.
ActiveSessionSlot& activeSessionSlot();

// Makes the transfer the active one. A transfer still in the slot is aborted
// first (its operation cancelled, which closes its connection), under the
// slot's own mutex and with no other lock of this side held.
void publishActiveSession(std::shared_ptr<core::SessionTransfer> transfer);

}  // namespace qv::ui
