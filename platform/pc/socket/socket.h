#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace qv::core::net {

// One TCP stream socket that can be connected with a time-out, read, written
// and waited on, and closed from any thread at any moment, including while
// another thread is blocked in it. Every failure is a ProtocolError:
// "Socket closed" / "connect: " / "recv: " / "send: " / "poll: " + system
// text (code 3), "connect timed out" (code 1), the host text (code 4).
class Socket {
public:
    Socket() = default;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();

    void connect(const std::string& host, std::int32_t port, std::int32_t timeoutMs);

    // One receive of at most min(capacity, 1 GiB) bytes; 0 = the peer closed.
    std::int64_t receive(void* buffer, std::size_t capacity);

    // Returns once every byte was handed to the system. A closed peer is an
    // error, never a signal that ends the process.
    void sendAll(const void* data, std::size_t length);

    // True when the socket became readable (or reported a condition).
    bool poll(std::int32_t timeoutMs);

    // True when data can be read at once; a failing poll gives false.
    bool readable();

    bool isClosed() const;

    // Final: shuts both directions down so that blocked calls return, and
    // releases the descriptor once no call is using it any more, so a call
    // still running never touches a descriptor number the system reused.
    void close();

private:
    class Use;

    int acquire();
    void release();
    [[noreturn]] void fail(const char* prefix, int error);
    bool closedNow() const;

    mutable std::mutex mutex_;
    int descriptor_ = -1;
    bool closed_ = false;
    int users_ = 0;
};

}  // namespace qv::core::net

namespace pc {

// The system text of a socket error code, trailing blanks and line breaks cut
// off; "errno " + the code when the system has none.
std::string socketErrorText(int error);

}  // namespace pc
