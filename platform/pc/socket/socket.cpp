#include "platform/pc/socket/socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "core/errors/protocol_error.h"

namespace qv::core::net {
namespace {

using protocol::ProtocolError;

constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;  // 1 GiB per system call
constexpr const char* kSocketClosed = "Socket closed";
constexpr const char* kConnectTimedOut = "connect timed out";
constexpr const char* kCancelled = "Cancelled.";
constexpr std::int32_t kLowestPort = 1;
constexpr std::int32_t kHighestPort = 65535;

void setNonBlocking(int descriptor, bool nonBlocking) {
    const int flags = ::fcntl(descriptor, F_GETFL, 0);
    if (flags >= 0) ::fcntl(descriptor, F_SETFL, nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

}  // namespace

// Marks one system call in flight on the descriptor for as long as it lives.
class Socket::Use {
public:
    explicit Use(Socket& socket) : socket_(socket), descriptor_(socket.acquire()) {}
    ~Use() { socket_.release(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    int descriptor() const { return descriptor_; }

private:
    Socket& socket_;
    int descriptor_;
};

Socket::~Socket() {
    close();
}

int Socket::acquire() {
    std::lock_guard lock(mutex_);
    if (descriptor_ < 0 || closed_) throw ProtocolError(kSocketClosed, ProtocolError::kSocketFailure);
    ++users_;
    return descriptor_;
}

void Socket::release() {
    std::lock_guard lock(mutex_);
    if (--users_ == 0 && closed_ && descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

bool Socket::closedNow() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

bool Socket::isClosed() const {
    return closedNow();
}

void Socket::fail(const char* prefix, int error) {
    if (closedNow()) throw ProtocolError(kSocketClosed, ProtocolError::kSocketFailure);
    throw ProtocolError(std::string(prefix) + pc::socketErrorText(error), ProtocolError::kSocketFailure);
}

void Socket::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    if (descriptor_ < 0) return;
    // Shutting down wakes every call blocked on the descriptor; the number
    // itself is only given back once the last of them has left.
    ::shutdown(descriptor_, SHUT_RDWR);
    if (users_ == 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

void Socket::connect(const std::string& host, std::int32_t port, std::int32_t timeoutMs) {
    // getaddrinfo takes the port text modulo 65536 ("70000" is port 4464,
    // "65536" port 0), so a port out of range would reach another service.
    if (port < kLowestPort || port > kHighestPort) throw ProtocolError(host, ProtocolError::kUnresolved);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses) != 0 || addresses == nullptr) {
        if (addresses != nullptr) ::freeaddrinfo(addresses);
        throw ProtocolError(host, ProtocolError::kUnresolved);
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(addresses, &::freeaddrinfo);
    const addrinfo& first = *addresses;

    const int created = ::socket(first.ai_family, first.ai_socktype | SOCK_CLOEXEC, IPPROTO_TCP);
    if (created < 0) throw ProtocolError(pc::socketErrorText(errno), ProtocolError::kSocketFailure);
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
            ::close(created);
            throw ProtocolError(kCancelled, ProtocolError::kMalformed);
        }
        if (descriptor_ >= 0) {
            // A record connects once; a new connection makes a new record.
            ::close(created);
            throw ProtocolError(kSocketClosed, ProtocolError::kSocketFailure);
        }
        descriptor_ = created;
    }

    // From here on a concurrent close() aborts the attempt.
    Use use(*this);
    const int descriptor = use.descriptor();
    setNonBlocking(descriptor, true);
    if (::connect(descriptor, first.ai_addr, first.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) fail("connect: ", errno);
        pollfd entry{descriptor, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&entry, 1, std::max(timeoutMs, 0));
        } while (ready < 0 && errno == EINTR);
        const int waitError = errno;
        if (ready == 0) throw ProtocolError(kConnectTimedOut, ProtocolError::kTimedOut);
        int socketError = 0;
        socklen_t length = sizeof socketError;
        const bool queried = ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &socketError, &length) == 0;
        if (ready < 0) fail("connect: ", waitError);
        if (!queried || socketError != 0) fail("connect: ", socketError != 0 ? socketError : errno);
    }
    if (closedNow()) throw ProtocolError(kSocketClosed, ProtocolError::kSocketFailure);
    setNonBlocking(descriptor, false);
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

std::int64_t Socket::receive(void* buffer, std::size_t capacity) {
    Use use(*this);
    ssize_t received;
    do {
        received = ::recv(use.descriptor(), buffer, std::min(capacity, kMaxTransfer), 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0) fail("recv: ", errno);
    // A local close() shuts the stream down, which looks like an orderly end;
    // it is not the peer's doing.
    if (received == 0 && closedNow()) throw ProtocolError(kSocketClosed, ProtocolError::kSocketFailure);
    return received;
}

void Socket::sendAll(const void* data, std::size_t length) {
    if (length == 0) return;
    Use use(*this);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
        const ssize_t sent = ::send(use.descriptor(), bytes, std::min(length, kMaxTransfer), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            fail("send: ", errno);
        }
        bytes += sent;
        length -= static_cast<std::size_t>(sent);
    }
}

bool Socket::poll(std::int32_t timeoutMs) {
    Use use(*this);
    pollfd entry{use.descriptor(), POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, std::max(timeoutMs, 0));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) fail("poll: ", errno);
    return ready > 0;
}

bool Socket::readable() {
    Use use(*this);
    pollfd entry{use.descriptor(), POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
}

}  // namespace qv::core::net

namespace pc {

std::string socketErrorText(int error) {
    char buffer[256] = {};
    // GNU strerror_r returns the text, which may or may not be the buffer.
    std::string text = ::strerror_r(error, buffer, sizeof buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) text = "errno " + std::to_string(error);
    return text;
}

}  // namespace pc
