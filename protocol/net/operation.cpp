#include "protocol/net/operation.h"

#include "core/errors/protocol_error.h"
#include "platform/pc/socket/socket.h"

namespace qv::core::net {
namespace {

constexpr const char* kCancelled = "Cancelled.";

}  // namespace

void Operation::registerSocket(const std::shared_ptr<Socket>& socket) {
    std::lock_guard lock(mutex_);
    if (cancelled_) {
        socket->close();
        throw protocol::ProtocolError(kCancelled, protocol::ProtocolError::kMalformed);
    }
    std::erase_if(sockets_, [](const std::weak_ptr<Socket>& entry) { return entry.expired(); });
    sockets_.push_back(socket);
}

void Operation::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    for (const auto& entry : sockets_) {
        if (auto socket = entry.lock()) socket->close();
    }
    sockets_.clear();
}

bool Operation::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void Operation::throwIfCancelled() const {
    if (isCancelled()) throw protocol::ProtocolError(kCancelled, protocol::ProtocolError::kMalformed);
}

}  // namespace qv::core::net
