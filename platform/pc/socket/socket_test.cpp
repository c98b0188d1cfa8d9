#include "platform/pc/socket/socket.h"

#include <arpa/inet.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "core/errors/protocol_error.h"
#include "core/errors/protocol_error_test_support.h"

namespace qv::core::net {
namespace {

using protocol::failureOf;
using protocol::ProtocolError;
using namespace std::chrono_literals;

// A listening socket on 127.0.0.1 with a port of the system's choice.
class Listener {
public:
    explicit Listener(int backlog = 8) {
        descriptor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(descriptor_, backlog), 0);
        socklen_t length = sizeof address;
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { stop(); }
    void stop() {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }
    int accept() { return ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC); }
    bool hasPendingConnection() const {
        pollfd entry{descriptor_, POLLIN, 0};
        return ::poll(&entry, 1, 0) > 0;
    }
    int port() const { return port_; }

private:
    int descriptor_ = -1;
    int port_ = 0;
};

struct Connected {
    Listener listener;
    Socket socket;
    int peer = -1;
    Connected() {
        socket.connect("127.0.0.1", listener.port(), 2000);
        peer = listener.accept();
    }
    ~Connected() {
        if (peer >= 0) ::close(peer);
    }
};

TEST(Socket, ExchangesBytesAndSeesOrderlyClose) {
    Connected c;
    const char hello[] = "hello";
    c.socket.sendAll(hello, 5);
    char received[8] = {};
    ASSERT_EQ(::recv(c.peer, received, sizeof received, 0), 5);
    EXPECT_EQ(std::string(received, 5), "hello");

    EXPECT_FALSE(c.socket.readable());
    EXPECT_FALSE(c.socket.poll(1));
    ASSERT_EQ(::send(c.peer, "ab", 2, 0), 2);
    EXPECT_TRUE(c.socket.poll(2000));
    EXPECT_TRUE(c.socket.readable());
    char buffer[16];
    EXPECT_EQ(c.socket.receive(buffer, sizeof buffer), 2);

    ::close(c.peer);
    c.peer = -1;
    EXPECT_EQ(c.socket.receive(buffer, sizeof buffer), 0);
    EXPECT_FALSE(c.socket.isClosed());
}

TEST(Socket, UnresolvableHostFailsWithCodeFour) {
    Socket socket;
    const ProtocolError error = failureOf([&] { socket.connect("no-such-host.invalid", 15001, 1000); });
    EXPECT_EQ(error.code, 4);
    EXPECT_STREQ(error.what(), "no-such-host.invalid");
}

TEST(Socket, PortOutsideTheTcpRangeFailsAsUnresolvedBeforeAnyConnect) {
    // A listener on the port that "70000" would wrap to must see no attempt.
    Listener listener;
    for (const std::int32_t port : {0, -1, 65536, 65536 + listener.port(), 70000}) {
        Socket socket;
        const ProtocolError error = failureOf([&] { socket.connect("127.0.0.1", port, 1000); });
        EXPECT_EQ(error.code, 4) << port;
        EXPECT_STREQ(error.what(), "127.0.0.1") << port;
    }
    EXPECT_FALSE(listener.hasPendingConnection());
}

TEST(Socket, RefusedConnectNamesTheSystemReason) {
    int port;
    {
        Listener gone;
        port = gone.port();
    }
    Socket socket;
    const ProtocolError error = failureOf([&] { socket.connect("127.0.0.1", port, 2000); });
    EXPECT_EQ(error.code, 3);
    EXPECT_EQ(std::string(error.what()), "connect: " + pc::socketErrorText(ECONNREFUSED));
}

TEST(Socket, EveryCallAfterCloseFailsWithSocketClosed) {
    Connected c;
    c.socket.close();
    c.socket.close();  // harmless twice
    EXPECT_TRUE(c.socket.isClosed());
    char buffer[4];
    for (const ProtocolError& error : {failureOf([&] { c.socket.receive(buffer, 4); }),
                                       failureOf([&] { c.socket.sendAll("x", 1); }),
                                       failureOf([&] { c.socket.poll(10); }),
                                       failureOf([&] { c.socket.readable(); })}) {
        EXPECT_EQ(error.code, 3);
        EXPECT_STREQ(error.what(), "Socket closed");
    }
    Socket never;
    EXPECT_STREQ(failureOf([&] { never.poll(0); }).what(), "Socket closed");
}

TEST(Socket, CloseBeforeConnectStoresItsSocketCancels) {
    Listener listener;
    Socket socket;
    socket.close();
    const ProtocolError error = failureOf([&] { socket.connect("127.0.0.1", listener.port(), 1000); });
    EXPECT_EQ(error.code, 0);
    EXPECT_STREQ(error.what(), "Cancelled.");
}

// A closed peer must surface as a send error, never as SIGPIPE.
TEST(Socket, SendingToAClosedPeerIsAnError) {
    Connected c;
    ::close(c.peer);
    c.peer = -1;
    std::vector<char> block(64 * 1024, 'x');
    const ProtocolError error = failureOf([&] {
        for (int i = 0; i < 1000; ++i) c.socket.sendAll(block.data(), block.size());
    });
    EXPECT_EQ(error.code, 3);
    EXPECT_EQ(std::string(error.what()).rfind("send: ", 0), 0u) << error.what();
}

// Close from another thread wakes blocked calls, which then report
// "Socket closed"; repeated so that the descriptor hand-back races are hit.
TEST(Socket, CloseFromAnotherThreadWakesBlockedCalls) {
    for (int round = 0; round < 50; ++round) {
        Connected c;
        std::atomic<bool> started{false};
        auto receiving = std::async(std::launch::async, [&] {
            started = true;
            char buffer[16];
            return failureOf([&] {
                while (true) {
                    c.socket.poll(5000);
                    c.socket.receive(buffer, sizeof buffer);
                }
            });
        });
        while (!started) std::this_thread::yield();
        if (round % 2 == 1) std::this_thread::sleep_for(1ms);
        c.socket.close();
        ASSERT_EQ(receiving.wait_for(5s), std::future_status::ready);
        const ProtocolError error = receiving.get();
        EXPECT_EQ(error.code, 3);
        EXPECT_STREQ(error.what(), "Socket closed");
    }
}

// A listener whose socket filter drops every segment: the handshake's SYN
// never gets an answer, so a connect neither succeeds nor fails, on any
// kernel (a full accept queue only does this where the kernel drops rather
// than refuses).
class SilentListener {
public:
    SilentListener() {
        sock_filter dropAll[] = {{BPF_RET | BPF_K, 0, 0, 0}};
        sock_fprog program{1, dropAll};
        descriptor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::setsockopt(descriptor_, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program), 0);
        EXPECT_EQ(::listen(descriptor_, 8), 0);
        socklen_t length = sizeof address;
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(descriptor_); }
    int port() const { return port_; }

private:
    int descriptor_ = -1;
    int port_ = 0;
};

TEST(Socket, ConnectTimesOutAndCanBeClosedWhileWaiting) {
    SilentListener stalled;
    Socket timed;
    const auto start = std::chrono::steady_clock::now();
    const ProtocolError timeout = failureOf([&] { timed.connect("127.0.0.1", stalled.port(), 200); });
    EXPECT_EQ(timeout.code, 1);
    EXPECT_STREQ(timeout.what(), "connect timed out");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);

    Socket closing;
    auto connecting = std::async(std::launch::async, [&] {
        return failureOf([&] { closing.connect("127.0.0.1", stalled.port(), 10000); });
    });
    std::this_thread::sleep_for(100ms);
    closing.close();
    ASSERT_EQ(connecting.wait_for(5s), std::future_status::ready);
    const ProtocolError closed = connecting.get();
    EXPECT_EQ(closed.code, 3);
    EXPECT_STREQ(closed.what(), "Socket closed");
}

TEST(Socket, ErrorTextHasNoTrailingBlanks) {
    EXPECT_EQ(pc::socketErrorText(ECONNREFUSED), "Connection refused");
    EXPECT_FALSE(pc::socketErrorText(987654).empty());
}

}  // namespace
}  // namespace qv::core::net
