#include "testing/peer/game_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "protocol/cipher/packet_cipher.h"

namespace qv::testing {
namespace {

constexpr std::uint64_t kKey = 0x1234;

// A bare client socket, so that the peer is checked without the connection
// code it exists to test.
class RawClient {
public:
    explicit RawClient(std::uint32_t port) {
        descriptor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        EXPECT_EQ(::connect(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~RawClient() { ::close(descriptor_); }
    void send(const Bytes& bytes) { EXPECT_EQ(::send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
    Bytes receive(std::size_t size) {
        Bytes out(size);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::recv(descriptor_, out.data() + got, size - got, 0);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
        return out;
    }

private:
    int descriptor_ = -1;
};

Bytes sealed(const Bytes& payload, std::uint32_t sequence) {
    return ServerCodec::wrapFrame(
        qv::core::protocol::sealClientPacket(payload, kKey, sequence, qv::core::protocol::defaultCipherSettings()));
}

TEST(GamePeer, PlaysItsScript) {
    GamePeer peer;
    peer.expect(0x01).reply({0x01, 0x02}).replyRaw({0xDE, 0xAD}).replyTruncated({0x03, 0x04}, 3).closeConnection();
    peer.start();
    RawClient client(peer.port());
    client.send(ServerCodec::wrapFrame({0x01}));
    EXPECT_EQ(client.receive(13), (Bytes{0xAA, 0x55, 2, 0, 0x01, 0x02, 0x55, 0xAA, 0xDE, 0xAD, 0xAA, 0x55, 2}));
    EXPECT_EQ(client.receive(1), Bytes{});  // closed
    EXPECT_EQ(peer.finish(), "");
    ASSERT_EQ(peer.received().size(), 1u);
}

TEST(GamePeer, ReportsWrongOpcodesAndSequences) {
    GamePeer wrongOpcode;
    wrongOpcode.expect(0x01);
    wrongOpcode.start();
    RawClient first(wrongOpcode.port());
    first.send(ServerCodec::wrapFrame({0x02}));
    EXPECT_EQ(wrongOpcode.finish(), "expected client packet 0x01, got 0x02");

    GamePeer wrongSequence;
    wrongSequence.enableCipher(kKey).expect(0x01).expect(0x01);
    wrongSequence.start();
    RawClient second(wrongSequence.port());
    second.send(sealed({0x01}, 1));
    second.send(sealed({0x01}, 3));
    EXPECT_EQ(wrongSequence.finish(), "client sequence 3, expected 2");
}

TEST(GamePeer, StopsAStalledScript) {
    GamePeer peer;
    peer.expect(0x01, {}, 60000);
    peer.start();
    RawClient client(peer.port());
    EXPECT_EQ(peer.finish(100), "timed out waiting for a client packet");
}

}  // namespace
}  // namespace qv::testing
