#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace qv::core::net {

class Socket;

// The cancellable handle of one network attempt, shared between the side
// that may cancel (the UI) and the worker that runs the attempt. Cancelling
// closes every socket registered with it, so a blocked wait ends at once.
class Operation {
public:
    Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Adds the socket to the ones closed by cancel(); when the operation is
    // already cancelled the socket is closed and ProtocolError "Cancelled."
    // (code 0) is thrown.
    void registerSocket(const std::shared_ptr<Socket>& socket);

    void cancel();
    bool isCancelled() const;

    // Throws ProtocolError "Cancelled." (code 0) once cancel() ran.
    void throwIfCancelled() const;

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::vector<std::weak_ptr<Socket>> sockets_;
};

}  // namespace qv::core::net
